#pragma once
// The picture of a built-in avatar, for every layer that draws one (seat panels, the hub, lists).
#include <string>

namespace zentari {

// "user_icon/<n>" names the n-th generated avatar's art; anything else (or art that is not
// shipped) is the default one.
std::string AvatarArtPath(const std::string& resource);

}  // namespace zentari
