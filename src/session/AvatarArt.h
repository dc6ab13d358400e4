#pragma once
// The art for a built-in picture resource ("user_icon/user", "user_icon/3"): a generated avatar,
// or the default one for anything else. Below the screens, so a seat can use it too.
#include <string>

namespace zentari {

std::string AvatarArtPath(const std::string& resource);

}  // namespace zentari
