/*
 * Writes each log line that passes the level to stderr, to a file if one is open, and to a sink if
 * one is set. One mutex guards the file state and the sink, which keeps lines from different
 * threads whole. The file's size is counted as lines are written, and reaching the limit moves the
 * file aside and starts a new one.
 */
#include "platform/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/core/PrivatePaths.h"

namespace zentari {
namespace {
std::mutex gLogMutex;  // network threads may log too
FILE* gLogFile = nullptr;
std::string gLogPath;
size_t gLogBytes = 0;
size_t gLogLimit = Log::MAX_FILE_BYTES;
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

namespace {
// Under the lock.
void OpenLogFile() {
    private_paths::MakeFile(gLogPath);
    gLogFile = std::fopen(gLogPath.c_str(), "a");
    gLogBytes = 0;
    // The file is opened for appending, so what it already holds counts towards the limit.
    if (gLogFile && std::fseek(gLogFile, 0, SEEK_END) == 0) {
        const long size = std::ftell(gLogFile);
        gLogBytes = size > 0 ? static_cast<size_t>(size) : 0;
    }
}

// Under the lock: the full file becomes "<path>.1" (replacing the one before) and a new one starts.
void RotateLogFile() {
    std::fclose(gLogFile);
    gLogFile = nullptr;
    std::rename(gLogPath.c_str(), (gLogPath + ".1").c_str());
    OpenLogFile();
}
}  // namespace

void Log::OpenFile(const std::string& path) {
    std::lock_guard lock(gLogMutex);
    if (gLogFile) std::fclose(gLogFile);
    gLogPath = path;
    OpenLogFile();
}

void Log::SetFileLimit(size_t bytes) {
    std::lock_guard lock(gLogMutex);
    // 0 brings back the default limit.
    gLogLimit = bytes > 0 ? bytes : MAX_FILE_BYTES;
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
    if (level < gLevel) return;
    // Wall-clock time only labels the line; game logic never reads it.
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    // localtime_r fills this thread's own tm, where localtime would share one between threads.
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::lock_guard lock(gLogMutex);
    // A string_view need not end in a zero byte, hence the explicit lengths.
    std::fprintf(stderr, "%s %s [%.*s] %.*s\n", stamp, LevelName(level), int(tag.size()), tag.data(),
                 int(message.size()), message.data());
    if (gLogFile) {
        const int written = std::fprintf(gLogFile, "%s %s [%.*s] %.*s\n", stamp, LevelName(level), int(tag.size()),
                                         tag.data(), int(message.size()), message.data());
        // Flushed line by line, so the last lines are not lost in the buffer if the process
        // crashes.
        std::fflush(gLogFile);
        gLogBytes += written > 0 ? static_cast<size_t>(written) : 0;
        // Tested after writing, so a line is not split between files: at limit 1000, a 40-byte
        // line after 990 bytes makes 1030 and then rotates.
        if (gLogBytes >= gLogLimit) RotateLogFile();
    }
    // Runs under the lock, so a sink must not log itself: the mutex is not recursive. It gets the
    // bare message, without stamp or tag.
    if (gSink) gSink(level, message);
}

}  // namespace zentari
