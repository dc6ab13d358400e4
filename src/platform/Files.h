#pragma once
// Files the app keeps in its data folder (downloads such as an update package).
#include <optional>
#include <string>
#include <string_view>

namespace zentari {

// The path of a file under the app's data folder ("data/Zentari.apk" -> "<data dir>/data/Zentari.apk").
std::string DataFilePath(std::string_view relative);

// Writes the bytes to path through a temporary file and a rename, so a reader never sees half a
// file; creates missing folders. false with error set when anything fails.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string* error);

// The whole content of a regular file of at most maxBytes, or nullopt.
std::optional<std::string> ReadSmallFile(const std::string& path, size_t maxBytes);

// Removes a file; true when it is gone (or was never there).
bool RemoveFile(const std::string& path);

// Renames from over to (a finished download into its place); false with error set on failure.
bool MoveFileReplacing(const std::string& from, const std::string& to, std::string* error);

}  // namespace zentari
