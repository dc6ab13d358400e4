/*
 * Checks encoding to PNG and JPEG, and decoding back to RGBA, with pictures built in memory rather
 * than read from files. Synthetic pictures go through the encoders and DecodeImage, and the pixels
 * are compared exactly for PNG and within a tolerance for JPEG. Damaged, oversized or foreign
 * bytes are made by editing encoder output or by assembling a PNG chunk by chunk. A parameterised
 * table then checks the reason given for each refusal, both from a full decode and from
 * ProbeImage, which is expected to miss damage in the picture data.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/ImageCodec.h"

namespace zentari {
namespace {

// Builds a picture in which misplaced pixels show: red rises along x, green rises down y, blue
// alternates like a chessboard and alpha falls with x. At width 5, x = 1 gives red 1 * 255 / 4 =
// 63. A side of one pixel divides by 1 instead of 0, and alpha wraps round past x = 255.
Image MakePicture(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
            p[1] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            p[2] = static_cast<uint8_t>((x + y) % 2 ? 200 : 30);
            p[3] = static_cast<uint8_t>(255 - x);
        }
    }
    return image;
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndRowOrderAtEveryLevel) {
    const Image picture = MakePicture(5, 3);
    for (int level : {0, 1, 6, 9}) {
        SCOPED_TRACE(level);
        const auto png = EncodePng(picture, level);
        ASSERT_FALSE(png.empty());
        const auto back = DecodeImage(png);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->width, 5);
        EXPECT_EQ(back->height, 3);
        EXPECT_EQ(back->rgba, picture.rgba);
    }
}

// Large pictures at the fast levels are deflated in bands on several threads; whatever the
// split, the file is one valid PNG with every pixel kept.
TEST(ImageCodec, BandedFastPngKeepsEveryPixelWhateverTheSplit) {
    struct Case {
        int width, height, level;
    };
    const Case cases[] = {
        {489, 870, 1},  // a screenshot: rows not a multiple of the bands
        {489, 870, 0},  // stored blocks
        {489, 870, 2},
        {1, 700, 1},    // one pixel a row: nothing to the left to subtract
        {3, 129, 1},    // two bands of 64 rows and one more
        {300, 64, 1},   // one band: the ordinary encoder
        {64, 4096, 1},  // as many bands as there may be
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " level " + std::to_string(c.level));
        Image picture = MakePicture(c.width, c.height);
        // Noise in one channel, so the bands' streams are not trivially alike.
        uint32_t seed = 12345;
        // Replaces only blue, the third byte of each pixel. The unsigned arithmetic wraps by
        // definition and the seed is fixed, so each run sees the same noise; the top byte is taken
        // because the low bits of such a generator repeat quickly.
        for (size_t i = 0; i < picture.rgba.size(); i += 4) {
            seed = seed * 1664525u + 1013904223u;
            picture.rgba[i + 2] = static_cast<uint8_t>(seed >> 24);
        }
        const auto png = EncodePng(picture, c.level);
        ASSERT_FALSE(png.empty());
        const auto back = DecodeImage(png);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->width, c.width);
        EXPECT_EQ(back->height, c.height);
        EXPECT_TRUE(back->rgba == picture.rgba);
    }
}

// JPEG is lossy, so a single flat colour is used and each channel may be off by 12. Alpha must be
// exactly 255, since JPEG stores none and the decoder has to supply it.
TEST(ImageCodec, JpegDecodesToItsSizeAndApproximateColours) {
    Image flat;
    flat.width = 16;
    flat.height = 8;
    flat.rgba.assign(16 * 8 * 4, 0);
    for (size_t i = 0; i < flat.rgba.size(); i += 4) {
        flat.rgba[i] = 200;
        flat.rgba[i + 1] = 40;
        flat.rgba[i + 2] = 90;
        flat.rgba[i + 3] = 255;
    }
    const auto jpeg = EncodeJpeg(flat, 95);
    ASSERT_GT(jpeg.size(), 3u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    const auto back = DecodeImage(jpeg);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, 16);
    EXPECT_EQ(back->height, 8);
    for (size_t i = 0; i < back->rgba.size(); i += 4) {
        EXPECT_NEAR(back->rgba[i], 200, 12);
        EXPECT_NEAR(back->rgba[i + 1], 40, 12);
        EXPECT_NEAR(back->rgba[i + 2], 90, 12);
        EXPECT_EQ(back->rgba[i + 3], 255);
    }
}

TEST(ImageCodec, BytesThatAreNotAUsablePictureGiveNull) {
    const auto png = EncodePng(MakePicture(4, 4));
    const auto jpeg = EncodeJpeg(MakePicture(4, 4));
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());

    auto hugePng = png;  // header claims 10000 x 4
    // The width is big-endian at offset 16, after the 8-byte signature and the header chunk's
    // 4-byte length and 4-byte type: 0x2710 is 10000.
    hugePng[16] = 0x00, hugePng[17] = 0x00, hugePng[18] = 0x27, hugePng[19] = 0x10;
    auto zeroWidthPng = png;
    zeroWidthPng[16] = zeroWidthPng[17] = zeroWidthPng[18] = zeroWidthPng[19] = 0;
    auto garbledPng = png;
    // The signature and header chunk take 8 + 25 = 33 bytes, so starting at 40 leaves both whole
    // and spoils what follows.
    for (size_t i = 40; i < garbledPng.size(); ++i) garbledPng[i] = static_cast<uint8_t>(i * 7);

    std::vector<uint8_t> noise(4096);
    uint32_t state = 12345;
    for (auto& b : noise) b = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 16);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"noise", noise},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"png cut in half", std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"png garbled data", garbledPng},
        {"png too large", hugePng},
        {"png zero width", zeroWidthPng},
        {"jpeg markers only", {0xFF, 0xD8, 0xFF, 0xD9}},
        {"jpeg cut short", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeImage(c.bytes), nullptr) << c.name;
}

// Writes the most significant byte first, as PNG requires: 10000 becomes 00 00 27 10. The shift
// must be signed, because the loop ends when it drops to -8.
void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}
// The length counts the data alone, while the CRC covers type and data but not the length; hence
// start is taken after the length is written. An empty chunk such as IEND still gets a CRC over
// its four type bytes.
void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    AppendBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    AppendBigEndian(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A sound one-bit grey PNG of side x side black pixels: a few KB of file that decodes to
// side * side * 4 bytes.
std::vector<uint8_t> OneBitPng(uint32_t side) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    AppendBigEndian(header, side);
    AppendBigEndian(header, side);
    // Bit depth 1 and colour type 0 (grey), then the standard compression and filter methods and
    // no interlacing.
    header.insert(header.end(), {1, 0, 0, 0, 0});
    AppendChunk(out, "IHDR", header);
    // Each row is one filter byte plus its pixels packed eight to a byte. Side 1024 gives 1 + 128
    // = 129 bytes a row; all zeros means no filter and black pixels.
    const std::vector<uint8_t> rows(static_cast<size_t>(side) * (1 + (side + 7) / 8), 0);
    // compressBound gives the worst case for the buffer; compress2 then overwrites size with the
    // length really used, and the buffer is cut to it.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size()), 9), Z_OK);
    packed.resize(size);
    AppendChunk(out, "IDAT", packed);
    AppendChunk(out, "IEND", {});
    return out;
}

// A small JPEG whose frame header is rewritten to say width x height.
std::vector<uint8_t> JpegClaiming(uint16_t width, uint16_t height) {
    auto jpeg = EncodeJpeg(MakePicture(8, 8), 50);
    // Looks for the baseline frame marker FF C0, starting after the two-byte start marker. Two
    // length bytes and one precision byte follow the marker, so height sits at i + 5 and width,
    // after it, at i + 7. For 8192 the bytes are 20 00. The loop bound keeps these writes inside
    // the buffer.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8), jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8), jpeg[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    }
    return jpeg;
}

// One row of the refusal table. The bytes come from a plain function pointer, so a picture is
// built only when its own test runs, not when the table is set up.
struct RefusalCase {
    const char* name;
    std::vector<uint8_t> (*bytes)();
    ImageRefusal refusal;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

const RefusalCase REFUSALS[] = {
    {"SoundPng", [] { return EncodePng(MakePicture(64, 48)); }, ImageRefusal::Accepted},
    {"SoundJpeg", [] { return EncodeJpeg(MakePicture(64, 48)); }, ImageRefusal::Accepted},
    {"OneBitPngWithinBounds", [] { return OneBitPng(1024); }, ImageRefusal::Accepted},
    // A few KB saying 8192 x 8192: each side is allowed, the 64 Mi pixels are not.
    {"OneBitPngBomb", [] { return OneBitPng(8192); }, ImageRefusal::TooLarge},
    {"JpegHeaderBomb", [] { return JpegClaiming(8192, 8192); }, ImageRefusal::TooLarge},
    {"JpegWiderThanAllowed", [] { return JpegClaiming(IMAGE_MAX_SIDE + 1, 8); }, ImageRefusal::TooLarge},
    // libjpeg fills a cut-off or corrupt picture with grey and only warns.
    {"JpegCutShort",
     [] {
         auto jpeg = EncodeJpeg(MakePicture(64, 64), 90);
         // Keeping two thirds leaves the header readable and loses the end of the scan data.
         jpeg.resize(jpeg.size() * 2 / 3);
         return jpeg;
     },
     ImageRefusal::Damaged},
    {"JpegWithCorruptData",
     [] {
         auto jpeg = EncodeJpeg(MakePicture(64, 64), 90);
         // In JPEG scan data 0xFF introduces a marker, so a run of 40 cannot be read as coded
         // pixels.
         for (size_t i = jpeg.size() / 2; i < jpeg.size() / 2 + 40; ++i) jpeg[i] = 0xFF;
         return jpeg;
     },
     ImageRefusal::Damaged},
    {"PngCutShort",
     [] {
         // Level 0 stores the pixels uncompressed, 64 * 64 * 4 = 16384 bytes, so cutting the file
         // in half lands well inside the pixel data.
         auto png = EncodePng(MakePicture(64, 64), 0);
         png.resize(png.size() / 2);
         return png;
     },
     ImageRefusal::Damaged},
    {"Text", [] { return std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}; }, ImageRefusal::NotAPicture},
};

class ImageRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ImageRefusalTest, EachPictureIsDecodedOrRefusedForItsOwnReason) {
    const RefusalCase& c = GetParam();
    const auto bytes = c.bytes();
    ImageRefusal refusal = ImageRefusal::Accepted;
    const ImagePtr image = DecodeImage(bytes, &refusal);
    EXPECT_EQ(image != nullptr, c.refusal == ImageRefusal::Accepted);
    EXPECT_EQ(refusal, c.refusal);
    // The header alone tells what needs no decoding.
    const ImageRefusal probed = ProbeImage(bytes);
    // Damaged rows have a sound header and spoilt picture data, so probing accepts them; the other
    // reasons must match the full decode.
    EXPECT_EQ(probed, c.refusal == ImageRefusal::Damaged ? ImageRefusal::Accepted : c.refusal);
}

// The row's name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Pictures, ImageRefusalTest, ::testing::ValuesIn(REFUSALS),
                         [](const auto& info) { return std::string(info.param.name); });

// Each picture breaks one rule: a buffer of 63 bytes where 4 x 4 needs 64, a default Image with no
// pixels, and a side one over the limit whose buffer does fit its size. Both encoders report
// refusal by returning no bytes.
TEST(ImageCodec, InconsistentPicturesAreNotEncoded) {
    Image shortBuffer = MakePicture(4, 4);
    shortBuffer.rgba.pop_back();
    Image empty;
    Image tooWide;
    tooWide.width = IMAGE_MAX_SIDE + 1;
    tooWide.height = 1;
    tooWide.rgba.resize(static_cast<size_t>(tooWide.width) * 4);
    for (const Image* image : {&shortBuffer, &empty, &tooWide}) {
        EXPECT_TRUE(EncodePng(*image).empty());
        EXPECT_TRUE(EncodeJpeg(*image).empty());
    }
}

}  // namespace
}  // namespace zentari
