// System calls the desktop code makes that the browser's C library lacks: random bytes come
// from the browser's cryptographic source (getentropy, 256 bytes a call), and a page starts
// no programs.
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include <sys/random.h>

extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int /*flags*/) {
    auto* out = static_cast<unsigned char*>(buffer);
    size_t filled = 0;
    while (filled < length) {
        const size_t piece = std::min<size_t>(256, length - filled);
        if (getentropy(out + filled, piece) != 0) return filled > 0 ? static_cast<ssize_t>(filled) : -1;
        filled += piece;
    }
    return static_cast<ssize_t>(filled);
}

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}
