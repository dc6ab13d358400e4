/*
 * Writes, reads and cleans up small files that belong to one user. A write fills a sibling of the
 * target, named with ".tmp" and the process id, and renames it into place once every byte is
 * written and synced. The cleanup finds leftovers by that same naming and asks the system whether
 * the process in the name still runs, so the suffix must change in both functions together.
 */
#include "platform/store/PrivateFile.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <filesystem>

namespace zentari::store_detail {

bool WritePrivateFile(const std::string& path, const std::string& content) {
    // The temporary shares the target's folder because rename cannot move a file between file
    // systems.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    ::unlink(temp.c_str());  // left over from a crash
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0;  // whatever the umask
    size_t written = 0;
    while (ok && written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // fsync and close stand before "&& ok" so that both run even after a failed write; the
    // descriptor is released on every path and the earlier failure is kept.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const auto folder = std::filesystem::path(path).parent_path().string();
    // A bare name such as "a.txt" has an empty parent, hence ".". The new content is already in
    // place, so a failure here leaves the result true.
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

size_t RemoveStaleTemporaries(const std::string& path, std::chrono::seconds maxAge) {
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + ".tmp";
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    size_t removed = 0;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const long pid = std::stol(digits);
        struct stat info {};
        const std::string file = it->path().string();
        if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) continue;
        // Signal 0 delivers nothing and only probes. ESRCH means no such process; a refusal such
        // as EPERM means it exists, so its file stays until it is too old. The range tests come
        // first because kill gives zero and negative ids another meaning.
        const bool writerGone = pid <= 0 || pid > INT32_MAX || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        const bool old = std::time(nullptr) - info.st_mtime > maxAge.count();
        if ((writerGone || old) && ::unlink(file.c_str()) == 0) ++removed;
    }
    return removed;
}

std::optional<std::string> ReadSmallFile(const std::string& path, size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        content.append(buffer, static_cast<size_t>(n));
        // Tested after the append, so a file of exactly limit bytes passes and one byte more is
        // refused.
        if (content.size() > limit) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return content;
}

}  // namespace zentari::store_detail
