/*
 * Answers device questions on a Linux desktop from system calls and /proc, keeps a persistent
 * device id in the data folder, and opens links with an external program. Each started opener gets
 * a watcher thread that waits for its exit and posts a failure to MainThreadQueue, so late reports
 * run where that queue is drained. Screen and quit requests are remembered and passed on to hooks.
 */
#include "platform/device/DesktopDeviceServices.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"

extern char** environ;

namespace zentari {
namespace {

constexpr const char* TAG = "device";

// Accepts just the form RandomHex(16) writes: 16 bytes as 32 lower-case digits. Upper case is
// refused.
bool IsHexId(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::optional<std::string> RandomHex(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    size_t filled = 0;
    while (filled < bytes) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on until the buffer is full.
        const ssize_t got = getrandom(buffer.data() + filled, bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        filled += static_cast<size_t>(got);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : buffer) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

// Reads at most `limit` bytes. A missing file and an empty one both give "".
std::string ReadSmallFile(const std::string& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(limit));
    // A file shorter than the limit sets the stream's fail state, yet gcount still tells how much
    // arrived.
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// Writes the file with mode 0600 from its first byte: a private temporary file, synced, then
// renamed over the target so that readers never see a partial file.
bool WritePrivateFile(const std::string& path, const std::string& content) {
    // Next to the target, because rename replaces a file atomically only within one file system.
    // The process id keeps two running copies from sharing a temporary file.
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A short write counts as a failure; the rest is not retried.
    bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    // The call stands before `&& ok` so that it runs even after an earlier failure; the other way
    // round, a failed write would skip the close and leak the descriptor.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

DesktopDeviceServices::DesktopDeviceServices(std::string dataFolder, std::function<void()> quitHook)
    : dataFolder_(std::move(dataFolder)), quitHook_(std::move(quitHook)) {}

// Destroying a std::thread that is still joinable terminates the program, hence the detach. The
// watchers capture copies and not `this`, so they do not need the object any more.
DesktopDeviceServices::~DesktopDeviceServices() {
    ReapChildren();
    // An opener may run as long as the browser it started; its watcher ends with it.
    for (std::thread& watcher : watchers_)
        if (watcher.joinable()) watcher.detach();
}

// Looks in memory, then in the file, then makes a new id, so the file is read at most once after
// an id is found.
std::string DesktopDeviceServices::UniqueDeviceId() {
    if (!deviceId_.empty()) return deviceId_;
    std::error_code ec;
    std::filesystem::create_directories(dataFolder_, ec);
    const std::string path = (std::filesystem::path(dataFolder_) / DEVICE_ID_FILE).string();
    // 64 bytes leave room for the 32 digits and a line end; longer content fails the check below.
    std::string stored = ReadSmallFile(path, 64);
    while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
    if (IsHexId(stored)) {
        deviceId_ = stored;
        return deviceId_;
    }
    if (!stored.empty()) LogWarning(TAG, "device id file unreadable; making a new id");
    auto fresh = RandomHex(16);
    if (!fresh) {
        LogError(TAG, "no random source for the device id");
        // The member stays empty, so the next call tries again.
        return "";
    }
    // A failed store is only logged: the id still holds for this object, but a later run will not
    // find it.
    if (!WritePrivateFile(path, *fresh)) LogWarning(TAG, "cannot store the device id in ", path);
    deviceId_ = *fresh;
    return deviceId_;
}

std::string DesktopDeviceServices::DeviceName() {
    char name[256] = {};
    // One byte less than the buffer, which is zeroed, so the name is terminated even when it is
    // cut.
    if (gethostname(name, sizeof name - 1) != 0) return "desktop";
    return name;
}

std::string DesktopDeviceServices::OperatingSystem() {
    struct utsname info {};
    if (uname(&info) != 0) return "Linux";
    return std::string(info.sysname) + " " + info.release + " " + info.machine;
}

int DesktopDeviceServices::SystemMemoryMB() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("MemTotal:")) continue;
        std::istringstream fields(line.substr(9));
        long long kilobytes = 0;
        // The kernel gives the value in units of 1024 bytes: 16384000 becomes 16000 MB. A line
        // that does not parse is passed over, and 0 means unknown.
        if (fields >> kilobytes && kilobytes > 0) return static_cast<int>(kilobytes / 1024);
    }
    return 0;
}

std::string DesktopDeviceServices::Processor() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("model name")) continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        auto value = line.substr(colon + 1);
        const auto start = value.find_first_not_of(" \t");
        return start == std::string::npos ? "" : value.substr(start);
    }
    // Some processors have no "model name" line; the machine type, such as aarch64, stands in for
    // it.
    struct utsname info {};
    return uname(&info) == 0 ? info.machine : "";
}

bool DesktopDeviceServices::OpenUrl(const std::string& url) { return OpenUrlOrReport(url, {}); }

// True means only that the opener was started. A failure before that calls onFailed directly,
// before this returns; a later one reaches it through MainThreadQueue. Success is not reported.
bool DesktopDeviceServices::OpenUrlOrReport(const std::string& url, Listener onFailed) {
    ReapChildren();
    if (!IsOpenableUrl(url)) {
        LogWarning(TAG, "refused to open a link that is not http, https, mailto or tel");
        if (onFailed) onFailed();
        return false;
    }
    const std::string opener = Config::Get("urlOpener", "xdg-open");
    // The address is one argument of its own and no shell reads it, so characters such as & or ;
    // in it have no special meaning.
    std::vector<char*> argv = {const_cast<char*>(opener.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Searches PATH, and returns the error number instead of setting errno.
    const int error = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        LogWarning(TAG, "cannot start ", opener, ": ", std::strerror(error));
        if (onFailed) onFailed();
        return false;
    }
    // The opener's verdict comes when it ends: xdg-open without a browser to start ends in failure.
    watchers_.emplace_back([pid, opener, onFailed = std::move(onFailed)] {
        int status = 0;
        pid_t done = 0;
        do {
            done = waitpid(pid, &status, 0);
        } while (done < 0 && errno == EINTR);
        if (done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        // The logged status is the exit code, or -1 when the opener was ended by a signal or could
        // not be waited for.
        LogWarning(TAG, opener, " could not open the link (exit status ",
                   done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1, ")");
        if (onFailed) MainThreadQueue::Post(onFailed);
    });
    return true;
}

// Blocks until each opener has ended. Failures are posted before a watcher finishes, so a Drain
// after this call finds them.
void DesktopDeviceServices::WaitForOpeners() {
    for (std::thread& watcher : watchers_)
        if (watcher.joinable()) watcher.join();
    watchers_.clear();
}

void DesktopDeviceServices::SetKeepScreenOn(bool on) {
    keepScreenOn_ = on;
    if (keepScreenOnHook_) keepScreenOnHook_(on);
}

void DesktopDeviceServices::Quit() {
    // Set before the hook runs, so the hook already sees the request.
    quitRequested_ = true;
    if (quitHook_) quitHook_();
}

void DesktopDeviceServices::ReapChildren() {
    // Opened browsers outlive us; collect the finished openers without waiting for the rest.
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

// The browser build makes its own (src/platform/web/WebDeviceServices.cpp).
#ifndef __EMSCRIPTEN__
std::unique_ptr<DeviceServices> DeviceServices::CreateDesktop(std::function<void()> quitHook) {
    return std::make_unique<DesktopDeviceServices>(Config::DataDir(), std::move(quitHook));
}

std::unique_ptr<DeviceServices> DeviceServices::CreateDesktop(const std::string& dataFolder,
                                                              std::function<void()> quitHook) {
    return std::make_unique<DesktopDeviceServices>(dataFolder, std::move(quitHook));
}
#endif

}  // namespace zentari
