/*
 * Writes time-stamped log lines to stderr, to an optional file and to an optional sink. One mutex
 * covers the file handle and the sink, so lines from several threads do not mix.
 */
#include "platform/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "platform/core/PrivatePaths.h"

namespace zentari {
namespace {
std::mutex gLogMutex;  // network threads may log too
FILE* gLogFile = nullptr;
LogLevel gLevel = LogLevel::Info;
Log::Sink gSink = nullptr;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warning: return "W";
        case LogLevel::Error: return "E";
    }
    return "?";
}
}  // namespace

void Log::OpenFile(const std::string& path) {
    std::lock_guard lock(gLogMutex);
    // Opening again replaces the previous file. If fopen fails the handle is null and Write goes
    // on with stderr and the sink.
    if (gLogFile) std::fclose(gLogFile);
    private_paths::MakeFile(path);
    gLogFile = std::fopen(path.c_str(), "a");
}

void Log::CloseFile() {
    std::lock_guard lock(gLogMutex);
    if (gLogFile) std::fclose(gLogFile);
    gLogFile = nullptr;
}

void Log::SetLevel(LogLevel level) { gLevel = level; }
LogLevel Log::Level() { return gLevel; }
void Log::SetSink(Sink sink) {
    std::lock_guard lock(gLogMutex);
    gSink = sink;
}

void Log::Write(LogLevel level, std::string_view tag, std::string_view message) {
    // Relies on LogLevel values rising with severity: at Warning, Debug and Info are dropped.
    if (level < gLevel) return;
    // Wall-clock time only labels the line; game logic never reads it.
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::lock_guard lock(gLogMutex);
    // The views need not end in a NUL, so their lengths are passed with %.*s.
    std::fprintf(stderr, "%s %s [%.*s] %.*s\n", stamp, LevelName(level), int(tag.size()), tag.data(),
                 int(message.size()), message.data());
    if (gLogFile) {
        std::fprintf(gLogFile, "%s %s [%.*s] %.*s\n", stamp, LevelName(level), int(tag.size()), tag.data(),
                     int(message.size()), message.data());
        // Flushed per line so that the last lines reach the file even if the process crashes.
        std::fflush(gLogFile);
    }
    // Runs with the mutex held, so a sink must not log or call SetSink itself.
    if (gSink) gSink(level, message);
}

}  // namespace zentari
