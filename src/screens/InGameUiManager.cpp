/*
 * Builds and runs the screens drawn over the match board. The constructor gives each screen kind a
 * template and a binder, and fills the hooks through which the match code opens screens and asks
 * about taps. AddToScene makes the overlay and binds its nodes at once; Start then sets the
 * opening state from the game mode. Buttons share one lock with the back key, and both ways of
 * asking to leave end in ShowMessage, whose "Yes" action does the leaving.
 */
#include "screens/InGameUiManager.h"

#include <utility>

#include "match/InGameManager.h"
#include "match/MatchUi.h"
#include "match/SoundManager.h"
#include "screens/WinningScreenManager.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Templates.h"
#include "screens/BackButtonHandller.h"
#include "screens/InGamePlainScreen.h"
#include "screens/MessageScript.h"
#include "screens/ScreenScript.h"
#include "screens/ScreenStackImpl.h"
#include "screens/SettingsManager.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"

namespace zentari {

namespace {
constexpr const char* kTag = "InGameUiManager";

Templates* TemplatesOrNull() { return screen_stack::TemplatesOrNull(); }

// The running match knows its mode best, then the session's match details. With neither, OFFLINE
// makes Start open no search or private-room screen.
GameMode CurrentMode() {
    if (InGameManager::instance) return InGameManager::instance->Match().gameMode;
    if (GlobalGameManager::instance) return GlobalGameManager::instance->GetMatchDetails().gameMode;
    return GameMode::OFFLINE;
}

// The kind is captured by value because the binder runs long after the constructor's loop has
// moved on.
InGameUiManager::Binder PlainScreen(InGameScreens kind) {
    return [kind](Node& screen, const InGameUiManager::ScreenValues&) { screen.AddComponent<InGamePlainScreen>(kind); };
}
}  // namespace

// The header declares this instantiation extern, so the stack's members are compiled here once,
// from ScreenStackImpl.h. Without this line, users of the header would not link.
template class ScreenStack<InGameUiManager, InGameScreens, InGameScreenValues, IN_GAME_SCREEN_COUNT>;

InGameUiManager* InGameUiManager::instance = nullptr;

InGameUiManager::InGameUiManager() {
    instance = this;
    const std::string plain(PLAIN_TEMPLATE);
    // Each kind first gets the plain screen, so none is left without a template. The assignments
    // below replace that for the kinds with a look of their own; Chat and Gift, for example, stay
    // plain.
    for (int i = 0; i < IN_GAME_SCREEN_COUNT; ++i) {
        const auto kind = static_cast<InGameScreens>(i);
        screens[static_cast<size_t>(i)] = {plain, PlainScreen(kind)};
    }
    screens[Index(InGameScreens::SocketMessage)] = {"screen_socket_message", [](Node& screen, const ScreenValues& v) {
                                                        if (Node* text = screen.Find("Panel/Text"); text && text->text)
                                                            text->text->content = v.text;
                                                    }};
    // An empty binder: the loading screen is its template alone, with no component attached.
    screens[Index(InGameScreens::LoadingScreen)] = {"screen_loading", {}};
    screens[Index(InGameScreens::WinnerScreen)] = {"screen_winner", [](Node& screen, const ScreenValues&) {
                                                       screen.AddComponent<WinningScreenManager>();
                                                   }};
    screens[Index(InGameScreens::Message)] = {"popup_message", [](Node& screen, const ScreenValues& v) {
                                                  auto& popup = screen.AddComponent<MessageScript>();
                                                  // A Message screen opened without message values
                                                  // still gets a default set, so the popup is always
                                                  // given something to show.
                                                  const MessageValues m = v.message.value_or(MessageValues{});
                                                  if (m.isSingleButton)
                                                      popup.ShowSingleButtonPopUp(m.text, m.yesAction, m.yesText);
                                                  else
                                                      popup.ShowDualButtonPopUp(m.text, m.yesAction, m.noAction,
                                                                                m.yesText, m.noText);
                                              }};
    screens[Index(InGameScreens::Settings)] = {"screen_settings", [](Node& screen, const ScreenValues&) {
                                                   screen.AddComponent<SettingsManager>(GameScenes::InGame);
                                               }};
    // The match reaches these screens only through hooks. Each lambda holds this manager's
    // pointer, so the hooks must be emptied before the manager goes; OnDestroy does that through
    // hookScope_.
    MatchScreenHooks& match = MatchUi::Screens();
    hookScope_.Fill(match.showScreen, [this](InGameScreens kind) { ShowScreen(kind); });
    hookScope_.Fill(match.isScreenActive, [this](InGameScreens kind) { return IsScreenActive(kind); });
    hookScope_.Fill(match.toggleDiceGlow, [this](bool show) { ToggleDiceGlowEffect(show); });
    hookScope_.Fill(match.canClickOnToken, [this] { return CanClickOnToken(); });
    hookScope_.Fill(match.hideBoardCoverAfter, [this](float seconds) { WaitAndDestroyGameHidePanel(seconds); });
    hookScope_.Fill(match.toggleLeaveRoom, [this](bool show) { ToggleLeaveRoomButton(show); });
    hookScope_.Fill(match.lifeSprite, [this](bool filled) { return filled ? filledLifeSprite : emptyLifeSprite; });
}

InGameUiManager::~InGameUiManager() {
    // Another manager may have taken over instance while this one was still being torn down;
    // clearing it unconditionally would wipe out the newer one.
    if (instance == this) instance = nullptr;
}

void InGameUiManager::OnDestroy() {
    hookScope_.Clear();
    if (instance == this) instance = nullptr;
}

InGameUiManager* InGameUiManager::AddToScene(Node& sceneRoot) {
    Templates* templates = TemplatesOrNull();
    if (!templates) {
        LogError(kTag, "no templates to build the match overlay from");
        return nullptr;
    }
    TemplateResult made = templates->Instantiate(std::string(OVERLAY_TEMPLATE), sceneRoot);
    if (!made) {
        LogError(kTag, made.error);
        return nullptr;
    }
    auto& manager = made.node->AddComponent<InGameUiManager>();
    made.node->AddComponent<BackButtonHandller>();
    // Its own sound manager: the main menu's goes with that scene a second from now.
    made.node->AddComponent<SoundManager>();
    // Binding here, and not first in Start, lets the caller use the cover, button and glow
    // pointers as soon as it has the manager. bound_ turns the later call from Start into a no-op.
    manager.BindOverlay();
    return &manager;
}

void InGameUiManager::BindOverlay() {
    // Without a node nothing is marked as bound, so a later call can still do the work.
    if (bound_ || !node()) return;
    bound_ = true;
    EnsureLayers();
    Node& root = GetNode();
    gameHidePanel = root.Find("GameHidePanel");
    leaveRoomButton = root.Find("LeaveRoom");
    diceGlowEffect = root.Find("DiceGlow");
    // Controls missing from the template are skipped. The rest report to one handler, which tells
    // them apart by event name.
    for (const char* path : {"LeaveRoom", "TopBar/Back", "TopBar/Settings"}) {
        Node* control = root.Find(path);
        if (!control || !control->button) continue;
        control->button->listener = [this](const std::string& eventName) { OnClickOnButton(eventName); };
    }
}

void InGameUiManager::MoveGlowBehindDie() {
    // The glow belongs under the player's own die (seat 0): just before it among its siblings.
    Node* sceneRoot = GetNode().Parent();
    Node* die = sceneRoot ? sceneRoot->Find("Panels/0/dice") : nullptr;
    if (!diceGlowEffect || !die || !die->Parent()) return;
    Node& panel = *die->Parent();
    // The die and the siblings after it are listed before anything moves, since moving them
    // changes the indexes. Sending them to the end in the listed order keeps that order and puts
    // the glow in front of them: with frame, die, badge, the die and then the badge go last,
    // leaving frame, glow, die, badge.
    std::vector<Node*> after;
    for (size_t i = die->SiblingIndex(); i < panel.ChildCount(); ++i) after.push_back(panel.Child(i));
    diceGlowEffect->SetParent(panel);
    diceGlowEffect->position = die->position;
    for (Node* sibling : after) sibling->SetAsLastSibling();
}

void InGameUiManager::Start() {
    BindOverlay();
    MoveGlowBehindDie();
    ToggleDiceGlowEffect(false);
    const GameMode mode = CurrentMode();
    // The board cover is up at the start in every mode but the private room's. It stays until
    // WaitAndDestroyGameHidePanel removes it.
    if (gameHidePanel) gameHidePanel->SetActive(mode != GameMode::PlAY_WITH_FRIENDS);
    const bool resumed = GlobalGameManager::instance && GlobalGameManager::instance->isPreviousMatchTableFound;
    // A match picked up again already has its players, so neither the search nor the private-room
    // screen is opened.
    if (!resumed) {
        if (mode == GameMode::ONLINE) ShowScreen(InGameScreens::SearchingScreen);
        else if (mode == GameMode::PlAY_WITH_FRIENDS) ShowScreen(InGameScreens::PlayWithFriends);
    }
    ToggleLeaveRoomButton(false);
}

// Messages lie above the ordinary screens and loading lies above messages. Kinds not named here
// share Layer1, so Settings and Chat, for example, compete for the same layer.
ScreenLayers InGameUiManager::GetScreenLayer(InGameScreens kind) {
    switch (kind) {
        case InGameScreens::Message: return ScreenLayers::Layer3;
        case InGameScreens::LoadingScreen: return ScreenLayers::Layer4;
        default: return ScreenLayers::Layer1;
    }
}

void InGameUiManager::ToggleLeaveRoomButton(bool show) {
    if (leaveRoomButton) leaveRoomButton->SetActive(show);
}

void InGameUiManager::ToggleDiceGlowEffect(bool show) {
    if (diceGlowEffect) diceGlowEffect->SetActive(show);
}

// Only the first child of each layer counts, and Layer4 is not looked at, so a loading screen does
// not block tokens by this rule. An open Settings screen lets taps through, while Chat or a
// message stops them.
bool InGameUiManager::CanClickOnToken() const {
    for (ScreenLayers layer : {ScreenLayers::Layer1, ScreenLayers::Layer2, ScreenLayers::Layer3}) {
        Node* container = GetLayer(layer);
        if (!container || container->ChildCount() == 0) continue;
        InGameScreens kind{};
        if (ScreenScript::IsInGameScreen(*container->Child(0), &kind) && kind != InGameScreens::Settings) return false;
    }
    return true;
}

// Several requests may wait at once and the earliest to run wins: after requests for 3 s and 1 s
// made together, the cover goes at 1 s and the other finds a null pointer.
void InGameUiManager::WaitAndDestroyGameHidePanel(float seconds) {
    if (!gameHidePanel) return;
    Invoke(
        [this] {
            if (!gameHidePanel) return;  // an earlier request took it
            gameHidePanel->Destroy();
            gameHidePanel = nullptr;
        },
        seconds);
}

bool InGameUiManager::IsGameHidePanelShown() const { return gameHidePanel && gameHidePanel->ActiveInHierarchy(); }

void InGameUiManager::OnClickOnButton(const std::string& eventName) {
    // The click sounds even when the lock then swallows the tap.
    if (SoundManager::instance) SoundManager::instance->PlaySound(Sounds::Click);
    if (isButtonLock) return;
    ToggleButtonLock(true);
    // The two ways out differ: "Yes" here leads to the winner screen, whereas "back" leads through
    // AskToLeave to LeaveMatch and the main menu.
    if (eventName == "leaveRoom") {
        ShowMessage(
            std::string(LEAVE_ROOM_MESSAGE),
            [] {
                if (InGameManager::instance) InGameManager::instance->ShowWinnerScreen();
            },
            [] {}, "Yes", "No");
    } else if (eventName == "back") {
        AskToLeave();
    } else if (eventName == "settings") {
        ShowScreen(InGameScreens::Settings);
    }
}

// Looks at every child of every layer, unlike CanClickOnToken. Screens already being destroyed do
// not count, so a press right after closing one is treated as a press on the board.
bool InGameUiManager::IsBoardOnTop() const {
    for (Node* container : GetLayers()) {
        if (!container) continue;
        for (const auto& child : container->Children())
            if (!child->IsDestroying() && ScreenScript::IsInGameScreen(*child, nullptr)) return false;
    }
    return true;
}

void InGameUiManager::AskToLeave() {
    // Without a session there are no match details; ExitQuestion accepts null and then returns the
    // bare question.
    const MatchDetails* match = GlobalGameManager::instance ? &GlobalGameManager::instance->GetMatchDetails() : nullptr;
    ShowMessage(ExitQuestion(match), [] { LeaveMatch(); }, [] {}, "Yes", "No");
}

std::string InGameUiManager::ExitQuestion(const MatchDetails* match) {
    std::string text(EXIT_MESSAGE);
    if (!match || match->gameMode == GameMode::OFFLINE) return text;
    const std::string& fee = match->entryAmount;
    // "0", "0.00" or nothing: a free table costs nothing to leave.
    if (fee.find_first_of("123456789") == std::string::npos) return text;
    // A fee of "50" adds the line "You will lose your entry fee of 50." The amount is shown as the
    // text it arrived as, with no rounding or currency sign.
    return text + "\nYou will lose your entry fee of " + fee + ".";
}

// Static, so it works without a manager. The match driver comes first; without it the session
// loads the main menu directly, and with neither the app is asked to quit.
void InGameUiManager::LeaveMatch() {
    if (InGameManager::instance) InGameManager::instance->LoadMainMenu();
    else if (GlobalGameManager::instance) GlobalGameManager::instance->LoadScene(GameScenes::MainMenu);
    else if (Host::instance) Host::instance->RequestQuit();
}

std::string_view InGameUiManager::ScreenTitle(InGameScreens kind) {
    switch (kind) {
        case InGameScreens::SocketMessage: return "Connection";
        case InGameScreens::SearchingScreen: return "Finding Players";
        case InGameScreens::LoadingScreen: return "Loading";
        case InGameScreens::WinnerScreen: return "Result";
        case InGameScreens::MagicDice: return "Magic Dice";
        case InGameScreens::Message: return "Message";
        case InGameScreens::Gift: return "Send a Gift";
        case InGameScreens::Chat: return "Chat";
        case InGameScreens::Store: return "Store";
        case InGameScreens::PlayWithFriends: return "Private Room";
        case InGameScreens::Settings: return "Settings";
    }
    // Reached only by a value outside the enum; with no default case, a compiler can warn when a
    // new kind lacks a title.
    return "";
}

}  // namespace zentari
