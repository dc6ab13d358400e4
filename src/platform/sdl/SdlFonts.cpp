#include "platform/sdl/SdlFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>

#include "platform/Config.h"
#include "platform/Log.h"

namespace zentari {

SdlFonts::~SdlFonts() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

std::string SdlFonts::FindFontFile(const std::string& family, bool bold) {
    if (!FcInit()) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            path = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

std::optional<std::string> SdlFonts::Init() {
    if (!TTF_WasInit() && TTF_Init() != 0) return std::string("SDL_ttf: ") + TTF_GetError();
    // A font file named by the settings (fontFile, boldFontFile) is opened directly; asking
    // fontconfig means reading every font configuration on the machine first.
    auto named = [](const char* key) {
        std::string path = Config::Get(key, "");
        std::error_code ec;
        return !path.empty() && std::filesystem::is_regular_file(path, ec) ? path : std::string();
    };
    regularPath_ = named("fontFile");
    boldPath_ = named("boldFontFile");
    if (regularPath_.empty()) regularPath_ = FindFontFile("DejaVu Sans", false);
    if (boldPath_.empty()) boldPath_ = FindFontFile("DejaVu Sans", true);
    if (regularPath_.empty()) return std::string("no DejaVu Sans font found through fontconfig (install fonts-dejavu-core)");
    if (boldPath_.empty()) boldPath_ = regularPath_;
    if (!Get(32, false)) return "cannot open font " + regularPath_ + ": " + TTF_GetError();
    LogInfo("sdl", "font ", regularPath_);
    return std::nullopt;
}

TTF_Font* SdlFonts::Get(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& path = bold ? boldPath_ : regularPath_;
    if (path.empty()) return nullptr;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) return nullptr;
    fonts_[key] = font;
    return font;
}

}  // namespace zentari
