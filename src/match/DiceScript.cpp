/*
 * Takes one seat's roll from the press to the hand-over of the value. Init has to come first, as
 * it binds the seat, the handler and the pictures. ToggleDice arms the die, OnClickOnDice settles
 * the value before anything moves, and RollAnimation plays the frames and then calls the handler.
 * Two flags, roll available and animation running, keep these steps from overlapping.
 */
#include "match/DiceScript.h"

#include <algorithm>

#include "match/ColourMark.h"
#include "match/InGameManager.h"
#include "match/MatchUi.h"
#include "match/PlayerScript.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/GameConstant.h"

namespace zentari {

namespace {
constexpr int kFaceCount = 6;
constexpr int kAnimationFrames = 8;

// Without a host nothing counts as present, so picture sets fall back to their sheet.
bool AssetExists(const std::string& path) { return Host::instance && Host::instance->GetAssets().Exists(path); }

// A picture set: one picture per frame when the art provides them ("Dices/BLUEDice_1.png"),
// otherwise the set's sheet for every frame.
std::vector<std::string> PictureSet(const std::string& setName, int count) {
    std::vector<std::string> frames;
    const std::string sheet = "art/" + setName + ".png";
    for (int i = 1; i <= count; ++i) {
        const std::string single = "art/" + setName + "_" + std::to_string(i) + ".png";
        frames.push_back(AssetExists(single) ? single : sheet);
    }
    return frames;
}
}  // namespace

void DiceScript::Init(PlayerScript& seat, std::function<void(DiceNumber)> handler, const std::string& colorName) {
    playerScript = &seat;
    onDiceAnimationEnd = std::move(handler);
    dice = &GetNode();
    if (!dice->button) dice->button.emplace();
    dice->button->eventName = "dice";
    // With both flags false, a press passes the gate in OnClickOnDice just for the local player's
    // armed die.
    dice->button->listener = [this](const std::string&) { OnClickOnDice(false, false, DiceNumber::ONE); };
    diceNumberSprites = PictureSet("Dices/" + colorName + "Dice", kFaceCount);
    diceAnimationSprites = PictureSet("Dices/" + colorName + "DiceAnimation", kAnimationFrames);
    if (!diceNumberSprites.empty()) ShowFace(DiceNumber::ONE);
    // In the die's top corner, clear of the pips.
    ColourMark::Attach(*dice, colorName, dice->size.x * 0.32f, {dice->size.x * 0.42f, dice->size.y * 0.42f});
}

void DiceScript::ShowFace(DiceNumber value) {
    if (!dice) return;
    if (!dice->picture) dice->picture.emplace();
    dice->picture->path = GetDiceSprite(static_cast<int>(value));
    // The sheet stands for every face until single faces exist; its frame index says which.
    dice->picture->frame = -1;
}

void DiceScript::ShowRollDue() {
    if (!dice || diceAnimationSprites.empty()) return;
    if (!dice->picture) dice->picture.emplace();
    // A die in the air: the last turn's face would read as a roll already made.
    dice->picture->path = diceAnimationSprites.front();
    dice->picture->frame = -1;
}

void DiceScript::ToggleDice(bool isShowDice, bool canRollDice) {
    if (dice) dice->SetActive(isShowDice);
    // The waiting look is skipped during an animation, where it would overwrite the frame being
    // shown.
    if (isShowDice && canRollDice && !isDiceAnimationRunning) ShowRollDue();
    isDiceRollAvailable = canRollDice;
    if (playerScript && playerScript->IsMe()) MatchUi::ToggleDiceGlowEffect(canRollDice);
}

bool DiceScript::IsDiceRollAvailable() const { return dice && dice->ActiveSelf() && isDiceRollAvailable; }

void DiceScript::OnClickOnDice(bool isRollThroughScript, bool isRollForOpponent, DiceNumber /*value*/) {
    if (!playerScript) return;
    // Scripted and opponent rolls pass without the die being armed; a press needs the local seat
    // and an armed die.
    if (!(isRollForOpponent || isRollThroughScript || (playerScript->IsMe() && isDiceRollAvailable))) return;
    DiceNumber rolled;
    InGameManager* manager = InGameManager::instance;
    // A missing manager counts as offline play.
    const bool offline = !manager || manager->Match().gameMode == GameMode::OFFLINE;
    if (isRollForOpponent || !offline) {
        // The server's face value; anything outside 1..6 is held to the nearest face.
        const int face = manager ? std::clamp(manager->dicenumber1, 1, 6) : 1;
        // Faces run 1 to 6 and DiceNumber 0 to 5, so face 6 becomes SIX.
        rolled = static_cast<DiceNumber>(face - 1);
    } else if (const std::optional<DiceNumber> engineRoll = playerScript->GetDiceNumber()) {
        rolled = *engineRoll;
    } else {
        LogWarning("Dice", "no roll is due for seat ", playerScript->GetNode().name);
        return;
    }
    // Disarmed before the animation, so a second press while the die is in the air is refused.
    isDiceRollAvailable = false;
    if (!isDiceAnimationRunning) StartRoutine(RollAnimation(rolled));
    // Passing false for canRollDice keeps the die visible without putting the waiting look over
    // the roll.
    ToggleDice(true, false);
}

Routine DiceScript::RollAnimation(DiceNumber value) {
    isDiceAnimationRunning = true;
    InGameManager* manager = InGameManager::instance;
    if (manager && manager->Match().gameMode != GameMode::OFFLINE && playerScript->IsMe() &&
        manager->online.sendDiceRequest) {
        manager->online.sendDiceRequest(static_cast<int>(value));
    }
    MatchUi::PlaySound(MatchSound::Dice);
    for (const std::string& frame : diceAnimationSprites) {
        // A hidden die skips the pictures and their waits, so the value is handed over without the
        // animation delay.
        if (dice && dice->ActiveSelf()) {
            if (!dice->picture) dice->picture.emplace();
            dice->picture->path = frame;
            co_await Wait(GameConstant::DICE_ANIMATION_DELAY);
        }
    }
    ShowFace(value);
    // The running flag is still set here, so a ToggleDice made by the handler cannot replace the
    // face just shown with the waiting look.
    if (onDiceAnimationEnd) onDiceAnimationEnd(value);
    isDiceAnimationRunning = false;
    co_await NextFrame();
}

std::string DiceScript::GetDiceSprite(int index) const {
    if (index < 0 || index >= static_cast<int>(diceNumberSprites.size())) return "";
    return diceNumberSprites[static_cast<size_t>(index)];
}

}  // namespace zentari
