/*
 * Checks the cutting of a picture to a round one. Striped paints a picture whose colours tell
 * which part of it survived, RoundPicture turns it into a square with a transparent outside, and
 * At reads single pixels of the result. The cases cover square, wide, tall and half-transparent
 * pictures, and a separate test covers input without usable pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Image.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

// A picture whose left quarter is red, right quarter blue and middle green, all at one alpha.
Image Striped(int width, int height, uint8_t alpha = 255) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &image.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // Whole-number quarters: at width 120, red is x 0 to 29, green 30 to 89 and blue 90 to
            // 119.
            const bool left = x < width / 4, right = x >= width - width / 4;
            p[0] = left ? 255 : 0;
            p[1] = !left && !right ? 255 : 0;
            p[2] = right ? 255 : 0;
            p[3] = alpha;
        }
    return image;
}

// Four bytes a pixel, row after row from the top. The pointer is into the image's own buffer, so
// the image must outlive it, and x and y are not checked.
const uint8_t* At(const Image& image, int x, int y) {
    return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
}

struct RoundCase {
    const char* name;
    int width, height;
    uint8_t alpha;
};

class RoundPictureTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundPictureTest, TheCentredCircleStaysAndTheCornersGo) {
    const RoundCase& c = GetParam();
    const ImagePtr round = RoundPicture(Striped(c.width, c.height, c.alpha));
    ASSERT_NE(round, nullptr);
    const int side = std::min(c.width, c.height);
    ASSERT_EQ(round->width, side);
    ASSERT_EQ(round->height, side);
    ASSERT_EQ(round->rgba.size(), size_t(side) * size_t(side) * 4);
    for (auto [x, y] : {std::pair{0, 0}, {side - 1, 0}, {0, side - 1}, {side - 1, side - 1}})
        EXPECT_EQ(At(*round, x, y)[3], 0) << "corner " << x << "," << y;
    const uint8_t* centre = At(*round, side / 2, side / 2);
    EXPECT_EQ(centre[3], c.alpha) << "the inside keeps the picture's own see-through";
    if (c.width > c.height) {  // a wide picture loses its sides, not its middle
        EXPECT_EQ(centre[1], 255);
        // For 120 by 50 the centred square starts at (120 - 50) / 2 = 35, so column 2 here was
        // column 37 there, which is green.
        EXPECT_EQ(At(*round, 2, side / 2)[0], 0) << "the left quarter was cut away";
    }
    // The rim is smoothed: along the top row some pixel is partly covered, none more than the picture.
    bool partly = false;
    for (int x = 0; x < side; ++x) {
        // The row just inside the top of the circle: side 64 gives 32 - 31 = 1, and side 33 gives
        // 16 - 16 = 0. The rim crosses it at a slant, so some pixels are partly covered.
        const uint8_t a = At(*round, x, side / 2 - static_cast<int>(side * 0.49))[3];
        partly = partly || (a > 0 && a < c.alpha);
        EXPECT_LE(a, c.alpha);
    }
    EXPECT_TRUE(partly);
    EXPECT_GT(At(*round, side / 2, 0)[3], 0) << "the circle touches the square's edge";
}

INSTANTIATE_TEST_SUITE_P(Pictures, RoundPictureTest,
                         ::testing::Values(RoundCase{"square_photo", 64, 64, 255},
                                           RoundCase{"wide_photo", 120, 50, 255},
                                           RoundCase{"tall_photo", 40, 90, 255},
                                           RoundCase{"half_see_through", 33, 33, 128}),
                         CaseName());

TEST(RoundPicture, NothingToRoundGivesNoPicture) {
    EXPECT_EQ(RoundPicture(Image{}), nullptr);
    Image shortRows = Striped(8, 8);
    // An 8 by 8 picture needs 256 bytes; with 10 the size no longer fits the buffer, and the
    // answer must be null instead of a read past its end.
    shortRows.rgba.resize(10);
    EXPECT_EQ(RoundPicture(shortRows), nullptr);
}

}  // namespace
}  // namespace zentari
