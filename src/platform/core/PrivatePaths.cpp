/*
 * Creates folders and files that only their owner can open, and tightens existing ones when their
 * group or others hold any permission bit.
 */
#include "platform/core/PrivatePaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace zentari::private_paths {

void MakeFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 077) != 0)
        ::chmod(folder.c_str(), 0700);
}

void MakeFile(const std::string& path) {
    // Without O_TRUNC an existing file keeps its content, and O_NOFOLLOW makes the open fail when
    // the path itself is a symbolic link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) ::fchmod(fd, 0600);
    ::close(fd);
}

void Restrict(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0)
        ::chmod(path.c_str(), 0600);
}

}  // namespace zentari::private_paths
