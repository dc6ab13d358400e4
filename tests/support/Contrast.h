#pragma once
// Contrast between two colours as the accessibility guidelines measure it (1:1 to 21:1; text
// wants 4.5:1, other marks 3:1), and the colour of a picture's pixel.
#include <algorithm>
#include <cmath>

#include "platform/Geometry.h"
#include "platform/Image.h"

namespace zentari {

inline double RelativeLuminance(const Color& c) {
    auto linear = [](float channel) {
        const double v = channel;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

inline double ContrastRatio(const Color& a, const Color& b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixel at (x, y), from the top left; its alpha is left out.
inline Color PixelAt(const Image& image, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return Color{image.rgba[i] / 255.0f, image.rgba[i + 1] / 255.0f, image.rgba[i + 2] / 255.0f, 1};
}

}  // namespace zentari
