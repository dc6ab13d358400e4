#pragma once
// The files the game ships (the sound list, pictures, templates), named by their path under the
// assets root: "sounds/manifest.json", "art/Avatars/Avatar_3.png". The desktop and headless hosts
// keep them in a folder; a phone host keeps them inside its package, so game code names assets by
// these paths only and never opens them as files.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentari {

class Assets {
public:
    virtual ~Assets() = default;

    // A file (not a folder) is at path.
    virtual bool Exists(std::string_view path) const = 0;
    // The whole file; nullopt when it is missing, unreadable or the path is refused.
    virtual std::optional<std::string> ReadText(std::string_view path) const = 0;
    // The names of the files and folders directly in folder ("" for the root), sorted by name;
    // empty when the folder is missing or the path is refused.
    virtual std::vector<std::string> List(std::string_view folder) const = 0;

    // The paths every host accepts: relative and '/'-separated, without an empty, "." or ".."
    // step, a backslash or a NUL, so no path reaches outside the assets.
    static bool IsAssetPath(std::string_view path);
};

// The assets as a folder on disk: the desktop and headless hosts.
class FolderAssets final : public Assets {
public:
    explicit FolderAssets(std::string root) : root_(std::move(root)) {}

    bool Exists(std::string_view path) const override;
    std::optional<std::string> ReadText(std::string_view path) const override;
    std::vector<std::string> List(std::string_view folder) const override;

    const std::string& Root() const { return root_; }

private:
    std::string root_;
};

}  // namespace zentari
