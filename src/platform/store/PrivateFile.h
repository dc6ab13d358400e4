#pragma once
// Small files readable only by this user (mode 0600), replaced atomically.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace zentari::store_detail {

// Writes content to a private temporary file (created with mode 0600), syncs it and renames it
// over path, so a reader sees the old file or the whole new one, never a part.
bool WritePrivateFile(const std::string& path, const std::string& content);
// Removes what a writer killed between writing and renaming left beside path: this user's
// "<file name>.tmp<pid>" files whose writing process has gone, or that are older than maxAge
// (the pid may belong to another program by now). A live writer's fresh file stays. Returns
// how many were removed.
constexpr std::chrono::seconds STALE_TEMPORARY_AGE{600};
size_t RemoveStaleTemporaries(const std::string& path, std::chrono::seconds maxAge = STALE_TEMPORARY_AGE);
// The file's bytes, or nullopt when it is missing or larger than limit.
std::optional<std::string> ReadSmallFile(const std::string& path, size_t limit);

}  // namespace zentari::store_detail
