// Pictures decoded ahead of their first draw: each handed out once, as the codec decodes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ImageCodec.h"
#include "platform/PictureDecodeAhead.h"
#include "support/ScratchFolder.h"

namespace zentari {
namespace {

namespace fs = std::filesystem;

// The folder is remade for each test and removed afterwards, so no picture of one test can be
// found by the next.
class PictureDecodeAheadTest : public ::testing::Test {
protected:
    fs::path dir = ScratchFolder("zentari_ahead");

    void SetUp() override { fs::create_directories(dir / "art"); }
    void TearDown() override { fs::remove_all(dir); }

    // Fills the pixels with a pattern that depends on the width, so the two pictures cannot be
    // mistaken for each other: byte 0 is 40 for the 40 wide one and 8 for the 8 wide one. PNG
    // keeps pixels exactly, so the returned image is what a decode must equal.
    Image WritePicture(const std::string& path, int width, int height) {
        Image image;
        image.width = width;
        image.height = height;
        image.rgba.resize(size_t(width) * size_t(height) * 4);
        for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<uint8_t>(i * 7 + width);
        const auto png = EncodePng(image);
        // The stream is a temporary: it closes at the end of the statement, so the file is
        // complete before anyone reads it.
        std::ofstream(dir / path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return image;
    }
};

TEST_F(PictureDecodeAheadTest, EachPictureAskedForIsHandedOutOnceAsDecoded) {
    const Image back = WritePicture("art/back.png", 40, 30);
    const Image logo = WritePicture("art/logo.png", 8, 8);
    std::ofstream(dir / "art/broken.png") << "not a picture";
    // back.png is listed twice, yet its second Take below must give null: a repeated name counts
    // as one picture. The list also mixes in a file that is no picture and one that does not
    // exist, which must not hold up the others.
    PictureDecodeAhead ahead(dir.string(), {"art/back.png", "art/broken.png", "art/logo.png", "art/back.png",
                                            "art/missing.png"});

    EXPECT_TRUE(ahead.Has("art/logo.png"));
    EXPECT_FALSE(ahead.Has("art/other.png"));
    const ImagePtr first = ahead.Take("art/logo.png");  // out of order: waits for it
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rgba, logo.rgba);
    const ImagePtr second = ahead.Take("art/back.png");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->width, 40);
    EXPECT_EQ(second->rgba, back.rgba);

    EXPECT_EQ(ahead.Take("art/back.png"), nullptr) << "handed out once";
    EXPECT_FALSE(ahead.Has("art/back.png"));
    // A failed decode, a missing file and a name never listed look alike to the caller: null.
    EXPECT_EQ(ahead.Take("art/broken.png"), nullptr);
    EXPECT_EQ(ahead.Take("art/missing.png"), nullptr);
    EXPECT_EQ(ahead.Take("art/other.png"), nullptr) << "never asked for";
}

}  // namespace
}  // namespace zentari
