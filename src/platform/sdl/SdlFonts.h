#pragma once
// DejaVu Sans (regular and bold), opened once per pixel size, and for texts with Devanagari the
// shipped Devanagari face (assets/fonts/, with Latin letters and digits of its own), shaped by
// HarfBuzz as script "Deva" from left to right. SDL2_ttf (with FreeType, HarfBuzz
// and GLib under it) is opened on the first text and fontconfig only when the settings name no
// font file, so the first frame, which shows no text, waits for neither.
#include <SDL2/SDL_ttf.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace zentari {

// The SDL2_ttf functions the renderer uses, looked up when the library is first opened.
struct TtfFunctions {
    bool usable = false;
    decltype(&::TTF_Init) Init = nullptr;
    decltype(&::TTF_WasInit) WasInit = nullptr;
    decltype(&::TTF_OpenFont) OpenFont = nullptr;
    decltype(&::TTF_CloseFont) CloseFont = nullptr;
    decltype(&::TTF_SetFontWrappedAlign) SetFontWrappedAlign = nullptr;
    decltype(&::TTF_RenderUTF8_Blended_Wrapped) RenderUTF8_Blended_Wrapped = nullptr;
    decltype(&::TTF_SizeUTF8) SizeUTF8 = nullptr;
    // HarfBuzz's script and direction of a font (SDL2_ttf 2.20).
    decltype(&::TTF_SetFontScriptName) SetFontScriptName = nullptr;
    decltype(&::TTF_SetFontDirection) SetFontDirection = nullptr;
};

class SdlFonts {
public:
    SdlFonts() = default;
    ~SdlFonts();
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    // Finds the font files (the Devanagari face under assetsDir/fonts); an error text when no
    // Latin font can be found.
    std::optional<std::string> Init(const std::string& assetsDir = "");
    // The font at the given pixel size (clamped to 4..400); null when Init failed or the font
    // library or file cannot be opened (said once in the log). devanagari: the Devanagari face,
    // or the Latin one where none is shipped.
    TTF_Font* Get(int pixelSize, bool bold, bool devanagari = false);
    // The font for drawing a text: the Devanagari face when the text has Devanagari letters.
    TTF_Font* For(std::string_view text, int pixelSize, bool bold);

    static constexpr const char* DEVANAGARI_REGULAR = "fonts/ZentariDevanagari-Regular.ttf";
    static constexpr const char* DEVANAGARI_BOLD = "fonts/ZentariDevanagari-Bold.ttf";

    // Path of the best match for a family and style, or empty.
    static std::string FindFontFile(const std::string& family, bool bold);
    // SDL2_ttf, opened and set up on the first call; every font Get returned was made by it.
    static const TtfFunctions& Ttf();

private:
    std::string regularPath_;
    std::string boldPath_;
    std::string devanagariPath_;
    std::string devanagariBoldPath_;
    std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts_;
    bool failureLogged_ = false;
};

}  // namespace zentari
