#pragma once
// Everything drawn over the board in the match scene: the overlay screens in four layers, the
// pop-up messages, a 0.5 s lock that swallows double taps, the leave-room button, the glow behind
// the player's own die, the board cover, and the rule for whether a tap may reach a token.
// One per match scene: InGameUiManager::instance.
//
// Its node holds "Layer1".."Layer4" (made when absent), and, when the overlay template is used,
// "GameHidePanel", "LeaveRoom", "DiceGlow" and "TopBar/Back", "TopBar/Settings".
// Each screen kind is made from a template; a binder then attaches the kind's component. A kind's
// owner may install its own template and binder with SetScreenKind.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Hook.h"
#include "match/InGameScreens.h"
#include "screens/MainMenuScreens.h"
#include "screens/ScreenStack.h"

namespace zentari {

struct MatchDetails;

class Node;
class InGameUiManager;

// What ShowScreen hands to the new screen.
struct InGameScreenValues {
    std::optional<ScreenMessageValues> message;
    std::string text;  // SocketMessage: shown in its "Text"
};

using InGameScreenStack = ScreenStack<InGameUiManager, InGameScreens, InGameScreenValues, IN_GAME_SCREEN_COUNT>;

class InGameUiManager : public InGameScreenStack {
public:
    static InGameUiManager* instance;  // set by the constructor, cleared by the destructor

    // Showing an open screen closes it (a toggle); a closing screen is found until the frame ends.
    static constexpr ScreenStackRules kStackRules{ShowOpenScreen::Closes, true, 21, false, {}, "InGameUiManager"};

    static constexpr std::string_view OVERLAY_TEMPLATE = "screen_ingame_overlay";
    static constexpr std::string_view PLAIN_TEMPLATE = "screen_plain";
    static constexpr std::string_view LEAVE_ROOM_MESSAGE = "Do you want to leave this game ?";
    static constexpr std::string_view EXIT_MESSAGE = "Are you sure you wants to exit?";
    // The leave question of a match: in a match with an entry fee, a second line says what
    // leaving costs.
    static std::string ExitQuestion(const MatchDetails* match);
    // Drawing layers of the overlay, above everything on the board.
    static constexpr int COVER_DRAW_LAYER = 20;
    static constexpr int FIRST_SCREEN_DRAW_LAYER = 21;

    InGameUiManager();
    ~InGameUiManager() override;

    // Builds the overlay from its template as the last child of the match scene's root, with the
    // manager, the back-key handler and a sound manager on it. Null when the template cannot be
    // made (logged).
    static InGameUiManager* AddToScene(Node& sceneRoot);

    // Closes every screen of that kind in its layer; others stay.
    void DestroyOldScreen(InGameScreens kind) { HideKind(kind); }
    void DestroyAllScreen() { HideAll(); }
    // The first screen of the topmost layer holding a screen; LoadingScreen when there is none.
    InGameScreens GetDestroyableScreen() const { return TopScreen(InGameScreens::LoadingScreen); }
    static ScreenLayers GetScreenLayer(InGameScreens kind);
    // Closes every screen in the kind's layer; says whether one was of that kind, or any other.
    LayerCheck CheckLayerAvailability(InGameScreens kind) { return CheckLayer(kind); }
    void ToggleLeaveRoomButton(bool show);
    void ToggleDiceGlowEffect(bool show);
    // False while a screen other than Settings is first in Layer1, Layer2 or Layer3.
    bool CanClickOnToken() const;
    // No screen of the match is open: the board itself is on top.
    bool IsBoardOnTop() const;
    // The top bar's back: asks whether to leave the match (naming a paid table's fee).
    void AskToLeave();
    // Removes the board cover after that time, if it is still there.
    void WaitAndDestroyGameHidePanel(float seconds);
    void DestroyGameHidePanel() { WaitAndDestroyGameHidePanel(1.0f); }
    bool IsGameHidePanelShown() const;

    // Template of the flying gift icon.
    const std::string& GetGiftObject() const { return giftObject; }

    // The overlay's buttons: "leaveRoom", "back", "settings".
    void OnClickOnButton(const std::string& eventName);

    // Leaves the match: through the match driver, else straight back to the main menu.
    static void LeaveMatch();
    // Title of a kind's plain screen ("Chat", "Private Room").
    static std::string_view ScreenTitle(InGameScreens kind);

    Node* gameHidePanel = nullptr;
    Node* leaveRoomButton = nullptr;
    Node* diceGlowEffect = nullptr;
    std::string giftObject = "screen_gift_flying";
    std::string emptyLifeSprite = "art/Seat/LifeEmpty.png";
    std::string filledLifeSprite = "art/Seat/LifeFilled.png";
    // The private-room manager's back-key step, set while that manager lives.
    Hook<void()> onPrivateRoomBackKey;

    void Start() override;
    void OnDestroy() override;

private:
    void BindOverlay();
    void MoveGlowBehindDie();

    bool bound_ = false;
    HookScope hookScope_;  // the match's calls into these screens (MatchUi)
};

extern template class ScreenStack<InGameUiManager, InGameScreens, InGameScreenValues, IN_GAME_SCREEN_COUNT>;

}  // namespace zentari
