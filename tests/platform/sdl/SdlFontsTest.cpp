// Fonts: SDL2_ttf (and FreeType, HarfBuzz and GLib under it) is opened by the first text, and
// fontconfig only when the settings name no font file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Config.h"
#include "platform/sdl/SdlFonts.h"
#include "support/MappedLibraries.h"

namespace zentari {
namespace {

// Both files are needed to run at all; where either is absent the test is skipped, since a missing
// file would send the first half to fontconfig.
const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

TEST(SdlFontsTest, TheFontLibraryIsOpenedByTheFirstTextAndFontconfigOnlyWhenNoFileIsNamed) {
    if (!std::filesystem::exists(kFont) || !std::filesystem::exists(kBoldFont)) GTEST_SKIP() << "no DejaVu fonts";
    // A mapped library shows for the whole process, so the checks hold only where nothing has
    // opened fonts before.
    FreshProcessChecks([](const Check& check) {
        check(!LibraryMapped("libSDL2_ttf") && !LibraryMapped("libfontconfig"), "neither is linked");
        Config::Set("fontFile", kFont);
        Config::Set("boldFontFile", kBoldFont);
        {
            SdlFonts fonts;
            // Init returns something that tests true on failure, hence the negation.
            check(!fonts.Init(), "named font files are found");
            check(!LibraryMapped("libSDL2_ttf") && !LibraryMapped("libfontconfig"), "finding them opens nothing");
            TTF_Font* regular = fonts.Get(32, false);
            check(regular != nullptr && LibraryMapped("libSDL2_ttf"), "the first text opens SDL2_ttf");
            int w = 0, h = 0;
            // SizeUTF8 returns 0 on success, as SDL2_ttf does.
            check(SdlFonts::Ttf().SizeUTF8(regular, "Play", &w, &h) == 0 && w > 0 && h > 0, "and measures with it");
            // Asking again for 32 regular gives the same pointer, while 32 bold is another font.
            check(fonts.Get(32, false) == regular && fonts.Get(32, true) != regular, "each size and weight once");
            check(!LibraryMapped("libfontconfig"), "fontconfig is not needed");
        }
        // This half must come last: once fontconfig is mapped, the check above that it is not
        // needed could no longer tell anything. The regular file does not exist and the bold one
        // is not named.
        Config::Set("fontFile", "/nonexistent/font.ttf");
        Config::Set("boldFontFile", "");
        SdlFonts found;
        check(!found.Init(), "a missing file falls back to fontconfig");
        check(LibraryMapped("libfontconfig") && found.Get(20, false) != nullptr, "which finds an installed font");
    });
}

}  // namespace
}  // namespace zentari
