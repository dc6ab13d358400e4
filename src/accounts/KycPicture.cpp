/*
 * Turns a picture into Base64 text of a PNG that is small enough to upload. Encode duplicates the
 * picture, then repeats scaling, PNG encoding and measuring with a smaller side until the size
 * fits or the smallest side is reached. ScaleToFit does the resizing by averaging blocks of source
 * pixels.
 */
#include "accounts/KycPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Base64.h"
#include "platform/ImageCodec.h"
#include "session/Utility.h"

namespace zentari {

ImagePtr KycPicture::ScaleToFit(const ImagePtr& picture, int maxSide) {
    if (!picture || picture->Empty()) return nullptr;
    const int w = picture->width;
    const int h = picture->height;
    const int longer = std::max(w, h);
    // A picture that fits is returned as the same object, not a copy, so the result shares its
    // pixels with the input.
    if (longer <= maxSide) return picture;
    const double scale = static_cast<double>(maxSide) / longer;
    // A 4000 x 3000 picture with maxSide 1600 has scale 0.4 and becomes 1600 x 1200. The lower
    // bound of 1 matters for thin pictures: 4000 x 1 would otherwise round to height 0.
    const int nw = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int nh = std::max(1, static_cast<int>(std::lround(h * scale)));
    auto out = std::make_shared<Image>();
    out->width = nw;
    out->height = nh;
    out->rgba.resize(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4);
    const std::vector<uint8_t>& src = picture->rgba;
    for (int y = 0; y < nh; ++y) {
        // Output row y averages source rows y0 up to but not including y1. With 3000 rows going to
        // 1200, row 0 takes 0 to 1 and row 1 takes 2 to 4, so neighbouring blocks meet without gap
        // or overlap. The product is formed in long long so that it cannot overflow int.
        const int y0 = static_cast<int>(static_cast<long long>(y) * h / nh);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * h / nh));
        for (int x = 0; x < nw; ++x) {
            const int x0 = static_cast<int>(static_cast<long long>(x) * w / nw);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * w / nw));
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const size_t row = static_cast<size_t>(sy) * static_cast<size_t>(w);
                for (int sx = x0; sx < x1; ++sx) {
                    const size_t p = (row + static_cast<size_t>(sx)) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += src[p + static_cast<size_t>(c)];
                }
            }
            const uint64_t n = static_cast<uint64_t>(y1 - y0) * static_cast<uint64_t>(x1 - x0);
            const size_t d = (static_cast<size_t>(y) * static_cast<size_t>(nw) + static_cast<size_t>(x)) * 4;
            // Adding n / 2 rounds to nearest: a sum of 10 over 4 pixels gives 3, not 2.
            for (int c = 0; c < 4; ++c) out->rgba[d + static_cast<size_t>(c)] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

std::optional<std::string> KycPicture::Encode(const ImagePtr& picture) {
    ImagePtr copy = Utility::DuplicateTexture(picture);
    if (!copy || copy->Empty()) return std::nullopt;
    // Starting from the real longer side makes the first reduction count; from 1600, an 800-pixel
    // picture would be encoded again unchanged.
    int side = std::min(MAX_SIDE, std::max(copy->width, copy->height));
    for (;;) {
        // Each round scales the full copy again, so blur from earlier rounds does not add up.
        ImagePtr scaled = ScaleToFit(copy, side);
        if (!scaled) return std::nullopt;
        std::vector<uint8_t> png = EncodePng(*scaled);
        if (png.empty()) return std::nullopt;
        // At MIN_SIDE the PNG is accepted whatever its size, which guarantees an end to the loop.
        if (png.size() <= MAX_PNG_BYTES || side <= MIN_SIDE) return Base64::Encode(png);
        // The PNG grows about with the area: aim just under the limit in one step.
        const double shrink = std::sqrt(static_cast<double>(MAX_PNG_BYTES) / static_cast<double>(png.size())) * 0.9;
        // A 4 MiB PNG at side 1600 gives sqrt(1/4) * 0.9 = 0.45, so the next side is 720. The side
        // shrinks by at least a tenth each round.
        side = std::max(MIN_SIDE, static_cast<int>(side * std::min(shrink, 0.9)));
    }
}

}  // namespace zentari
