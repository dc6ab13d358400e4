#pragma once
// The player's sound switches.
namespace zentari {

struct SettingsData {
    bool isMusicOn = true;
    bool isSfxOn = true;

    template <class V> void visit(V& v) {
        v("isMusicOn", isMusicOn);
        v("isSfxOn", isSfxOn);
    }
};

}  // namespace zentari
