#pragma once
// Logging to stderr and to a file in the data folder. Never pass a secret (password, OTP, token,
// document) to these functions; use Log::Redact for values that might hold one.
#include <sstream>
#include <string>
#include <string_view>

namespace zentari {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    // Opens (appends to) the log file; stderr logging works without it. A file that reaches
    // MAX_FILE_BYTES is kept as "<path>.1" (replacing the one before) and a new one begun, so
    // the log holds at most twice that.
    static constexpr size_t MAX_FILE_BYTES = 4u << 20;
    static void OpenFile(const std::string& path);
    static void SetFileLimit(size_t bytes);  // tests; 0: MAX_FILE_BYTES
    static void CloseFile();
    static void SetLevel(LogLevel level);
    static LogLevel Level();
    // Every written line also goes to the sink when one is set (tests read it).
    using Sink = void (*)(LogLevel, std::string_view);
    static void SetSink(Sink sink);

    static void Write(LogLevel level, std::string_view tag, std::string_view message);
    // "***" for any non-empty value; keeps the length out of the log too.
    static std::string Redact(std::string_view secret) { return secret.empty() ? "" : "***"; }
};

namespace detail {
template <class... Args>
std::string Concat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}
}  // namespace detail

template <class... Args> void LogDebug(std::string_view tag, const Args&... args) {
    if (Log::Level() <= LogLevel::Debug) Log::Write(LogLevel::Debug, tag, detail::Concat(args...));
}
template <class... Args> void LogInfo(std::string_view tag, const Args&... args) {
    if (Log::Level() <= LogLevel::Info) Log::Write(LogLevel::Info, tag, detail::Concat(args...));
}
template <class... Args> void LogWarning(std::string_view tag, const Args&... args) {
    Log::Write(LogLevel::Warning, tag, detail::Concat(args...));
}
template <class... Args> void LogError(std::string_view tag, const Args&... args) {
    Log::Write(LogLevel::Error, tag, detail::Concat(args...));
}

}  // namespace zentari
