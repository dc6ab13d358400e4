#pragma once
// Files the app keeps in its data folder (downloads such as an update package).
#include <string>
#include <string_view>

namespace zentari {

// The path of a file under the app's data folder ("data/Zentari.apk" -> "<data dir>/data/Zentari.apk").
std::string DataFilePath(std::string_view relative);

// Writes the bytes to path through a temporary file and a rename, so a reader never sees half a
// file; creates missing folders. false with error set when anything fails.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string* error);

// Renames from over to (a finished download into its place); false with error set on failure.
bool MoveFileReplacing(const std::string& from, const std::string& to, std::string* error);
// Removes the file if it is there.
void RemoveFile(const std::string& path);

}  // namespace zentari
