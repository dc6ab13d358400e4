/*
 * Puts a transfer's body on disk: Open makes the file, Write appends to it and feeds the running
 * SHA-256, and at the end Close gives size and digest or Discard removes the file. fd_ is 0 or
 * more just while the file is open, and Write and Close return false otherwise.
 */
#include "platform/net/http/BodyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace zentari::http_detail {

BodyFile::~BodyFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool BodyFile::Open(std::string* error) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        if (error) *error = "cannot create " + path_ + ": " + std::strerror(errno);
        return false;
    }
    // A file left by an earlier run keeps its mode through O_CREAT: make it private now.
    ::fchmod(fd_, 0600);
    return true;
}

bool BodyFile::Write(std::string_view bytes, std::string* error) {
    if (fd_ < 0) return false;
    hash_.Update(bytes);
    // write may take less than it was given, so the loop goes on with the rest: if 600 of 1000
    // bytes are taken, 400 remain.
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR) continue;
            if (error) *error = "cannot write " + path_ + ": " + std::strerror(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(done));
        written_ += static_cast<uint64_t>(done);
    }
    return true;
}

bool BodyFile::Close(uint64_t* bytes, std::string* sha256Hex, std::string* error) {
    if (fd_ < 0) return false;
    const bool synced = ::fsync(fd_) == 0;
    // Runs even after a failed fsync, so the descriptor is released either way.
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed) {
        if (error) *error = "cannot finish " + path_ + ": " + std::strerror(errno);
        return false;
    }
    if (bytes) *bytes = written_;
    if (sha256Hex) *sha256Hex = HexText(hash_.Finish());
    return true;
}

void BodyFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(path_.c_str());
}

}  // namespace zentari::http_detail
