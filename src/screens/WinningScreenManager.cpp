/*
 * Fills the result screen at the end of a match and sizes its panel to what is shown. Start binds
 * the nodes once and calls ShowPlayersDetails, which decides win or lose, raises the matching
 * counter, and fills either the online profile or the offline finisher rows. The dice tally and
 * the dice check follow, and LayOut comes after them because it needs to know which blocks are
 * visible and how tall they are. Seats, tally and verdict are read from the match driver, so the
 * game is stopped only after the screen is filled. Missing nodes are mostly skipped, so a template
 * may leave parts out.
 */
#include "screens/WinningScreenManager.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <utility>

#include "match/InGameManager.h"
#include "match/PlayerScript.h"
#include "match/SoundManager.h"
#include "device/AnalyticsIntegration.h"
#include "platform/Node.h"
#include "screens/InGameUiManager.h"
#include "screens/MenuHandller.h"
#include "session/GlobalGameManager.h"
#include "session/MatchDetails.h"

namespace zentari {

namespace {

// Accepts a null node, so callers can pass the result of Find directly. A node without a text gets
// one.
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
    // The running match comes first, then the session's record. With neither, the empty match has
    // no winners and so reads as lost.
    if (InGameManager::instance) return InGameManager::instance->Match();
    if (GlobalGameManager::instance) return GlobalGameManager::instance->GetMatchDetails();
    return {};
}

std::string LocalUserId() {
    return GlobalGameManager::instance ? GlobalGameManager::instance->GetPlayerPersonalDetails().userId : std::string();
}

// The finisher's record: the seat's when the match driver has it, else the match's list.
const PlayerDetails* FindParticipant(const MatchDetails& match, const std::string& userId) {
    // With a driver present its answer is final: a user without a seat gives null and the match's
    // list is not tried. The pointer refers into the seat or into match, so the caller must keep
    // match alive while using it.
    if (InGameManager::instance) {
        PlayerScript* seat = InGameManager::instance->GetPlayerObject(userId);
        return seat ? &seat->GetPlayerData() : nullptr;
    }
    for (const PlayerDetails& p : match.playerDetails)
        if (p.userId == userId) return &p;
    return nullptr;
}

// Seat colours of the tally bars, by BoardColors.
constexpr Color kSeatColors[4] = {
    {0.184f, 0.498f, 0.910f, 1}, {0.961f, 0.722f, 0.180f, 1}, {0.180f, 0.722f, 0.416f, 1}, {0.910f, 0.275f, 0.290f, 1}};
constexpr Color kInk{0.169f, 0.176f, 0.259f, 1};     // #2B2D42
constexpr Color kSlate{0.361f, 0.388f, 0.471f, 1};   // #5C6378
constexpr Color kSuccess{0.129f, 0.588f, 0.325f, 1};
constexpr Color kDanger{0.800f, 0.180f, 0.200f, 1};

// Panel geometry: the picture's top nine-slice margin holds the ribbon and the upper part of the
// coloured header, whose lower 60 of the 770 middle pixels stretch with the panel.
constexpr float kPanelWidth = 900;
constexpr float kSliceTop = 240, kSliceBottom = 90, kSliceMiddle = 770, kHeaderInMiddle = 60;
constexpr float kHeaderTop = 90;    // transparent strip above the header
constexpr float kMinPanel = 600;   // the header and Home alone
constexpr float kGap = 24;
constexpr float kOnlineBlock = 610;
constexpr float kRowPitch = 140;
constexpr float kTallyTitle = 52, kTallyRow = 76;
constexpr float kProofBlock = 130;
constexpr float kHomeBlock = 130, kBottomPad = 46;
// Tally columns: face k's bar at kFirstColumn + k * kColumnPitch.
constexpr float kFirstColumn = 40, kColumnPitch = 66, kBarWidth = 34, kBarMax = 40, kBarMin = 4;

// Measured down from the panel's top edge. At a height of 1100 the middle is at its drawn 770, so
// the header ends at 240 + 60 = 300; at the minimum of 600 the middle shrinks to 270 and the
// header ends at about 261.
float HeaderBottom(float panelHeight) {
    return kSliceTop + kHeaderInMiddle * (panelHeight - kSliceTop - kSliceBottom) / kSliceMiddle;
}

// Finds or creates, so filling the screen again reuses the nodes of the first time instead of
// adding a second set.
Node& Child(Node& parent, const std::string& name) {
    if (Node* found = parent.Find(name)) return *found;
    return parent.CreateChild(name);
}

void SetLabel(Node& node, const std::string& content, float fontSize, Color color, TextAlign align, bool bold) {
    if (!node.text) node.text.emplace();
    node.text->content = content;
    node.text->fontSize = fontSize;
    node.text->color = color;
    node.text->align = align;
    node.text->bold = bold;
}

// The arguments of LogEvent go by position, so the empty ones must stay to keep the result and the
// source in their places.
void LogResult(const std::string& event, const std::string& parameter, bool isWin, bool withSource) {
    AnalyticsIntegration* analytics = AnalyticsIntegration::SharedInstance();
    if (!analytics) return;
    analytics->LogEvent(event, parameter, "", "", "", "", "", isWin ? "win" : "lose", "", "", "",
                        withSource ? "source" : "");
}

}  // namespace

// Only the first finisher wins: with the list a, b the answer is true for a and false for b. An
// empty list gives no winner.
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
    // Emptied first, because ShowPlayersDetails may bind as well and the rows would otherwise be
    // listed twice. The pointers are borrowed; the node tree owns the rows.
    playersRecord.clear();
    if (Node* rows = root.Find("Panel/OfflineMode/Rows"))
        for (const auto& row : rows->Children()) playersRecord.push_back(row.get());
    for (const char* path : {"Panel/Home", "Panel/Back"}) {
        Node* control = root.Find(path);
        if (!control || !control->button) continue;
        control->button->listener = [this](const std::string& eventName) { OnClickOnButton(eventName); };
    }
}

void WinningScreenManager::Start() {
    // A second Start must not pass, as ShowPlayersDetails raises the win or lose counter on each
    // call.
    if (opened_ || !node()) return;
    opened_ = true;
    Bind();
    ShowPlayersDetails();
    // Comes after the filling, which still reads the driver's seats, tally and verdict.
    if (InGameManager::instance) InGameManager::instance->StopGame();
}

void WinningScreenManager::ShowPlayersDetails() {
    if (!node()) return;
    // Covers a call made before Start has bound the nodes.
    if (!headingText && !messageText) Bind();
    const MatchDetails match = CurrentMatch();
    const bool isWin = IsLocalPlayerWinner(match, LocalUserId());
    GlobalGameManager* session = GlobalGameManager::instance;
    // Raised before ShowOnline reads the counters, so the totals on the screen include this match.
    if (session) ++session->GetPlayerProgressData().Count(match.gameMode, CounterFor(isWin, match.isQuickMode));

    SetText(messageText, isWin ? "You win" : "You Lose");
    SetText(headingText, isWin ? "WIN" : "LOSE");
    if (Node* ribbon = GetNode().Find("Panel/Ribbon"); ribbon && ribbon->picture)
        ribbon->picture->path = isWin ? "art/Result/RibbonWin.png" : "art/Result/RibbonLose.png";
    SetActive(GetNode().Find("Panel/Rays"), isWin);

    const bool online = match.gameMode != GameMode::OFFLINE;
    if (online) ShowOnline(match, isWin);
    else ShowOffline(match, isWin);
    size_t rows = 0;
    // Counted after ShowOffline has switched the rows on or off. ActiveSelf asks for the row's own
    // flag. LayOut uses the number only for an offline match.
    for (Node* row : playersRecord) rows += row->ActiveSelf() ? 1 : 0;
    const bool tally = ShowDiceTally();
    // Counts the seats as ShowDiceTally does, skipping null ones, so the height reserved for the
    // block matches the rows made there.
    size_t seats = 0;
    if (tally && InGameManager::instance)
        for (PlayerScript* seat : InGameManager::instance->playersScript) seats += seat ? 1 : 0;
    // An offline match does not reach ShowDiceCheck, which is why the next line has to hide the
    // box itself.
    const bool proof = online && ShowDiceCheck();
    if (!online || !proof) SetActive(GetNode().Find("Panel/Proof"), false);
    LayOut(online, rows, seats, proof);

    // No new record is passed, since the counter was raised in place above.
    if (session) session->SetPlayerProgressData(std::nullopt, true);
}

void WinningScreenManager::ShowOnline(const MatchDetails& match, bool isWin) {
    SetActive(onlineModeScreen, true);
    SetActive(offlineModeScreen, false);
    if (!onlineModeScreen) return;
    SetActive(onlineModeScreen->Find("Profile/Crwon"), isWin);
    // A winner sees the prize and a loser the stake: an entry of "10" shows as "-10".
    SetText(onlineModeScreen->Find("Profile/Coins"), isWin ? "+" + match.winnigAmount : "-" + match.entryAmount);

    int wins = 0, losses = 0;
    if (GlobalGameManager* session = GlobalGameManager::instance) {
        const PlayerProgressData& progress = session->GetPlayerProgressData();
        wins = progress.Count(match.gameMode, match.isQuickMode ? MatchCounters::QuickWin : MatchCounters::ClassicWin);
        losses = progress.Count(match.gameMode, match.isQuickMode ? MatchCounters::QuickLose : MatchCounters::ClassicLose);
        if (Node* photo = onlineModeScreen->Find("Profile/Mask/Photo")) {
            if (!photo->picture) photo->picture.emplace();
            const SpriteHandle& sprite = session->userProfileSprite;
            // Assigned even when empty, so that no earlier image stays in front of the avatar art
            // chosen by path.
            photo->picture->image = sprite.image;
            if (!sprite.image) photo->picture->path = SpriteHandle::AvatarArtPath(sprite.resourcePath);
        }
        SetText(onlineModeScreen->Find("Profile/Name"), session->GetPlayerPersonalDetails().userName);
    }
    SetText(onlineModeScreen->Find("Wins/Text"), std::to_string(wins));
    SetText(onlineModeScreen->Find("Lose/Text"), std::to_string(losses));

    // Offline matches never get here, so every mode other than ONLINE is logged as a game with
    // friends.
    if (match.gameMode == GameMode::ONLINE) LogResult("Online_Multiplayer", "OnlineMultiplayer_End", isWin, true);
    else LogResult("Play_With_Friends", "PlayWithFriends_End", isWin, true);
}

void WinningScreenManager::ShowOffline(const MatchDetails& match, bool isWin) {
    SetActive(offlineModeScreen, true);
    SetActive(onlineModeScreen, false);
    LogResult("PracticeMode", "PracticeModeEnd", isWin, false);
    // Row i shows finisher i. With four rows and two finishers the last two are hidden; a finisher
    // whose record is not found hides its row too, and LayOut closes the gap.
    for (size_t i = 0; i < playersRecord.size(); ++i) {
        Node* row = playersRecord[i];
        const PlayerDetails* finisher =
            i < match.winnersList.size() ? FindParticipant(match, match.winnersList[i]) : nullptr;
        row->SetActive(finisher != nullptr);
        if (!finisher) continue;
        SetText(row->Find("Name"), finisher->userName);
        if (Node* photo = row->Find("Photo")) ShowSeatPhoto(*photo, *finisher);
    }
}

// Looks for the finisher's seat on the board first and falls back to the image in the player's
// record. If neither has one, the row's picture stays as it was.
void WinningScreenManager::ShowSeatPhoto(Node& photo, const PlayerDetails& finisher) {
    if (!photo.picture) photo.picture.emplace();
    // The picture the board showed for that seat, so a row and its seat look alike.
    if (InGameManager* manager = InGameManager::instance) {
        for (PlayerScript* seat : manager->playersScript) {
            if (!seat || seat->GetPlayerData().userId != finisher.userId || !seat->profileImage) continue;
            if (const auto& shown = seat->profileImage->picture) {
                // Image and path are taken together, as the seat's picture may be given by either.
                photo.picture->image = shown->image;
                photo.picture->path = shown->path;
                return;
            }
        }
    }
    if (finisher.profileImage) photo.picture->image = finisher.profileImage;
}

bool WinningScreenManager::ShowDiceTally() {
    Node* tally = GetNode().Find("Panel/Dice");
    InGameManager* manager = InGameManager::instance;
    SetActive(tally, manager != nullptr);
    if (!tally || !manager) return false;
    const DiceTally& counts = manager->diceTally;
    // At least 1, so that a match without rolls divides by 1 and draws every bar at its minimum
    // height.
    const int most = std::max(1, counts.Most());
    Node& rows = Child(*tally, "Rows");
    size_t j = 0;
    for (PlayerScript* seat : manager->playersScript) {
        if (!seat) continue;
        Node& row = Child(rows, std::to_string(j));
        // Positions are row centres, below the title: row 0 sits at -52 - 38 = -90 and row 1 at
        // -166.
        row.position = {0, -kTallyTitle - kTallyRow / 2 - kTallyRow * static_cast<float>(j)};
        row.size = {kPanelWidth - 140, kTallyRow};
        const PlayerDetails& player = seat->GetPlayerData();
        Node& name = Child(row, "Name");
        name.position = {-190, 0};
        name.size = {400, 56};
        SetLabel(name, player.userName, 32, kInk, TextAlign::Left, true);
        const DiceTally::Faces faces = counts.For(player.userId);
        // The mask keeps the index within the four colours, whatever value the seat carries.
        const Color tint = kSeatColors[static_cast<int>(seat->color) & 3];
        for (size_t k = 0; k < faces.size(); ++k) {
            const float x = kFirstColumn + kColumnPitch * static_cast<float>(k);
            // Scaled to the highest count of all the players, so bars can be compared between
            // rows. With a highest count of 8, a face rolled 4 times gets 4 + 36 * 4 / 8 = 22, one
            // rolled 8 times gets 40, and one never rolled keeps 4.
            const float height = kBarMin + (kBarMax - kBarMin) * static_cast<float>(faces[k]) / static_cast<float>(most);
            const float bottom = -kTallyRow / 2 + 12;
            // Bars and counts have separate parents because both name their children by the face's
            // index; under one parent Child would return the bar for the count.
            Node& bar = Child(Child(row, "Bars"), std::to_string(k));
            // Placed by its centre, so half the height is added to keep all bars on one base line:
            // the bottom is -38 + 12 = -26, and a bar 22 high is centred at -15.
            bar.position = {x, bottom + height / 2};
            bar.size = {kBarWidth, height};
            if (!bar.picture) bar.picture.emplace();
            bar.picture->path = "art/UI/Bar.png";
            // A face that was never rolled keeps its short bar, but faded.
            bar.picture->tint = faces[k] ? tint : Color{tint.r, tint.g, tint.b, 0.35f};
            bar.picture->raycastTarget = false;
            Node& count = Child(Child(row, "Counts"), std::to_string(k));
            count.position = {x, bottom + height + 15};
            count.size = {kColumnPitch, 28};
            SetLabel(count, std::to_string(faces[k]), 24, kSlate, TextAlign::Center, false);
        }
        // Counts only real seats, so an empty place in the list leaves no gap between the rows.
        ++j;
    }
    // Rows of seats no longer on the board (a reused screen) go.
    for (size_t extra = j; extra < rows.ChildCount(); ++extra) rows.Child(extra)->SetActive(false);
    return true;
}

bool WinningScreenManager::ShowDiceCheck() {
    Node* proof = GetNode().Find("Panel/Proof");
    InGameManager* match = InGameManager::instance;
    // The driver may have no verdict function set, so that is tested before the call; without one
    // a default verdict is used.
    const InGameManager::DiceVerdict verdict =
        match && match->online.diceVerdict ? match->online.diceVerdict() : InGameManager::DiceVerdict{};
    const bool verified = verdict.outcome == InGameManager::DiceVerdict::Outcome::Held;
    const bool failed = verdict.outcome == InGameManager::DiceVerdict::Outcome::Failed;
    // Only a definite outcome shows the box. Anything else hides it and returns false, so LayOut
    // reserves no room for it.
    SetActive(proof, verified || failed);
    if (!proof || !(verified || failed)) return false;
    Node& title = Child(*proof, "Title");
    Node& line = Child(*proof, "Line");
    if (verified) {
        SetLabel(title, DICE_VERIFIED_TEXT, 40, kSuccess, TextAlign::Center, true);
        SetLabel(line, DICE_VERIFIED_LINE, 28, kSlate, TextAlign::Center, false);
    } else {
        std::string why = verdict.failure;
        // Makes the reason start a sentence: "bad seed" becomes "Bad seed" and is followed by a
        // full stop. The cast to unsigned char is needed because toupper is not defined for
        // negative values.
        if (!why.empty()) why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
        SetLabel(title, DICE_FAILED_TEXT, 40, kDanger, TextAlign::Center, true);
        SetLabel(line, why + ". " + DICE_EVIDENCE_LINE, 28, kDanger, TextAlign::Center, false);
    }
    // Set after SetLabel, which makes sure the text exists and does not touch wrapping itself.
    line.text->wrap = true;
    return true;
}

// Stacks what is shown from the header down and sizes the panel to it.
void WinningScreenManager::LayOut(bool online, size_t rows, size_t tallyRows, bool proof) {
    Node* panel = GetNode().Find("Panel");
    if (!panel) return;
    // Listed from top to bottom; the order here is the order on the screen.
    std::vector<std::pair<Node*, float>> blocks;
    if (online) blocks.emplace_back(onlineModeScreen, kOnlineBlock);
    else if (rows > 0) blocks.emplace_back(offlineModeScreen, kRowPitch * static_cast<float>(rows));
    if (tallyRows > 0) blocks.emplace_back(panel->Find("Dice"), kTallyTitle + kTallyRow * static_cast<float>(tallyRows));
    if (proof) blocks.emplace_back(panel->Find("Proof"), kProofBlock);
    blocks.emplace_back(panel->Find("Home"), kHomeBlock);
    float content = 0;
    for (const auto& [node, height] : blocks) content += height;
    // One gap fewer than there are blocks. Home is always in the list, so the subtraction cannot
    // go below zero.
    content += kGap * static_cast<float>(blocks.size() - 1);
    // height = HeaderBottom(height) + kGap + content + kBottomPad, solved for height.
    const float fixed = kSliceTop - kHeaderInMiddle * (kSliceTop + kSliceBottom) / kSliceMiddle + kGap + content + kBottomPad;
    // The header stretches with the panel, so the height depends on itself and is solved for. Two
    // offline rows, two tally rows and Home take 280 + 204 + 130 plus two gaps of 24, which is
    // 662; fixed is then about 946.3 and the height about 1026.3. Home alone would need about 449
    // and is raised to 600.
    const float height = std::max(kMinPanel, fixed / (1 - kHeaderInMiddle / kSliceMiddle));
    panel->size = {kPanelWidth, height};
    // Positions count from the panel's centre with y upwards, so the top edge is half the height.
    const float top = height / 2;
    const float headerBottom = HeaderBottom(height);
    for (const char* part : {"Ribbon", "Rays"})
        if (Node* n = panel->Find(part)) n->position = {0, top - 40};
    if (Node* heading = panel->Find("Heading")) heading->position = {0, top - 25};
    // Centred between the header's top and bottom edges, then 10 lower.
    if (messageText) messageText->position = {0, top - (kHeaderTop + headerBottom) / 2 - 10};

    float y = top - headerBottom - kGap;
    for (const auto& [node, blockHeight] : blocks) {
        // A missing node still uses up its space, because its height was already counted into the
        // panel.
        if (!node) {
            y -= blockHeight + kGap;
            continue;
        }
        // Home is placed by its centre and the other blocks by their top edge. In the example
        // above y reaches about -337 here, so Home is centred at -402 and ends 46 above the
        // panel's bottom edge, which is kBottomPad.
        if (node == panel->Find("Home")) node->position = {0, y - blockHeight / 2};
        else node->position = {0, y};
        y -= blockHeight + kGap;
    }
    // Parts inside the blocks, from each block's top.
    if (onlineModeScreen) {
        if (Node* n = onlineModeScreen->Find("Profile")) n->position = {0, -150};
        // The counters' cards sit clear below the prize line.
        if (Node* n = onlineModeScreen->Find("Wins")) n->position = {-200, -530};
        if (Node* n = onlineModeScreen->Find("Lose")) n->position = {200, -530};
    }
    if (offlineModeScreen) {
        if (Node* list = offlineModeScreen->Find("Rows")) list->position = {0, 0};
        // Counts visible rows only, so hidden ones leave no hole: the first visible row is centred
        // at -70 and the second at -210.
        size_t shown = 0;
        for (Node* row : playersRecord)
            if (row->ActiveSelf()) row->position = {0, -kRowPitch / 2 - kRowPitch * static_cast<float>(shown++)};
    }
    if (Node* tally = panel->Find("Dice")) {
        if (Node* title = tally->Find("Title")) title->position = {-190, -kTallyTitle / 2};
        // Uses the same column formula as the bars in ShowDiceTally, so each face stands above its
        // own bar; change both together.
        if (Node* faces = tally->Find("Faces"))
            for (size_t k = 0; k < faces->ChildCount(); ++k)
                faces->Child(k)->position = {kFirstColumn + kColumnPitch * static_cast<float>(k), -kTallyTitle / 2};
    }
    if (Node* box = panel->Find("Proof")) {
        if (Node* title = box->Find("Title")) {
            // The title fills the box from 0 to -50 and the line from -50 to -126, which just fits
            // the 130 of kProofBlock.
            title->position = {0, -25};
            title->size = {760, 50};
        }
        if (Node* line = box->Find("Line")) {
            line->position = {0, -88};
            line->size = {760, 76};
        }
    }
}

void WinningScreenManager::OnClickOnButton(const std::string& eventName) {
    // Played before the lock is tested, so a press that is then refused still clicks.
    if (SoundManager::instance) SoundManager::instance->PlaySound(Sounds::Click);
    if (InGameUiManager* manager = InGameUiManager::instance) {
        if (manager->ISButtonLock()) return;
        // Locked before leaving, so a quick second press cannot ask to leave again while the lock
        // lasts. Without a screen manager there is no lock to follow and the press goes straight
        // through.
        manager->ToggleButtonLock(true);
    }
    if (eventName == "back" || eventName == "home") InGameUiManager::LeaveMatch();
}

}  // namespace zentari
