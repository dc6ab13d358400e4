#pragma once
// A decoded picture in memory: 8-bit RGBA rows, top row first.
#include <cstdint>
#include <memory>
#include <vector>

namespace zentari {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    bool Empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
};

using ImagePtr = std::shared_ptr<const Image>;

// The largest centred circle of a picture, on a square with see-through corners and a smoothed
// edge: how a square photo (a social network's profile picture) sits in a round frame. Null for
// an empty picture.
ImagePtr RoundPicture(const Image& picture);

}  // namespace zentari
