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

}  // namespace zentari
