#include "screens/InGameUiManager.h"

#include <utility>

#include "match/InGameManager.h"
#include "match/SoundManager.h"
#include "match/WinningScreenManager.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Templates.h"
#include "screens/BackButtonHandller.h"
#include "screens/InGamePlainScreen.h"
#include "screens/MessageScript.h"
#include "screens/ScreenScript.h"
#include "screens/SettingsManager.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"

namespace zentari {

namespace {
constexpr const char* kTag = "InGameUiManager";

constexpr std::array<const char*, SCREEN_LAYER_COUNT> kLayerNames = {"Layer1", "Layer2", "Layer3", "Layer4"};

size_t Index(InGameScreens kind) { return static_cast<size_t>(kind); }

bool IsKind(const Node& node, InGameScreens kind) {
    InGameScreens found{};
    return ScreenScript::IsInGameScreen(node, &found) && found == kind;
}

Templates* TemplatesOrNull() {
    if (Templates::instance) return Templates::instance;
    return Host::instance ? &Host::instance->GetTemplates() : nullptr;
}

GameMode CurrentMode() {
    if (InGameManager::instance) return InGameManager::instance->Match().gameMode;
    if (GlobalGameManager::instance) return GlobalGameManager::instance->GetMatchDetails().gameMode;
    return GameMode::OFFLINE;
}

InGameUiManager::Binder PlainScreen(InGameScreens kind) {
    return [kind](Node& screen, const InGameUiManager::ScreenValues&) { screen.AddComponent<InGamePlainScreen>(kind); };
}
}  // namespace

InGameUiManager* InGameUiManager::instance = nullptr;

InGameUiManager::InGameUiManager() {
    instance = this;
    const std::string plain(PLAIN_TEMPLATE);
    for (int i = 0; i < IN_GAME_SCREEN_COUNT; ++i) {
        const auto kind = static_cast<InGameScreens>(i);
        screens[static_cast<size_t>(i)] = {plain, PlainScreen(kind)};
    }
    screens[Index(InGameScreens::SocketMessage)] = {"screen_socket_message", [](Node& screen, const ScreenValues& v) {
                                                        if (Node* text = screen.Find("Panel/Text"); text && text->text)
                                                            text->text->content = v.text;
                                                    }};
    screens[Index(InGameScreens::LoadingScreen)] = {"screen_loading", {}};
    screens[Index(InGameScreens::WinnerScreen)] = {"screen_winner", [](Node& screen, const ScreenValues&) {
                                                       screen.AddComponent<WinningScreenManager>();
                                                   }};
    screens[Index(InGameScreens::Message)] = {"popup_message", [](Node& screen, const ScreenValues& v) {
                                                  auto& popup = screen.AddComponent<MessageScript>();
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
}

InGameUiManager::~InGameUiManager() {
    if (instance == this) instance = nullptr;
}

void InGameUiManager::OnDestroy() {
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
    manager.BindOverlay();
    return &manager;
}

void InGameUiManager::SetScreenKind(InGameScreens kind, ScreenKind kindSetup) { screens[Index(kind)] = std::move(kindSetup); }

const InGameUiManager::ScreenKind& InGameUiManager::GetScreenKind(InGameScreens kind) const {
    return screens[Index(kind)];
}

void InGameUiManager::EnsureLayers() {
    if (!node()) return;
    for (size_t i = 0; i < kLayerNames.size(); ++i) {
        if (screenLayers[i]) continue;
        Node* layer = GetNode().Find(kLayerNames[i]);
        if (!layer) layer = &GetNode().CreateChild(kLayerNames[i]);
        if (!layer->layer) layer->layer = FIRST_SCREEN_DRAW_LAYER + static_cast<int>(i);
        screenLayers[i] = layer;
    }
}

void InGameUiManager::BindOverlay() {
    if (bound_ || !node()) return;
    bound_ = true;
    EnsureLayers();
    Node& root = GetNode();
    gameHidePanel = root.Find("GameHidePanel");
    leaveRoomButton = root.Find("LeaveRoom");
    diceGlowEffect = root.Find("DiceGlow");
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
    if (gameHidePanel) gameHidePanel->SetActive(mode != GameMode::PlAY_WITH_FRIENDS);
    const bool resumed = GlobalGameManager::instance && GlobalGameManager::instance->isPreviousMatchTableFound;
    if (!resumed) {
        if (mode == GameMode::ONLINE) ShowScreen(InGameScreens::SearchingScreen);
        else if (mode == GameMode::PlAY_WITH_FRIENDS) ShowScreen(InGameScreens::PlayWithFriends);
    }
    ToggleLeaveRoomButton(false);
}

void InGameUiManager::ShowScreen(InGameScreens kind, ScreenValues values) {
    ToggleButtonLock(true);
    const int answer = CheckLayerAvailability(kind);
    if (answer == 2) return;  // the open one was closed: a second show is a toggle
    if (answer == 1) {
        Invoke([this, kind, values = std::move(values)] { ShowScreen(kind, values); },
               GameConstant::NEXT_SCREEN_COME_DELAY);
        return;
    }
    CreateScreen(kind, values);
}

void InGameUiManager::CreateScreen(InGameScreens kind, const ScreenValues& values) {
    Node* layer = GetLayer(GetScreenLayer(kind));
    Templates* templates = TemplatesOrNull();
    if (!layer || !templates) {
        LogError(kTag, "no layer or templates for screen ", static_cast<int>(kind));
        return;
    }
    const ScreenKind& setup = screens[Index(kind)];
    TemplateResult made = templates->Instantiate(setup.templateName, *layer);
    if (!made) {
        LogError(kTag, made.error);
        return;
    }
    auto& script = made.node->AddComponent<ScreenScript>(kind);
    if (setup.bind) setup.bind(*made.node, values);
    script.ToggleScreen(true);
}

void InGameUiManager::ShowMessage(const std::string& text, Action okAction, const std::string& buttonText) {
    MessageValues m;
    m.isSingleButton = true;
    m.text = text;
    m.yesAction = std::move(okAction);
    m.yesText = buttonText;
    ShowScreen(InGameScreens::Message, ScreenValues{std::move(m), {}});
}

void InGameUiManager::ShowMessage(const std::string& text, Action yesAction, Action noAction,
                                  const std::string& yesText, const std::string& noText) {
    MessageValues m;
    m.isSingleButton = false;
    m.text = text;
    m.yesAction = std::move(yesAction);
    m.noAction = std::move(noAction);
    m.yesText = yesText;
    m.noText = noText;
    ShowScreen(InGameScreens::Message, ScreenValues{std::move(m), {}});
}

int InGameUiManager::CheckLayerAvailability(InGameScreens kind) {
    Node* layer = GetLayer(GetScreenLayer(kind));
    if (!layer) return 0;
    int answer = 0;
    // Copy first: closing may touch the child list only at the end of the frame, but stay safe.
    std::vector<Node*> children;
    for (const auto& child : layer->Children()) children.push_back(child.get());
    for (Node* child : children) {
        auto* script = child->GetComponent<ScreenScript>();
        if (!script) continue;  // chat bubbles and flying gifts are not screens
        if (IsKind(*child, kind)) answer = 2;
        else if (answer == 0) answer = 1;
        script->ToggleScreen(false);
    }
    return answer;
}

void InGameUiManager::DestroyOldScreen(InGameScreens kind) {
    Node* layer = GetLayer(GetScreenLayer(kind));
    if (!layer) return;
    for (const auto& child : layer->Children())
        if (IsKind(*child, kind)) child->GetComponent<ScreenScript>()->ToggleScreen(false);
}

void InGameUiManager::DestroyAllScreen() {
    for (Node* layer : screenLayers) {
        if (!layer) continue;
        for (const auto& child : layer->Children())
            if (auto* script = child->GetComponent<ScreenScript>()) script->ToggleScreen(false);
    }
}

bool InGameUiManager::IsScreenActive(InGameScreens kind) const { return GetScreen(kind) != nullptr; }

Node* InGameUiManager::GetScreen(InGameScreens kind) const {
    Node* layer = GetLayer(GetScreenLayer(kind));
    if (!layer) return nullptr;
    for (const auto& child : layer->Children())
        if (IsKind(*child, kind)) return child.get();
    return nullptr;
}

InGameScreens InGameUiManager::GetDestroyableScreen() const {
    for (size_t i = screenLayers.size(); i-- > 0;) {
        if (!screenLayers[i]) continue;
        for (const auto& child : screenLayers[i]->Children()) {
            InGameScreens kind{};
            if (ScreenScript::IsInGameScreen(*child, &kind)) return kind;
        }
    }
    return InGameScreens::LoadingScreen;
}

ScreenLayers InGameUiManager::GetScreenLayer(InGameScreens kind) {
    switch (kind) {
        case InGameScreens::Message: return ScreenLayers::Layer3;
        case InGameScreens::LoadingScreen: return ScreenLayers::Layer4;
        default: return ScreenLayers::Layer1;
    }
}

Node* InGameUiManager::GetLayer(ScreenLayers layer) const {
    const auto i = static_cast<size_t>(layer);
    return i < screenLayers.size() ? screenLayers[i] : nullptr;
}

void InGameUiManager::ToggleButtonLock(bool lock) {
    unlock_.Cancel();
    isButtonLock = lock;
    if (lock) unlock_ = Invoke([this] { isButtonLock = false; }, BUTTON_LOCK_TIME);
}

void InGameUiManager::ToggleLeaveRoomButton(bool show) {
    if (leaveRoomButton) leaveRoomButton->SetActive(show);
}

void InGameUiManager::ToggleDiceGlowEffect(bool show) {
    if (diceGlowEffect) diceGlowEffect->SetActive(show);
}

bool InGameUiManager::CanClickOnToken() const {
    for (ScreenLayers layer : {ScreenLayers::Layer1, ScreenLayers::Layer2, ScreenLayers::Layer3}) {
        Node* container = GetLayer(layer);
        if (!container || container->ChildCount() == 0) continue;
        InGameScreens kind{};
        if (ScreenScript::IsInGameScreen(*container->Child(0), &kind) && kind != InGameScreens::Settings) return false;
    }
    return true;
}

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
    if (SoundManager::instance) SoundManager::instance->PlaySound(Sounds::Click);
    if (isButtonLock) return;
    ToggleButtonLock(true);
    if (eventName == "leaveRoom") {
        ShowMessage(
            std::string(LEAVE_ROOM_MESSAGE),
            [] {
                if (InGameManager::instance) InGameManager::instance->ShowWinnerScreen();
            },
            [] {}, "Yes", "No");
    } else if (eventName == "back") {
        const MatchDetails* match = GlobalGameManager::instance ? &GlobalGameManager::instance->GetMatchDetails() : nullptr;
        ShowMessage(ExitQuestion(match), [] { LeaveMatch(); }, [] {}, "Yes", "No");
    } else if (eventName == "settings") {
        ShowScreen(InGameScreens::Settings);
    }
}

std::string InGameUiManager::ExitQuestion(const MatchDetails* match) {
    std::string text(EXIT_MESSAGE);
    if (!match || match->gameMode == GameMode::OFFLINE) return text;
    const std::string& fee = match->entryAmount;
    // "0", "0.00" or nothing: a free table costs nothing to leave.
    if (fee.find_first_of("123456789") == std::string::npos) return text;
    return text + "\nYou will lose your entry fee of " + fee + ".";
}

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
    return "";
}

}  // namespace zentari
