/*
 * Fills the result screen when a match is over and counts the result in the player's progress.
 * Start does its work once: it binds the nodes, has ShowPlayersDetails fill them, and then stops
 * the match. ShowPlayersDetails decides between win and loss from the head of the winners list,
 * raises the matching counter, sets the shared texts and pictures and goes on to the online or the
 * offline panel. The counter goes up before the online panel reads it, so the totals shown include
 * this match.
 */
#include "match/WinningScreenManager.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "match/InGameManager.h"
#include "match/PlayerScript.h"
#include "match/SoundManager.h"
#include "device/AnalyticsIntegration.h"
#include "platform/Node.h"
#include "screens/InGameUiManager.h"
#include "session/GlobalGameManager.h"
#include "session/MatchDetails.h"

namespace zentari {

namespace {

// Ignores a node the layout does not have, and gives a node without a text part a new one.
void SetText(Node* node, const std::string& text) {
    if (!node) return;
    if (!node->text) node->text.emplace();
    node->text->content = text;
}

void SetActive(Node* node, bool on) {
    if (node) node->SetActive(on);
}

// A copy: the screen only reads it, and the driver may go while the screen is filled.
MatchDetails CurrentMatch() {
    if (InGameManager::instance) return InGameManager::instance->Match();
    if (GlobalGameManager::instance) return GlobalGameManager::instance->GetMatchDetails();
    return {};
}

std::string LocalUserId() {
    return GlobalGameManager::instance ? GlobalGameManager::instance->GetPlayerPersonalDetails().userId : std::string();
}

// The finisher's record: the seat's when the match driver has it, else the match's list.
const PlayerDetails* FindParticipant(const MatchDetails& match, const std::string& userId) {
    // With a live driver its answer is final: an unknown seat gives null, and the list is searched
    // only when there is no driver.
    if (InGameManager::instance) {
        PlayerScript* seat = InGameManager::instance->GetPlayerObject(userId);
        return seat ? &seat->GetPlayerData() : nullptr;
    }
    // The result points into the caller's match and must not outlive it.
    for (const PlayerDetails& p : match.playerDetails)
        if (p.userId == userId) return &p;
    return nullptr;
}

void LogResult(const std::string& event, const std::string& parameter, bool isWin, bool withSource) {
    AnalyticsIntegration* analytics = AnalyticsIntegration::SharedInstance();
    if (!analytics) return;
    analytics->LogEvent(event, parameter, "", "", "", "", "", isWin ? "win" : "lose", "", "", "",
                        withSource ? "source" : "");
}

}  // namespace

// Only first place wins, so second of four is a loss, and so is an empty winners list.
bool WinningScreenManager::IsLocalPlayerWinner(const MatchDetails& match, const std::string& userId) {
    return !match.winnersList.empty() && match.winnersList.front() == userId;
}

MatchCounters WinningScreenManager::CounterFor(bool isWin, bool isQuickMode) {
    if (isWin) return isQuickMode ? MatchCounters::QuickWin : MatchCounters::ClassicWin;
    return isQuickMode ? MatchCounters::QuickLose : MatchCounters::ClassicLose;
}

void WinningScreenManager::Bind() {
    Node& root = GetNode();
    headingText = root.Find("Panel/Heading");
    messageText = root.Find("Panel/Message");
    onlineModeScreen = root.Find("Panel/OnlineMode");
    offlineModeScreen = root.Find("Panel/OfflineMode");
    // Bind can run more than once, and without this the rows would be listed twice.
    playersRecord.clear();
    if (Node* rows = root.Find("Panel/OfflineMode/Rows"))
        for (const auto& row : rows->Children()) playersRecord.push_back(row.get());
    for (const char* path : {"Panel/Home", "Panel/Back"}) {
        Node* control = root.Find(path);
        if (!control || !control->button) continue;
        // The listener keeps a bare pointer to this component, so it must not be called after the
        // component is gone.
        control->button->listener = [this](const std::string& eventName) { OnClickOnButton(eventName); };
    }
}

void WinningScreenManager::Start() {
    // A second Start would count the same match again.
    if (opened_ || !node()) return;
    opened_ = true;
    Bind();
    ShowPlayersDetails();
    // Stopped last, because filling the screen still reads the match and its seats from the
    // manager.
    if (InGameManager::instance) InGameManager::instance->StopGame();
}

void WinningScreenManager::ShowPlayersDetails() {
    if (!node()) return;
    // Both texts missing is taken as not bound yet, which lets this method be called without
    // Start.
    if (!headingText && !messageText) Bind();
    const MatchDetails match = CurrentMatch();
    const bool isWin = IsLocalPlayerWinner(match, LocalUserId());
    GlobalGameManager* session = GlobalGameManager::instance;
    // Count gives access to the stored counter itself, so each call of this method adds one more
    // result.
    if (session) ++session->GetPlayerProgressData().Count(match.gameMode, CounterFor(isWin, match.isQuickMode));

    SetText(messageText, isWin ? "You win" : "You Lose");
    SetText(headingText, isWin ? "WIN" : "LOSE");
    if (Node* ribbon = GetNode().Find("Panel/Ribbon"); ribbon && ribbon->picture)
        ribbon->picture->path = isWin ? "art/Result/RibbonWin.png" : "art/Result/RibbonLose.png";
    SetActive(GetNode().Find("Panel/Rays"), isWin);

    // Every mode other than OFFLINE uses the online panel, games with friends included.
    if (match.gameMode != GameMode::OFFLINE) ShowOnline(match, isWin);
    else ShowOffline(match, isWin);

    if (session) session->SetPlayerProgressData(std::nullopt, true);
}

void WinningScreenManager::ShowOnline(const MatchDetails& match, bool isWin) {
    SetActive(onlineModeScreen, true);
    SetActive(offlineModeScreen, false);
    if (!onlineModeScreen) return;
    SetActive(onlineModeScreen->Find("Profile/Crwon"), isWin);
    // A win shows the winnings and a loss the entry amount: with 100 to win and 50 to enter, the
    // text is +100 or -50.
    SetText(onlineModeScreen->Find("Profile/Coins"), isWin ? "+" + match.winnigAmount : "-" + match.entryAmount);

    int wins = 0, losses = 0;
    if (GlobalGameManager* session = GlobalGameManager::instance) {
        const PlayerProgressData& progress = session->GetPlayerProgressData();
        // Wins and losses come from the pair of counters for this game mode and for quick or
        // classic play, so other kinds of match do not mix in.
        wins = progress.Count(match.gameMode, match.isQuickMode ? MatchCounters::QuickWin : MatchCounters::ClassicWin);
        losses = progress.Count(match.gameMode, match.isQuickMode ? MatchCounters::QuickLose : MatchCounters::ClassicLose);
        // Without a loaded profile image the layout's own picture stays.
        if (Node* photo = onlineModeScreen->Find("Profile/Mask/Photo"); photo && session->userProfileSprite.image) {
            if (!photo->picture) photo->picture.emplace();
            photo->picture->image = session->userProfileSprite.image;
        }
        SetText(onlineModeScreen->Find("Profile/Name"), session->GetPlayerPersonalDetails().userName);
    }
    SetText(onlineModeScreen->Find("Wins/Text"), std::to_string(wins));
    SetText(onlineModeScreen->Find("Lose/Text"), std::to_string(losses));

    // Offline matches do not come here, so whatever is not ONLINE is logged as a game with
    // friends.
    if (match.gameMode == GameMode::ONLINE) LogResult("Online_Multiplayer", "OnlineMultiplayer_End", isWin, true);
    else LogResult("Play_With_Friends", "PlayWithFriends_End", isWin, true);
}

void WinningScreenManager::ShowOffline(const MatchDetails& match, bool isWin) {
    SetActive(offlineModeScreen, true);
    SetActive(onlineModeScreen, false);
    LogResult("PracticeMode", "PracticeModeEnd", isWin, false);
    // Row i shows the finisher at place i. With four rows and two winners, rows 0 and 1 are filled
    // and rows 2 and 3 hidden; a finisher without a record hides its row too.
    for (size_t i = 0; i < playersRecord.size(); ++i) {
        Node* row = playersRecord[i];
        const PlayerDetails* finisher =
            i < match.winnersList.size() ? FindParticipant(match, match.winnersList[i]) : nullptr;
        row->SetActive(finisher != nullptr);
        if (!finisher) continue;
        SetText(row->Find("Name"), finisher->userName);
        if (Node* photo = row->Find("Photo"); photo && finisher->profileImage) {
            if (!photo->picture) photo->picture.emplace();
            photo->picture->image = finisher->profileImage;
        }
    }
}

void WinningScreenManager::OnClickOnButton(const std::string& eventName) {
    if (SoundManager::instance) SoundManager::instance->PlaySound(Sounds::Click);
    if (InGameUiManager* manager = InGameUiManager::instance) {
        // The first press takes the lock, so a second press while the match is being left makes
        // the click sound and does nothing more.
        if (manager->ISButtonLock()) return;
        manager->ToggleButtonLock(true);
    }
    if (eventName == "back" || eventName == "home") InGameUiManager::LeaveMatch();
}

}  // namespace zentari
