/*
 * Shows the waiting screen while the seats of an online or private match fill up. Start takes its
 * own copy of the match details, picks the layout for two to four seats and puts the local player
 * in slot 0. Server answers then refill playersDetailsInMatch, from which ShowOpponents draws
 * slots 1 and up. A timer refreshes the online count every second, and in a private match a second
 * one closes the screen once the socket reports a running game.
 */
#include "online/SearchingScreenManager.h"

#include <algorithm>

#include "match/InGameManager.h"
#include "match/MatchUi.h"
#include "online/OnlineMatchHandlers.h"
#include "online/ServerEventData.h"
#include "online/SocketController.h"
#include "platform/Node.h"
#include "screens/InGameUiManager.h"
#include "session/SpriteHandle.h"
#include "screens/ScreenScript.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"

namespace zentari {

SearchingScreenManager* SearchingScreenManager::instance = nullptr;

namespace {

// A node without a text part gets one, and a null node is skipped, so callers can pass the result
// of a lookup unchecked.
void SetText(Node* node, const std::string& text) {
    if (!node) return;
    if (!node->text) node->text.emplace();
    node->text->content = text;
}

// An empty sprite leaves the present picture alone. Otherwise the image is assigned even when
// null, which clears an earlier one before the art path is set.
void SetPicture(Node* node, const SpriteHandle& sprite) {
    if (!node || sprite.Empty()) return;
    if (!node->picture) node->picture.emplace();
    node->picture->image = sprite.image;
    if (!sprite.image) node->picture->path = SpriteHandle::AvatarArtPath(sprite.resourcePath);
}

std::string LocalUserId() {
    return GlobalGameManager::instance ? GlobalGameManager::instance->GetPlayerPersonalDetails().userId : std::string();
}

}  // namespace

SearchingScreenManager::SearchingScreenManager() { instance = this; }

SearchingScreenManager::~SearchingScreenManager() {
    // A newer screen may have registered itself before this one is destroyed, and its entry must
    // stay.
    if (instance == this) instance = nullptr;
}

// Counts outside the range use the nearest layout: 2 gives 0, 4 gives 2, while 0 gives 0 and 7
// gives 2.
int SearchingScreenManager::LayoutIndex(int numberOfPlayers) { return std::clamp(numberOfPlayers, 2, 4) - 2; }

void SearchingScreenManager::Bind() {
    // Does its work once, and only when a node is attached; a call without one leaves bound_
    // false, so a later call can still bind.
    if (bound_ || !node()) return;
    bound_ = true;
    Node& root = GetNode();
    remainingTime = root.Find("Panel/RemainingTime");
    messageField = root.Find("Panel/Message");
    onlinePlayersText = root.Find("Panel/OnlinePlayers");
    for (int i = 0; i < 3; ++i)
        searchingPlayerTransform[static_cast<size_t>(i)] = root.Find("Panel/Layouts/" + std::to_string(i + 2));
    if (Node* back = root.Find("Panel/Back"); back && back->button)
        back->button->listener = [this](const std::string&) { OnClickOnBackButton(); };
}

void SearchingScreenManager::Start() {
    Bind();
    SetText(onlinePlayersText, "");
    GlobalGameManager* session = GlobalGameManager::instance;
    if (session) matchDetails = session->GetMatchDetails();
    else if (InGameManager::instance) matchDetails = InGameManager::instance->Match();
    const int seats = std::clamp(matchDetails.numberOfPlayers, 2, 4);
    // Fresh entries have an empty user id, which ShowOpponents takes as a free seat.
    playersDetailsInMatch.assign(static_cast<size_t>(seats), PlayerDetails{});

    for (Node* layout : searchingPlayerTransform)
        if (layout) layout->SetActive(false);
    // Must be set before ShowOpponents and the slot texts below, since SlotPart finds nothing
    // without a current layout.
    currentTransform = searchingPlayerTransform[static_cast<size_t>(LayoutIndex(seats))];
    if (currentTransform) currentTransform->SetActive(true);
    ShowOpponents();
    // Slot 0 belongs to the local player. ShowOpponents starts at slot 1 and so does not overwrite
    // it.
    SetText(SlotPart(0, "Name"), session ? session->GetPlayerPersonalDetails().userName : std::string());
    if (Node* loading = SlotPart(0, "Loading")) loading->SetActive(false);
    if (session) SetPicture(SlotPart(0, "Mask/Photo"), session->userProfileSprite);

    ShowMessage(matchDetails.gameMode == GameMode::ONLINE ? CONNECTING_TEXT : WAITING_TEXT);
    SetText(remainingTime, CountdownText(0));
    MatchUi::WaitAndDestroyGameHidePanel(1.0f);
    if (matchDetails.gameMode == GameMode::PlAY_WITH_FRIENDS)
        privateCheck_ = InvokeRepeating([this] { CheckPrivateMatchStarted(); }, 1.0, 1.0);
    onlineCount_ = InvokeRepeating([this] { UpdateOnlineCount(); }, 1.0, 1.0);
}

// Builds paths such as "2/Name" under the current layout. The result can be null, which SetText
// and SetPicture accept.
Node* SearchingScreenManager::SlotPart(int slot, const char* part) const {
    if (!currentTransform) return nullptr;
    return currentTransform->Find(std::to_string(slot) + "/" + part);
}

void SearchingScreenManager::OnServerResponseFound(const PlayerObjectData& data) {
    const size_t slots = playersDetailsInMatch.size();
    // Entries beyond the seats of this match are ignored, and seats beyond the entries keep what
    // they had.
    for (size_t i = 0; i < data.entries.size() && i < slots; ++i) {
        // Starting from an empty record drops the picture of whoever held this seat before.
        PlayerDetails seated;
        seated.userId = data.entries[i].userId;
        seated.userName = data.entries[i].userName;
        playersDetailsInMatch[i] = std::move(seated);
        if (OnlineMatchHandlers::instance) OnlineMatchHandlers::instance->DownloadUserProfile(data.entries[i].userId);
    }
    ShowOpponents();
}

void SearchingScreenManager::ShowOpponents() {
    const std::string me = LocalUserId();
    // The slot number advances only for a seated opponent, so opponents close up whatever their
    // seat. With seats me, A, free, B, A takes slot 1, the free seat marks slot 2 as searching,
    // and B then overwrites slot 2.
    int n = 1;
    for (const PlayerDetails& p : playersDetailsInMatch) {
        if (p.userId.empty()) {
            // Only the first free slot after the seated opponents says so; later ones keep their look.
            SetText(SlotPart(n, "Name"), SEARCHING_TEXT);
            if (Node* loading = SlotPart(n, "Loading")) loading->SetActive(true);
            continue;
        }
        if (p.userId == me) continue;
        SetText(SlotPart(n, "Name"), p.userName);
        if (Node* loading = SlotPart(n, "Loading")) loading->SetActive(false);
        if (p.profileImage) {
            SetPicture(SlotPart(n, "Mask/Photo"), SpriteHandle::Picture(p.profileImage, ""));
        } else {
            // The opponent's own picture once it is here; the default one until then (or when it
            // cannot be had), never the picture of whoever sat in this slot before.
            SetPicture(SlotPart(n, "Mask/Photo"),
                       OnlineMatchHandlers::instance
                           ? OnlineMatchHandlers::instance->GetOpponentSprite(p.userId)
                           : SpriteHandle::Resource(std::string(GameConstant::DEFAULT_PROFILE_PICTURE)));
        }
        ++n;
    }
}

void SearchingScreenManager::ShowMessage(const std::string& text) { SetText(messageField, text); }

std::string SearchingScreenManager::CountdownText(double seconds) {
    // Whole seconds, as minutes and two-digit seconds: 299 reads "4:59", 7 reads "0:07".
    const long long whole = seconds > 0 && seconds < 1e9 ? static_cast<long long>(seconds) : 0;
    const long long rest = whole % 60;
    return std::to_string(whole / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

void SearchingScreenManager::ShowRemainingTime(double seconds) { SetText(remainingTime, CountdownText(seconds)); }

void SearchingScreenManager::UpdateOnlineCount() {
    GlobalGameManager* session = GlobalGameManager::instance;
    // Without a session the count shown is 1; private matches have a count of their own.
    const int count = !session ? 1
                      : matchDetails.gameMode == GameMode::PlAY_WITH_FRIENDS ? session->PRIVATE_TABLE_ONLINE_PLAYERS
                                                                             : session->ONLINE_PLAYERS;
    SetText(onlinePlayersText, ONLINE_PLAYERS_PREFIX + std::to_string(count));
}

void SearchingScreenManager::CheckPrivateMatchStarted() {
    if (!SocketController::instance || SocketController::instance->GetSocketState() != SocketState::Game_Running) return;
    // Stopped before the screen is closed, so that the closing happens once. Without a screen
    // manager the screen's own script hides it instead.
    privateCheck_.Cancel();
    if (InGameUiManager::instance) InGameUiManager::instance->DestroyOldScreen(InGameScreens::SearchingScreen);
    else if (auto* script = GetNode().GetComponent<ScreenScript>()) script->ToggleScreen(false);
}

void SearchingScreenManager::OnClickOnBackButton() {
    MatchUi::PlaySound(MatchSound::Click);
    InGameUiManager* manager = InGameUiManager::instance;
    // The click sounds even when the buttons are locked, but leaving the match is started only by
    // the click that takes the lock.
    if (!manager || manager->ISButtonLock()) return;
    manager->ToggleButtonLock(true);
    if (InGameManager::instance) InGameManager::instance->LoadMainMenu();
}

}  // namespace zentari
