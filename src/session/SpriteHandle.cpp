/*
 * Maps a picture resource name to the avatar file to draw, falling back to the default avatar for
 * any name it cannot use.
 */
#include "session/SpriteHandle.h"

#include <string_view>

#include "platform/Assets.h"
#include "platform/Host.h"

namespace zentari {

std::string SpriteHandle::AvatarArtPath(const std::string& resource) {
    constexpr const char* kDefaultAvatar = "art/Avatars/Avatar_0.png";
    // "user_icon/<n>" names the n-th generated avatar; anything else is the default one.
    constexpr std::string_view prefix = "user_icon/";
    if (resource.rfind(prefix, 0) != 0) return kDefaultAvatar;
    const std::string rest = resource.substr(prefix.size());
    // One or two digits are accepted: "user_icon/3" gives Avatar_3.png, while "user_icon/user" and
    // "user_icon/123" give the default.
    if (rest.empty() || rest.size() > 2 || rest.find_first_not_of("0123456789") != std::string::npos) {
        return kDefaultAvatar;
    }
    const std::string path = "art/Avatars/Avatar_" + rest + ".png";
    // Without a host the path is returned unchecked.
    if (Host::instance && !Host::instance->GetAssets().Exists(path)) return kDefaultAvatar;
    return path;
}

}  // namespace zentari
