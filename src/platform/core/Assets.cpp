/*
 * Serves assets from a folder on disk, addressed by relative paths with forward slashes. Existence
 * checks, reads and listings put a non-empty path through the same syntax check before joining it
 * to the root, and answer a refused one with false, nullopt or an empty list.
 */
#include "platform/Assets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zentari {

namespace fs = std::filesystem;

bool Assets::IsAssetPath(std::string_view path) {
    if (path.empty() || path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (true) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view step = path.substr(start, end - start);
        // An empty step comes from a leading, trailing or doubled slash: for "art/" start lands on
        // size(), where substr is still valid and yields "". Refusing ".." keeps the path from
        // climbing above the root.
        if (step.empty() || step == "." || step == "..") return false;
        if (end == path.size()) return true;
        start = end + 1;
    }
}

bool FolderAssets::Exists(std::string_view path) const {
    if (!IsAssetPath(path)) return false;
    std::error_code ec;
    return fs::is_regular_file(fs::path(root_) / path, ec);
}

std::optional<std::string> FolderAssets::ReadText(std::string_view path) const {
    if (!Exists(path)) return std::nullopt;
    std::ifstream in(fs::path(root_) / path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

std::vector<std::string> FolderAssets::List(std::string_view folder) const {
    if (!folder.empty() && !IsAssetPath(folder)) return {};
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code forms a missing folder ends the loop at once and leaves the list empty.
    for (fs::directory_iterator it(fs::path(root_) / folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zentari
