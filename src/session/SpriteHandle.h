#pragma once
// A picture to draw: a resource path of the game's art, or a picture in memory (a download).
#include <string>

#include "platform/Image.h"

namespace zentari {

struct SpriteHandle {
    std::string resourcePath;  // used when image is empty
    ImagePtr image;
    std::string name;          // e.g. "facebook" for a downloaded profile picture

    static SpriteHandle Resource(std::string path) { return SpriteHandle{std::move(path), nullptr, ""}; }
    static SpriteHandle Picture(ImagePtr picture, std::string pictureName) {
        return SpriteHandle{"", std::move(picture), std::move(pictureName)};
    }
    bool Empty() const { return !image && resourcePath.empty(); }

    // The art for a built-in picture resource ("user_icon/user", "user_icon/3"): a generated avatar,
    // or the default one for anything else.
    static std::string AvatarArtPath(const std::string& resource);
};

}  // namespace zentari
