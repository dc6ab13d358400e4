// Hindi words drawn by the renderer's fonts (SDL2_ttf with the shipped Devanagari face, script
// "Deva") against HarfBuzz's own shaping of the same words: every glyph cluster HarfBuzz makes
// (conjuncts, vowel signs placed before their consonant, the reph) is where SDL2_ttf drew ink, and
// the same word drawn letter by letter, unshaped, is not what SDL2_ttf drew.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Config.h"
#include "platform/sdl/SdlFonts.h"

namespace zentari {
namespace {

constexpr int kPixels = 48;
const std::string kAssets = std::string(ZENTARI_SOURCE_DIR) + "/assets";
const std::string kFace = kAssets + "/" + SdlFonts::DEVANAGARI_REGULAR;

// An ink mask: 1 where a pixel is more than half covered.
struct Mask {
    int width = 0, height = 0;
    std::vector<uint8_t> ink;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && ink[size_t(y * width + x)]; }
    // The same ink moved so that its top left ink pixel is at (0, 0).
    Mask Trimmed() const {
        int left = width, top = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y)) left = std::min(left, x), top = std::min(top, y);
        Mask out{width, height, std::vector<uint8_t>(ink.size(), 0)};
        for (int y = top; y < height; ++y)
            for (int x = left; x < width; ++x) out.ink[size_t((y - top) * width + (x - left))] = At(x, y);
        return out;
    }
};

// Share of the ink of `a` within x in [from, to) that has ink of `b` within one pixel of it, with
// b moved by `shift` pixels.
double Covered(const Mask& a, const Mask& b, int from, int to, int shift = 0) {
    int ink = 0, near = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = std::max(0, from); x < std::min(a.width, to); ++x) {
            if (!a.At(x, y)) continue;
            ++ink;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) found = b.At(x + dx - shift, y + dy);
            near += found;
        }
    return ink ? double(near) / ink : 1.0;
}

// Both ways round for one cluster, allowing the pixel or two that rounding each glyph's pen
// position to whole pixels adds up to along a line.
double ClusterMatch(const Mask& expected, const Mask& drawn, int from, int to) {
    double best = 0;
    for (int shift = -2; shift <= 2; ++shift)
        best = std::max(best, std::min(Covered(expected, drawn, from, to, shift),
                                       Covered(drawn, expected, from + shift, to + shift, -shift)));
    return best;
}

class DevanagariShapingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kFace)) GTEST_SKIP() << "no shipped Devanagari face";
        Config::Set("fontFile", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        ASSERT_FALSE(fonts_.Init(kAssets));
        if (!SdlFonts::Ttf().usable) GTEST_SKIP() << "no SDL2_ttf";
        ASSERT_EQ(FT_Init_FreeType(&library_), 0);
        ASSERT_EQ(FT_New_Face(library_, kFace.c_str(), 0, &face_), 0);
        ASSERT_EQ(FT_Set_Char_Size(face_, 0, kPixels * 64, 0, 0), 0);
        font_ = hb_ft_font_create_referenced(face_);
        // Glyph advances as SDL2_ttf loads them (hinted, whole pixels).
        hb_ft_font_set_load_flags(font_, FT_LOAD_DEFAULT);
    }
    void TearDown() override {
        if (font_) hb_font_destroy(font_);
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
        Config::Set("fontFile", "");
    }

    // What the renderer draws for the word.
    Mask Drawn(const std::string& word) {
        TTF_Font* font = fonts_.For(word, kPixels, false);
        EXPECT_NE(font, nullptr);
        SDL_Surface* surface = SdlFonts::Ttf().RenderUTF8_Blended_Wrapped(font, word.c_str(), SDL_Color{255, 255, 255, 255}, 0);
        EXPECT_NE(surface, nullptr);
        Mask out{surface->w, surface->h, std::vector<uint8_t>(size_t(surface->w * surface->h), 0)};
        SDL_LockSurface(surface);
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x) {
                const Uint32 pixel = static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
                Uint8 r, g, b, a;
                SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
                out.ink[size_t(y * out.width + x)] = a > 127;
            }
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
        return out.Trimmed();
    }

    // The glyphs (by index) drawn with FreeType at HarfBuzz's positions, or each letter's own glyph
    // side by side when shaped is false; the x range of each of HarfBuzz's clusters.
    Mask Composed(const std::string& word, bool shaped, std::vector<std::pair<int, int>>* clusters = nullptr) {
        std::vector<std::pair<unsigned, hb_position_t>> glyphs;  // glyph, x of its origin (26.6)
        std::vector<hb_position_t> yOffsets;
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf8(buffer, word.c_str(), -1, 0, -1);
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, HB_SCRIPT_DEVANAGARI);
        hb_buffer_set_language(buffer, hb_language_from_string("hi", -1));
        std::vector<unsigned> clusterOf;
        if (shaped) {
            hb_shape(font_, buffer, nullptr, 0);
            unsigned count = 0;
            hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
            hb_position_t pen = 0;
            for (unsigned i = 0; i < count; ++i) {
                glyphs.emplace_back(info[i].codepoint, pen + pos[i].x_offset);
                yOffsets.push_back(pos[i].y_offset);
                clusterOf.push_back(info[i].cluster);
                pen += pos[i].x_advance;
            }
        } else {
            unsigned count = 0;
            hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            hb_position_t pen = 0;
            for (unsigned i = 0; i < count; ++i) {
                hb_codepoint_t glyph = 0;
                hb_font_get_nominal_glyph(font_, info[i].codepoint, &glyph);
                glyphs.emplace_back(glyph, pen);
                yOffsets.push_back(0);
                pen += hb_font_get_glyph_h_advance(font_, glyph);
            }
        }
        hb_buffer_destroy(buffer);
        const int width = kPixels * int(word.size()), height = kPixels * 3, baseline = kPixels * 2;
        Mask out{width, height, std::vector<uint8_t>(size_t(width * height), 0)};
        std::vector<std::pair<int, int>> ranges;  // per glyph: ink x range
        for (size_t i = 0; i < glyphs.size(); ++i) {
            EXPECT_EQ(FT_Load_Glyph(face_, glyphs[i].first, FT_LOAD_RENDER), 0);
            const FT_GlyphSlot slot = face_->glyph;
            const int left = kPixels / 2 + int(glyphs[i].second / 64) + slot->bitmap_left;
            const int top = baseline - int(yOffsets[i] / 64) - slot->bitmap_top;
            for (unsigned y = 0; y < slot->bitmap.rows; ++y)
                for (unsigned x = 0; x < slot->bitmap.width; ++x)
                    if (slot->bitmap.buffer[y * unsigned(slot->bitmap.pitch) + x] > 127 && left + int(x) < width &&
                        top + int(y) >= 0 && top + int(y) < height)
                        out.ink[size_t((top + int(y)) * width + left + int(x))] = 1;
            ranges.emplace_back(left, left + int(slot->bitmap.width));
        }
        if (clusters) {
            // Glyphs of one cluster together; in the trimmed picture's coordinates.
            int inkLeft = width;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (out.At(x, y)) inkLeft = std::min(inkLeft, x);
            for (size_t i = 0; i < glyphs.size(); ++i) {
                if (ranges[i].second <= ranges[i].first) continue;
                if (!clusters->empty() && i > 0 && clusterOf[i] == clusterOf[i - 1]) {
                    clusters->back().first = std::min(clusters->back().first, ranges[i].first - inkLeft);
                    clusters->back().second = std::max(clusters->back().second, ranges[i].second - inkLeft);
                } else {
                    clusters->emplace_back(ranges[i].first - inkLeft, ranges[i].second - inkLeft);
                }
            }
        }
        return out.Trimmed();
    }

    SdlFonts fonts_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    hb_font_t* font_ = nullptr;
};

struct Word {
    const char* name;
    const char* text;
    bool reshaped = true;  // shaping changes what its letters look like
};

class ShapedWord : public DevanagariShapingTest, public ::testing::WithParamInterface<Word> {};

TEST_P(ShapedWord, IsDrawnAsHarfBuzzShapesIt) {
    const std::string word = GetParam().text;
    const Mask drawn = Drawn(word);
    std::vector<std::pair<int, int>> clusters;
    const Mask shaped = Composed(word, true, &clusters);
    ASSERT_FALSE(clusters.empty());
    for (const auto& [from, to] : clusters)
        EXPECT_GE(ClusterMatch(shaped, drawn, from, to), 0.97) << "cluster at x " << from << ".." << to;
    if (!GetParam().reshaped) return;
    // Shaping changed the word: letter by letter it would look otherwise.
    const Mask unshaped = Composed(word, false);
    EXPECT_LT(std::min(Covered(unshaped, drawn, 0, unshaped.width), Covered(drawn, unshaped, 0, drawn.width)), 0.9);
}

// A vowel sign drawn before its consonant, conjuncts, a reph, a nukta and a Latin word in a line.
INSTANTIATE_TEST_SUITE_P(Hindi, ShapedWord,
                         ::testing::Values(Word{"VowelSignBeforeItsConsonant", "सेटिंग्स"},
                                           Word{"ConjunctAndNukta", "प्रोफ़ाइल"},
                                           Word{"Reph", "शर्तें"},
                                           Word{"HalfFormAndVowelSign", "स्थिति"},
                                           Word{"LatinAndDigitsInAHindiLine", "Paytm 100 वॉलेट", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DevanagariShapingTest, TheFaceHasEveryLetterTheCataloguesUse) {
    for (const auto& entry : std::filesystem::directory_iterator(kAssets + "/lang")) {
        if (entry.path().extension() != ".po") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        for (size_t i = 0; i + 2 < text.size(); ++i) {
            const auto a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(text[i + 1]),
                       c = static_cast<unsigned char>(text[i + 2]);
            if (a != 0xE0 || (b != 0xA4 && b != 0xA5)) continue;
            const FT_ULong letter = ((a & 0x0Fu) << 12) | ((b & 0x3Fu) << 6) | (c & 0x3Fu);
            EXPECT_NE(FT_Get_Char_Index(face_, letter), 0u)
                << entry.path().filename() << " uses U+" << std::hex << letter
                << ", which the face lacks (run tools/fonts/make_devanagari_font.py)";
        }
    }
}

TEST_F(DevanagariShapingTest, TextsWithoutDevanagariKeepTheLatinFont) {
    EXPECT_EQ(fonts_.For("Paytm 100", kPixels, false), fonts_.Get(kPixels, false));
    EXPECT_NE(fonts_.For("पेज 2", kPixels, false), fonts_.Get(kPixels, false));
}

}  // namespace
}  // namespace zentari
