/*
 * Finds the font files for Latin and Devanagari text and opens them through SDL2_ttf when they are
 * first needed. SDL2_ttf and fontconfig are loaded at run time into function tables, each kept for
 * the rest of the process. Init settles the file paths and has to run before fonts are asked for.
 * After that, For picks the script from the text, and Get turns size, weight and script into a key
 * of the font cache, opening a file only on a miss.
 */
#include "platform/sdl/SdlFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>

#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/TextCatalogue.h"
#include "platform/core/SharedLibrary.h"

namespace zentari {
namespace {

// decltype takes each signature from fontconfig's header without evaluating the function's
// address, so the table itself creates no link dependency on the library.
struct FontconfigFunctions {
    bool usable = false;
    decltype(&::FcInit) Init = nullptr;
    decltype(&::FcPatternCreate) PatternCreate = nullptr;
    decltype(&::FcPatternAddString) PatternAddString = nullptr;
    decltype(&::FcPatternAddInteger) PatternAddInteger = nullptr;
    decltype(&::FcConfigSubstitute) ConfigSubstitute = nullptr;
    decltype(&::FcDefaultSubstitute) DefaultSubstitute = nullptr;
    decltype(&::FcFontMatch) FontMatch = nullptr;
    decltype(&::FcPatternGetString) PatternGetString = nullptr;
    decltype(&::FcPatternDestroy) PatternDestroy = nullptr;
};

// Says once why a font library cannot be used.
auto CannotUse(const char* soname) {
    // The lambda keeps the pointer and not a copy of the name, so soname must outlive it; string
    // literals do.
    return [soname](const std::string& why) { LogWarning("sdl", "cannot use ", soname, " (", why, ")"); };
}

const FontconfigFunctions& Fontconfig() {
    static const FontconfigFunctions fc = OpenFunctionTable<FontconfigFunctions>("libfontconfig.so.1", [](auto& f, auto bind) {
        bind(f.Init, "FcInit");
        bind(f.PatternCreate, "FcPatternCreate");
        bind(f.PatternAddString, "FcPatternAddString");
        bind(f.PatternAddInteger, "FcPatternAddInteger");
        bind(f.ConfigSubstitute, "FcConfigSubstitute");
        bind(f.DefaultSubstitute, "FcDefaultSubstitute");
        bind(f.FontMatch, "FcFontMatch");
        bind(f.PatternGetString, "FcPatternGetString");
        bind(f.PatternDestroy, "FcPatternDestroy");
    }, CannotUse("libfontconfig.so.1"));
    // The static is filled on the first call only, so a failed load is remembered and not tried
    // again.
    return fc;
}
}  // namespace

const TtfFunctions& SdlFonts::Ttf() {
    static const TtfFunctions ttf = [] {
        TtfFunctions f = OpenFunctionTable<TtfFunctions>("libSDL2_ttf-2.0.so.0", [](auto& f, auto bind) {
            bind(f.Init, "TTF_Init");
            bind(f.WasInit, "TTF_WasInit");
            bind(f.OpenFont, "TTF_OpenFont");
            bind(f.CloseFont, "TTF_CloseFont");
            bind(f.SetFontWrappedAlign, "TTF_SetFontWrappedAlign");
            bind(f.RenderUTF8_Blended_Wrapped, "TTF_RenderUTF8_Blended_Wrapped");
            bind(f.SizeUTF8, "TTF_SizeUTF8");
            bind(f.SetFontScriptName, "TTF_SetFontScriptName");
            bind(f.SetFontDirection, "TTF_SetFontDirection");
        }, CannotUse("libSDL2_ttf-2.0.so.0"));
        // usable is tested first, so no function is called from a table that failed to open. A
        // failed TTF_Init clears it, and Get then returns null.
        if (f.usable && !f.WasInit() && f.Init() != 0) {
            LogWarning("sdl", "SDL_ttf: ", SDL_GetError());
            f.usable = false;
        }
        return f;
    }();
    return ttf;
}

// Ends the life of every font Get handed out. With an empty cache the loop never calls Ttf(), so
// the library is not loaded just to shut down.
SdlFonts::~SdlFonts() {
    for (auto& [key, font] : fonts_) Ttf().CloseFont(font);
}

std::string SdlFonts::FindFontFile(const std::string& family, bool bold) {
    const FontconfigFunctions& fc = Fontconfig();
    if (!fc.usable || !fc.Init()) return {};
    FcPattern* pattern = fc.PatternCreate();
    fc.PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    fc.PatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc.PatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    // Both substitutions must come before FontMatch, which expects a pattern already completed
    // with the configuration's rules and the defaults.
    fc.ConfigSubstitute(nullptr, pattern, FcMatchPattern);
    fc.DefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Matching returns the nearest installed font, so the path may belong to another family or
    // weight than the one asked for.
    FcPattern* match = fc.FontMatch(nullptr, pattern, &result);
    std::string path;
    if (match) {
        FcChar8* file = nullptr;
        if (fc.PatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            // The string belongs to match, so it is copied before the pattern is destroyed.
            path = reinterpret_cast<const char*>(file);
        }
        fc.PatternDestroy(match);
    }
    fc.PatternDestroy(pattern);
    return path;
}

std::optional<std::string> SdlFonts::Init(const std::string& assetsDir) {
    auto shipped = [&assetsDir](const char* relative) {
        if (assetsDir.empty()) return std::string();
        const std::filesystem::path path = std::filesystem::path(assetsDir) / relative;
        std::error_code ec;
        return std::filesystem::is_regular_file(path, ec) ? path.string() : std::string();
    };
    devanagariPath_ = shipped(DEVANAGARI_REGULAR);
    devanagariBoldPath_ = shipped(DEVANAGARI_BOLD);
    // The fallback goes one way: with only the bold face shipped, devanagariPath_ stays empty and
    // Get uses the Latin fonts for both weights.
    if (devanagariBoldPath_.empty()) devanagariBoldPath_ = devanagariPath_;
    // A font file named by the settings (fontFile, boldFontFile) is opened directly; asking
    // fontconfig means reading every font configuration on the machine first.
    auto named = [](const char* key) {
        std::string path = Config::Get(key, "");
        std::error_code ec;
        return !path.empty() && std::filesystem::is_regular_file(path, ec) ? path : std::string();
    };
    regularPath_ = named("fontFile");
    boldPath_ = named("boldFontFile");
    // Each weight falls back by itself: with only fontFile set, fontconfig is still asked for the
    // bold face, and the regular file stands in if it finds none.
    if (regularPath_.empty()) regularPath_ = FindFontFile("DejaVu Sans", false);
    if (boldPath_.empty()) boldPath_ = FindFontFile("DejaVu Sans", true);
    if (regularPath_.empty()) return std::string("no DejaVu Sans font found through fontconfig (install fonts-dejavu-core)");
    if (boldPath_.empty()) boldPath_ = regularPath_;
    LogInfo("sdl", "font ", regularPath_);
    return std::nullopt;
}

TTF_Font* SdlFonts::For(std::string_view text, int pixelSize, bool bold) {
    return Get(pixelSize, bold, HasDevanagari(text));
}

TTF_Font* SdlFonts::Get(int pixelSize, bool bold, bool devanagari) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    // Clamping and this fallback come before the key is built, so equal results share one entry:
    // sizes 2 and 4 both become 4, and without a Devanagari face (20, false, true) becomes (20,
    // false, false).
    if (devanagari && devanagariPath_.empty()) devanagari = false;
    const auto key = std::make_tuple(pixelSize, bold, devanagari);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& path = devanagari ? (bold ? devanagariBoldPath_ : devanagariPath_) : bold ? boldPath_ : regularPath_;
    // The path is tested first, so SDL2_ttf is not loaded when there is no file to open.
    if (path.empty() || !Ttf().usable) return nullptr;
    TTF_Font* font = Ttf().OpenFont(path.c_str(), pixelSize);
    if (!font) {
        // One flag covers all fonts, so only the first failure is logged. Nothing is cached on
        // failure, and the next call tries the file again.
        if (!failureLogged_) LogWarning("sdl", "cannot open font ", path, ": ", SDL_GetError());
        failureLogged_ = true;
        return nullptr;
    }
    if (devanagari) {
        // Conjuncts, vowel signs and the reph need the script's shaping; Latin letters and
        // digits inside the line keep their own glyphs and run left to right with it.
        const TtfFunctions& ttf = Ttf();
        // Script and direction are set once per opened font, before it is cached. If the script is
        // refused, the font is still used after a warning.
        if (ttf.SetFontScriptName && ttf.SetFontScriptName(font, "Deva") != 0)
            LogWarning("sdl", "no Devanagari shaping: ", SDL_GetError());
        if (ttf.SetFontDirection) ttf.SetFontDirection(font, TTF_DIRECTION_LTR);
    }
    // Only opened fonts are stored, so a cache hit is never null and the destructor can close
    // every entry.
    fonts_[key] = font;
    return font;
}

}  // namespace zentari
