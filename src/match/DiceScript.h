#pragma once
// The die of one seat, on its seat panel: whether a roll may start, the value (drawn here
// offline, the server's otherwise), the roll animation and the hand-over to the seat.
#include <functional>
#include <string>
#include <vector>

#include "match/DiceNumber.h"
#include "platform/Component.h"

namespace zentari {

class Node;
class PlayerScript;

class DiceScript : public Component {
public:

    std::vector<std::string> diceAnimationSprites;
    std::vector<std::string> diceNumberSprites;  // index = DiceNumber
    Node* dice = nullptr;                        // the node this component sits on
    std::function<void(DiceNumber)> onDiceAnimationEnd;
    bool isDiceRollAvailable = false;
    bool isDiceAnimationRunning = false;
    PlayerScript* playerScript = nullptr;

    void Init(PlayerScript& seat, std::function<void(DiceNumber)> handler, const std::string& colorName);
    void ToggleDice(bool isShowDice, bool canRollDice);
    bool IsDiceRollAvailable() const;
    void OnClickOnDice(bool isRollThroughScript, bool isRollForOpponent, DiceNumber value);
    // Face picture by index; empty outside 0 to 5.
    std::string GetDiceSprite(int index) const;

private:
    Routine RollAnimation(DiceNumber value);
    void ShowFace(DiceNumber value);
    // The look of a die waiting to be rolled (no face value).
    void ShowRollDue();
};

}  // namespace zentari
