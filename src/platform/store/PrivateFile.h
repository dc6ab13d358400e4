#pragma once
// Small files readable only by this user (mode 0600), replaced atomically.
#include <cstddef>
#include <optional>
#include <string>

namespace zentari::store_detail {

// Writes content to a private temporary file (created with mode 0600), syncs it and renames it
// over path, so a reader sees the old file or the whole new one, never a part.
bool WritePrivateFile(const std::string& path, const std::string& content);
// The file's bytes, or nullopt when it is missing or larger than limit.
std::optional<std::string> ReadSmallFile(const std::string& path, size_t limit);

}  // namespace zentari::store_detail
