#pragma once
// DejaVu Sans (regular and bold) found through fontconfig, opened once per pixel size.
#include <SDL2/SDL_ttf.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace zentari {

class SdlFonts {
public:
    SdlFonts() = default;
    ~SdlFonts();
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    // Finds the font files; an error text when none can be found or opened.
    std::optional<std::string> Init();
    // The font at the given pixel size (clamped to 4..400); null only when Init failed.
    TTF_Font* Get(int pixelSize, bool bold);

    // Path of the best match for a family and style, or empty.
    static std::string FindFontFile(const std::string& family, bool bold);

private:
    std::string regularPath_;
    std::string boldPath_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace zentari
