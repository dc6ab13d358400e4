/*
 * Builds paths under the data directory and reads, replaces, moves and removes files there or
 * elsewhere. A write goes to a ".part" file beside the target, which takes the target's name only
 * once its bytes are complete and flushed, so a failed write leaves the old file in place. File
 * system failures come back as false or nullopt.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Config.h"

namespace zentari {

std::string DataFilePath(std::string_view relative) {
    return (std::filesystem::path(Config::DataDir()) / std::string(relative)).string();
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string* error) {
    auto fail = [error](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    const std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) return fail(ec.message());
    }
    const std::string temporary = path + ".part";
    // O_TRUNC clears what an interrupted write left behind, and mode 0600 keeps a newly created
    // file to its owner.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail(std::strerror(errno));
    size_t written = 0;
    while (written < bytes.size()) {
        // One write may take fewer bytes than asked, so the loop goes on from `written`.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Read errno before close and unlink can change it.
            const std::string reason = std::strerror(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            return fail(reason);
        }
        written += static_cast<size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        return fail(reason);
    }
    return true;
}

std::optional<std::string> ReadSmallFile(const std::string& path, size_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    // A file of exactly maxBytes is still read.
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool RemoveFile(const std::string& path) {
    std::error_code ec;
    // Removing a file that does not exist is no error, so the result is then true.
    std::filesystem::remove(path, ec);
    return !ec;
}

bool MoveFileReplacing(const std::string& from, const std::string& to, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    if (error) *error = std::strerror(errno);
    return false;
}

}  // namespace zentari
