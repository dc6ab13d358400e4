/*
 * Finds the language catalogues in the assets, picks one and installs it as the text source.
 * Choose only decides on a code; Apply is what changes the texts, through the process-wide
 * catalogue that SetTextCatalogue sets and TextLanguage reports. English needs no file: it is
 * installed as a null catalogue and is the fallback throughout, also when there is no Host to read
 * assets from.
 */
#include "session/GameLanguage.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/Assets.h"
#include "platform/Config.h"
#include "platform/Device.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/TextCatalogue.h"

namespace zentari {

namespace {

constexpr const char* kTag = "language";

const Assets* HostAssets() { return Host::instance ? &Host::instance->GetAssets() : nullptr; }

std::string CataloguePath(const std::string& code) { return "lang/" + code + ".po"; }

// Two or three lower-case letters: a code that names a file and nothing else.
bool IsCode(const std::string& code) {
    // "hi" passes; "HI", "pt-br" and "../x" do not, so a code from settings or the device cannot
    // lead CataloguePath out of the folder.
    return code.size() >= 2 && code.size() <= 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool Shipped(const std::string& code) {
    if (code == GameLanguage::ENGLISH) return true;
    const Assets* assets = HostAssets();
    return IsCode(code) && assets && assets->Exists(CataloguePath(code));
}

// Empty both when the file is absent and when it does not parse; only the second is logged.
std::optional<TextCatalogue> Load(const std::string& code) {
    const Assets* assets = HostAssets();
    const std::optional<std::string> text = assets ? assets->ReadText(CataloguePath(code)) : std::nullopt;
    if (!text) return std::nullopt;
    std::string error;
    std::optional<TextCatalogue> catalogue = TextCatalogue::Read(*text, &error);
    if (!catalogue) LogWarning(kTag, CataloguePath(code), ": ", error);
    return catalogue;
}

}  // namespace

std::vector<std::string> GameLanguage::Available() {
    std::vector<std::string> codes{ENGLISH};
    if (const Assets* assets = HostAssets()) {
        for (const std::string& name : assets->List("lang")) {
            // Works for a bare name too: with no slash, npos + 1 wraps to 0. "lang/hi.po" gives
            // "hi.po", then "hi".
            const std::string file = name.substr(name.find_last_of('/') + 1);
            if (!file.ends_with(".po")) continue;
            const std::string code = file.substr(0, file.size() - 3);
            if (IsCode(code) && code != ENGLISH) codes.push_back(code);
        }
    }
    // Sorting starts at the second entry, so English stays first.
    std::sort(codes.begin() + 1, codes.end());
    return codes;
}

std::string GameLanguage::NameOf(const std::string& code) {
    if (code == ENGLISH) return "English";
    if (const std::optional<TextCatalogue> catalogue = Load(code)) {
        const std::string name = catalogue->HeaderField("Language-Name");
        if (!name.empty()) return name;
    }
    return code;
}

std::string GameLanguage::Choose(const std::string& saved) {
    // An empty or unshipped code falls through to the next source instead of ending the search.
    for (const std::string& code : {Config::Get("language", ""), saved,
                                    DeviceServices::instance ? DeviceServices::instance->LanguageCode() : std::string()})
        if (!code.empty() && Shipped(code)) return code;
    return ENGLISH;
}

bool GameLanguage::Apply(const std::string& code) {
    if (code == TextLanguage()) return true;
    if (code == ENGLISH || !IsCode(code)) {
        SetTextCatalogue(nullptr, ENGLISH);
        return code == ENGLISH;
    }
    std::optional<TextCatalogue> catalogue = Load(code);
    if (!catalogue) {
        // The previous language is dropped as well, so a failed switch leaves English, not the old
        // texts.
        SetTextCatalogue(nullptr, ENGLISH);
        return false;
    }
    SetTextCatalogue(std::make_shared<const TextCatalogue>(std::move(*catalogue)), code);
    LogInfo(kTag, "texts in ", code);
    return true;
}

}  // namespace zentari
