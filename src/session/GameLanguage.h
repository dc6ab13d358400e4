#pragma once
// The language the game's texts are shown in: English, or one of the catalogues shipped in
// assets/lang/ (<code>.po). The choice is, in order: the "language" setting of this run
// (--language), the player's saved choice, the device's language; English where there is no
// catalogue for it.
#include <string>
#include <vector>

namespace zentari {

class GameLanguage {
public:
    static constexpr const char* ENGLISH = "en";

    // "en" and the code of every shipped catalogue, English first.
    static std::vector<std::string> Available();
    // The language's name in itself ("English", "हिन्दी").
    static std::string NameOf(const std::string& code);
    // The language to show given the player's saved choice ("" = none).
    static std::string Choose(const std::string& saved);
    // Shows every text in that language from now on; false (and English) when its catalogue
    // cannot be read.
    static bool Apply(const std::string& code);
};

}  // namespace zentari
