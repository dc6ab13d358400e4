#pragma once
// Keyboard play in the window: Space or Enter rolls the player's die; while the player's tokens
// are highlighted, 1 to 4 move the first to fourth of them (in token order), the arrow keys step a
// ring from one to the next and Space or Enter moves the ringed one. Once a key is used (until
// the next tap) the ring shows, and each highlighted token carries its key number. The keys act exactly as taps
// do, and only when a tap would reach the board (no covering screen). Escape is the back key.
#include <optional>
#include <vector>

#include "platform/Component.h"

namespace zentari {

class PlayerScript;
class TokenScript;

class KeyboardPlay : public Component {
public:
    static constexpr const char* RING_NAME = "KeyFocus";
    static constexpr const char* RING_PICTURE = "art/Marks/KeyFocus.png";
    static constexpr const char* NUMBER_NAME = "KeyNumber";
    static constexpr const char* NUMBER_PICTURE = "art/Marks/KeyNumber.png";

    void Update(float dt) override;

    // Which of the highlighted tokens the ring is on (0 based).
    int selected = 0;

private:
    static PlayerScript* MySeat();
    // The ring on the selected token and the key numbers on the highlighted ones; nothing to do
    // (no search of the token faces) while what they show has not changed since the last frame.
    void ShowChoice(PlayerScript& seat, const std::vector<TokenScript*>& movable);
    bool keyboardUsed_ = false;
    struct Shown {
        const PlayerScript* seat = nullptr;
        unsigned movable = 0;  // bit per token id
        int selected = 0;
        bool keyboardUsed = false;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> shown_;
};

}  // namespace zentari
