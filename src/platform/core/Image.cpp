/*
 * Cuts a round portrait out of an RGBA picture: it takes the largest centred square and fades the
 * alpha at the rim of the inscribed circle.
 */
#include "platform/Image.h"

#include <algorithm>
#include <cmath>

namespace zentari {

ImagePtr RoundPicture(const Image& picture) {
    // A buffer shorter than width * height * 4 is refused here, because the loop below indexes it
    // without further checks.
    if (picture.Empty() || picture.rgba.size() < size_t(picture.width) * size_t(picture.height) * 4) return nullptr;
    const int side = std::min(picture.width, picture.height);
    // A 100x60 picture gives side 60, left 20 and top 0.
    const int left = (picture.width - side) / 2;
    const int top = (picture.height - side) / 2;
    auto round = std::make_shared<Image>();
    round->width = side;
    round->height = side;
    round->rgba.assign(size_t(side) * size_t(side) * 4, 0);
    const double radius = side / 2.0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // How much of this pixel lies inside the circle, over about one pixel of edge.
            const double dx = x + 0.5 - radius, dy = y + 0.5 - radius;
            const double cover = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5, 0.0, 1.0);
            // Pixels outside keep the zeros from assign, so they are fully transparent.
            if (cover <= 0) continue;
            const uint8_t* from = &picture.rgba[(size_t(top + y) * size_t(picture.width) + size_t(left + x)) * 4];
            uint8_t* to = &round->rgba[(size_t(y) * size_t(side) + size_t(x)) * 4];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            // Only alpha is scaled; colour stays as it was, so the result is not premultiplied.
            to[3] = static_cast<uint8_t>(std::lround(from[3] * cover));
        }
    }
    return round;
}

}  // namespace zentari
