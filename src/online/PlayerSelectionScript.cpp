/*
 * Turns a player count, a colour and a catalogue table into the session's match settings, then
 * loads the match scene. Start binds the buttons and, unless the mode is offline, requests the
 * catalogue, whose answer passes through OnServerResponseFound and OnRoomDataFound into roomsList.
 * The player count picks a group in that list and currentRoomIndex a table in the group, so code
 * that changes either must choose a fitting index and refresh the card before "play" reads it.
 * Player and colour choices are written straight through matchDetails, and SetMatchDetails is
 * called before the scene loads.
 */
#include "online/PlayerSelectionScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "backend/ServerAnswer.h"
#include "backend/WebServices.h"
#include "platform/FloatChars.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "screens/MainMenuController.h"
#include "screens/MenuScreenKit.h"
#include "screens/MainMenuServerChecks.h"
#include "screens/MainMenuSound.h"
#include "session/GlobalGameManager.h"
#include "session/Utility.h"

namespace zentari {

namespace {
constexpr const char* kTag = "PlayerSelection";
constexpr int kWalletAddMoney = 1;
// Position i stands for i + 2 players, the same order as playerCheckMark and the groups of
// roomsList.
constexpr const char* kPlayerPaths[3] = {"Players/Two", "Players/Three", "Players/Four"};
// The position is cast to BoardColors in OnSelectColor, so this order has to follow that enum.
constexpr const char* kColorPaths[4] = {"Colors/Blue", "Colors/Yellow", "Colors/Green", "Colors/Red"};
constexpr const char* kPlayerOn = "art/UI/TabOn.png";
constexpr const char* kPlayerOff = "art/UI/TabOff.png";

// Strips spaces and tabs only, not line breaks. The result is a view into the caller's text, so
// that text must outlive it.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A number given as a JSON number or as numeric text; nullopt otherwise (and for non-finite).
std::optional<double> LooseNumber(const JsonValue& value) {
    double out = 0;
    if (value.is_number()) {
        out = value.get<double>();
    } else if (value.is_string()) {
        const std::string_view text = Trimmed(value.get_ref<const std::string&>());
        if (text.empty()) return std::nullopt;
        const auto result = FloatFromChars(text.data(), text.data() + text.size(), out);
        // The whole text has to be used up: "12.5" passes, while "12abc" stops early and counts as
        // no number.
        if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // A NaN fee would break the ordering that the sorts by fee rely on, so non-finite values end
    // here.
    if (!std::isfinite(out)) return std::nullopt;
    return out;
}

// Ids may come as text or as whole numbers, so 12 and "12" both give "12". A missing key, a
// fraction, a boolean or null gives an empty text.
std::string TextOf(const JsonValue& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return "";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    return "";
}
}  // namespace

PlayerSelectionScript::PlayerSelectionScript() = default;

// Here the commission is a percent: a fee of 100 with 4 players makes a pot of 400, and a
// commission of 10 leaves 360.
float PlayerSelectionScript::WinningAmount(float entryFee, int players, float commission) {
    const float pot = entryFee * static_cast<float>(players);
    return pot - pot * commission / 100.0f;
}

// Wraps the text as a JSON string so that balances are read by the same rules as catalogue
// numbers. Unreadable text becomes 0, which is below the fee of any paid table.
double PlayerSelectionScript::BalanceValue(const std::string& coins) {
    const auto value = LooseNumber(JsonValue(coins));
    return value ? *value : 0.0;
}

// Each table is grouped by its own player count, while selectedPlayers goes only into the prize.
// The prize of a table in another group is therefore provisional until RefreshShownRoom works it
// out again.
RoomGroups PlayerSelectionScript::ReadRooms(const JsonValue& data, int selectedPlayers) {
    RoomGroups groups;
    if (!data.is_object()) return groups;
    auto result = data.find("result");
    if (result == data.end() || !result->is_array()) return groups;
    for (const JsonValue& table : *result) {
        if (!table.is_object()) continue;
        // A case-sensitive search for "No" in the text. A table whose flag is missing or is a JSON
        // boolean reads as empty text and is left out.
        if (TextOf(table, "isPrivate").find("No") == std::string::npos) continue;
        auto players = table.find("players");
        const std::optional<double> count = players == table.end() ? std::nullopt : LooseNumber(*players);
        // Keeps the group index below within its three places: 3 players give index 1, while 5 or
        // 2.5 would have no group.
        if (!count || (*count != 2 && *count != 3 && *count != 4)) continue;
        // A table without a readable fee is dropped, but an unreadable commission merely counts as
        // 0. The key is checked first because reading a missing key from a const object is not
        // allowed.
        const std::optional<double> fee = table.contains("entryFee") ? LooseNumber(table["entryFee"]) : std::nullopt;
        if (!fee) continue;
        const std::optional<double> commission =
            table.contains("commision") ? LooseNumber(table["commision"]) : std::nullopt;
        RoomData room;
        room.roomId = TextOf(table, "roomId");
        room.roomName = TextOf(table, "roomTitle");
        room.entryAmount = static_cast<float>(*fee);
        room.commission = commission ? static_cast<float>(*commission) : 0.0f;
        room.mode = TextOf(table, "mode");
        room.winningAmount = WinningAmount(room.entryAmount, selectedPlayers, room.commission);
        groups[static_cast<size_t>(*count) - 2].push_back(std::move(room));
    }
    for (auto& group : groups) {
        std::stable_sort(group.begin(), group.end(),
                         [](const RoomData& a, const RoomData& b) { return a.entryAmount < b.entryAmount; });
    }
    return groups;
}

void PlayerSelectionScript::Start() {
    Node& root = GetNode();
    if (GlobalGameManager::instance) matchDetails = &GlobalGameManager::instance->GetMatchDetails();
    // OnRoomDataFound appends to these lists, so without this a second Start would show each table
    // twice.
    for (auto& group : roomsList) group.clear();
    currentRoomIndex = 0;
    for (size_t i = 0; i < playerCheckMark.size(); ++i) {
        playerCheckMark[i] = root.Find(kPlayerPaths[i]);
        if (Node* button = playerCheckMark[i]; button && button->button) {
            button->button->interactable = true;
            // The index is captured by value, since the loop variable is gone by the time the
            // button is clicked.
            button->button->listener = [this, i](const std::string&) { OnSelectPlayer(static_cast<int>(i)); };
        }
    }
    for (size_t i = 0; i < colorCheckMark.size(); ++i) {
        Node* colour = root.Find(kColorPaths[i]);
        if (colour && colour->button) {
            colour->button->listener = [this, i](const std::string&) { OnSelectColor(static_cast<int>(i)); };
        }
        // The tick is a child of the colour button, so hiding it leaves the colour itself on view
        // and clickable.
        colorCheckMark[i] = colour ? colour->Find("Tick") : nullptr;
        if (colorCheckMark[i]) colorCheckMark[i]->SetActive(false);
    }
    entryAmountText = root.Find("RoomSelection/Card/EntryAmount");
    winAmountText = root.Find("RoomSelection/Card/WinAmount");
    roomSelectionParent = root.Find("RoomSelection");
    if (Node* next = root.Find("RoomSelection/Next"); next && next->button) {
        next->button->listener = [this](const std::string&) { OnChangeRoom(true); };
    }
    if (Node* prev = root.Find("RoomSelection/Prev"); prev && prev->button) {
        prev->button->listener = [this](const std::string&) { OnChangeRoom(false); };
    }
    for (const char* path : {"Play", "CreateRoom", "JoinRoom", "Back"}) {
        if (Node* button = root.Find(path); button && button->button) {
            button->button->listener = [this](const std::string& eventName) { OnClickOnButton(eventName); };
        }
    }

    // The defaults are two players and the first colour. They come after the binding because both
    // calls work on the nodes found above. The lists are still empty here, so the table card is
    // filled only once the catalogue arrives.
    OnSelectPlayer(0);
    OnSelectColor(0);

    // Without a session there are no match details, and the screen then behaves as in offline
    // mode: no request, no table card.
    const GameMode mode = matchDetails ? matchDetails->gameMode : GameMode::OFFLINE;
    if (mode != GameMode::OFFLINE) {
        SendCatalogueRequest();
    } else if (roomSelectionParent) {
        roomSelectionParent->SetActive(false);
    }
    // A private match offers creating or joining a room in place of Play. All of these buttons
    // share one listener and are told apart by the event name.
    const bool friends = mode == GameMode::PlAY_WITH_FRIENDS;
    if (Node* play = root.Find("Play")) play->SetActive(!friends);
    if (Node* create = root.Find("CreateRoom")) create->SetActive(friends);
    if (Node* join = root.Find("JoinRoom")) join->SetActive(friends);
}

void PlayerSelectionScript::SendCatalogueRequest() {
    if (MainMenuController::instance) MainMenuController::instance->ShowScreen(MainMenuScreens::LoadingScreen);
    if (!WebServices::instance) {
        // Goes through the normal answer handler so that the loading screen opened above is closed
        // again and the error is shown.
        OnServerResponseFound(RequestType::GetRoomDetails, "", true, std::string(WebServices::SERVER_NOT_REACHABLE));
        return;
    }
    // Dropped when the screen closes while the request runs.
    WebServices::instance->SendRequest(
        *this, RequestType::GetRoomDetails, "{}", true, true,
        [this](RequestType type, const std::string& answer, bool showErrors, const std::string& error) {
            OnServerResponseFound(type, answer, showErrors, error);
        });
}

void PlayerSelectionScript::OnSelectPlayer(int index) {
    if (index < 0 || index >= static_cast<int>(playerCheckMark.size())) return;
    MainMenuSound::Click();
    for (size_t i = 0; i < playerCheckMark.size(); ++i) {
        Node* button = playerCheckMark[i];
        if (!button) continue;
        const bool selected = static_cast<int>(i) == index;
        if (button->button) {
            // The selected count cannot be clicked again, and choosing another one makes it
            // clickable once more.
            button->button->interactable = !selected;
            // The selected count keeps its own colours instead of the greyed look.
            button->button->disabledTint = Color::White();
        }
        if (button->picture) button->picture->path = selected ? kPlayerOn : kPlayerOff;
    }
    // Has to be set before the next two calls, which read the count to find their group: index 2
    // means 4 players and group 2.
    if (matchDetails) matchDetails->numberOfPlayers = index + 2;
    // Quick Play must not open on a classic table (nor the classic game on a quick one).
    currentRoomIndex = FirstRoomOfWantedMode();
    RefreshShownRoom();
}

// Leaves exactly one tick visible among those found. An index outside the four colours changes
// nothing, not even the sound.
void PlayerSelectionScript::OnSelectColor(int index) {
    if (index < 0 || index >= static_cast<int>(colorCheckMark.size())) return;
    MainMenuSound::Click();
    for (size_t i = 0; i < colorCheckMark.size(); ++i) {
        Node* tick = colorCheckMark[i];
        if (!tick) continue;
        const bool selected = static_cast<int>(i) == index;
        tick->SetActive(selected);
        if (tick->picture) tick->picture->path = selected ? activeSprite : deactiveSprite;
    }
    if (matchDetails) matchDetails->userChoosenColor = static_cast<BoardColors>(index);
}

// The pointer leads into roomsList and is good only until that list changes, so a caller that
// waits must copy the table first.
const RoomData* PlayerSelectionScript::ShownRoom() const {
    const int players = matchDetails ? matchDetails->numberOfPlayers : 2;
    if (players < 2 || players > 4) return nullptr;
    const auto& group = roomsList[static_cast<size_t>(players - 2)];
    if (currentRoomIndex < 0 || currentRoomIndex >= static_cast<int>(group.size())) return nullptr;
    return &group[static_cast<size_t>(currentRoomIndex)];
}

// The groups are sorted by fee, so the first match is also the cheapest. A result of 0 may mean
// either a match at the front or no match at all; in an empty group ShownRoom then returns null.
int PlayerSelectionScript::FirstRoomOfWantedMode() const {
    const int players = matchDetails ? matchDetails->numberOfPlayers : 2;
    if (players < 2 || players > 4) return 0;
    const auto& group = roomsList[static_cast<size_t>(players - 2)];
    const std::string wanted = matchDetails && matchDetails->isQuickMode ? "Quick" : "Classic";
    for (size_t i = 0; i < group.size(); ++i)
        if (group[i].mode == wanted) return static_cast<int>(i);
    return 0;
}

void PlayerSelectionScript::RefreshShownRoom() {
    const int players = matchDetails ? matchDetails->numberOfPlayers : 2;
    if (players < 2 || players > 4) return;
    auto& group = roomsList[static_cast<size_t>(players - 2)];
    if (currentRoomIndex < 0 || currentRoomIndex >= static_cast<int>(group.size())) return;
    RoomData& room = group[static_cast<size_t>(currentRoomIndex)];
    // Worked out for the count selected now, and kept in the list because "play" later takes the
    // prize from there. A fee of 50 with 3 players and a commission of 10 gives 150 - 15 = 135.
    room.winningAmount = WinningAmount(room.entryAmount, players, room.commission);
    if (entryAmountText && entryAmountText->text) {
        entryAmountText->text->content = Utility::ParseFloatIntoString(room.entryAmount);
    }
    if (winAmountText && winAmountText->text) {
        winAmountText->text->content = "Win " + Utility::ParseFloatIntoString(room.winningAmount);
    }
    if (Node* title = GetNode().Find("RoomSelection/Card/Title"); title && title->text) {
        title->text->content = room.roomName;
    }
}

// Steps through the selected group, wrapping at both ends and passing over tables of the other
// mode. If only one table fits, the walk comes round to that same table.
void PlayerSelectionScript::OnChangeRoom(bool isClickOnNextButton) {
    const int players = matchDetails ? matchDetails->numberOfPlayers : 2;
    if (players < 2 || players > 4) return;
    const auto& group = roomsList[static_cast<size_t>(players - 2)];
    const std::string wanted = matchDetails && matchDetails->isQuickMode ? "Quick" : "Classic";
    // The loop below ends only on a table of the wanted mode, so one must exist. This also covers
    // an empty group, where the remainder by a count of 0 would be undefined.
    const bool anyWanted =
        std::any_of(group.begin(), group.end(), [&](const RoomData& room) { return room.mode == wanted; });
    if (!anyWanted) {
        // Nothing to step to: the shown table stays.
        MainMenuSound::Click();
        return;
    }
    const int count = static_cast<int>(group.size());
    do {
        // Adding the count before stepping back keeps the value from going negative: from index 0
        // of 3 tables, (0 + 3 - 1) % 3 gives 2.
        currentRoomIndex = isClickOnNextButton ? (currentRoomIndex + 1) % count : (currentRoomIndex + count - 1) % count;
        MainMenuSound::Click();
    } while (group[static_cast<size_t>(currentRoomIndex)].mode != wanted);
    RefreshShownRoom();
}

void PlayerSelectionScript::ShowErrorAndReturn(const std::string& text) {
    MainMenuController* menu = MainMenuController::instance;
    if (!menu) return;
    // The callback looks the menu up again when OK is pressed instead of holding the pointer from
    // now.
    menu->ShowMessage(text, [] {
        if (MainMenuController::instance) MainMenuController::instance->ShowScreen(MainMenuScreens::MainMenu);
    }, "OK");
}

// The loading screen goes first, whatever the outcome. A transport error is looked at before the
// answer itself, and with isShowErrorMessage false a failure ends silently.
void PlayerSelectionScript::OnServerResponseFound(RequestType requestType, const std::string& serverResponse,
                                                  bool isShowErrorMessage, const std::string& errorMessage) {
    if (MainMenuController::instance) MainMenuController::instance->DestroyScreen(MainMenuScreens::LoadingScreen);
    if (!errorMessage.empty()) {
        if (isShowErrorMessage) ShowErrorAndReturn(errorMessage);
        return;
    }
    if (serverResponse.empty()) {
        if (isShowErrorMessage) ShowErrorAndReturn(std::string(NO_RESPONSE_TEXT));
        return;
    }
    if (requestType != RequestType::GetRoomDetails) return;
    const std::optional<JsonValue> parsed = ParseJson(serverResponse);
    // The order matters: the status may be read only when parsing gave a value.
    const bool valid = parsed && StatusIsOne(*parsed);
    if (!valid) {
        if (isShowErrorMessage) ShowErrorAndReturn(std::string(INVALID_RESPONSE_TEXT));
        return;
    }
    OnRoomDataFound(*parsed);
}

void PlayerSelectionScript::OnRoomDataFound(const JsonValue& data) {
    const int players = matchDetails ? matchDetails->numberOfPlayers : 2;
    RoomGroups found = ReadRooms(data, players);
    size_t total = 0;
    for (size_t i = 0; i < roomsList.size(); ++i) {
        total += found[i].size();
        // Joining two sorted lists does not give a sorted one, for example 10, 50 followed by 20,
        // hence the sort afterwards.
        roomsList[i].insert(roomsList[i].end(), found[i].begin(), found[i].end());
        std::stable_sort(roomsList[i].begin(), roomsList[i].end(),
                         [](const RoomData& a, const RoomData& b) { return a.entryAmount < b.entryAmount; });
    }
    // Counts the new tables of all three groups, so the message appears only when none was usable.
    // The selected group can still be empty, and the card then keeps its texts.
    if (total == 0) {
        ShowErrorAndReturn(std::string(NO_ROOMS_TEXT));
        return;
    }
    // Inserting and sorting move tables around, so the old index may now name a different one.
    currentRoomIndex = FirstRoomOfWantedMode();
    RefreshShownRoom();
}

void PlayerSelectionScript::OnClickOnButton(const std::string& eventName) {
    MainMenuSound::Click();
    MainMenuController* menu = MainMenuController::instance;
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!menu || !session || !matchDetails || menu->ISButtonLock()) return;
    // Taken before any branch, so that a second click cannot start another match while the first
    // is being handled.
    menu->ToggleButtonLock(true);
    MatchDetails& match = *matchDetails;
    if (eventName == "play") {
        if (match.gameMode != GameMode::OFFLINE) {
            const RoomData* room = ShownRoom();
            if (!room) return;
            const double balance = BalanceValue(session->GetPlayerPersonalDetails().coins);
            // A balance equal to the fee is enough: 50 coins open a table of 50.
            if (static_cast<double>(room->entryAmount) > balance) {
                menu->ShowMessage(
                    std::string(LOW_BALANCE_TEXT),
                    [] {
                        if (GlobalGameManager::instance) GlobalGameManager::instance->currentscreen = kWalletAddMoney;
                        if (MainMenuController::instance) {
                            MainMenuController::instance->ShowScreen(MainMenuScreens::Wallet);
                        }
                    },
                    [] {}, "Add Balance", "Cancel");
                return;
            }
            // Copied because a paid table is joined only after a server request, and roomsList may
            // change in the meantime.
            const RoomData chosen = *room;
            auto play = [this, chosen] {
                // This may run long after the click, so the session, the details and the menu are
                // looked up and checked anew.
                GlobalGameManager* session = GlobalGameManager::instance;
                if (!session || !matchDetails || !MainMenuController::instance) return;
                MatchDetails& match = *matchDetails;
                if (match.gameMode == GameMode::PlAY_WITH_FRIENDS) match.isRoomCreator = true;
                match.roomId = chosen.roomId;
                match.entryAmount = Utility::ParseFloatIntoString(chosen.entryAmount);
                match.winnigAmount = Utility::ParseFloatIntoString(chosen.winningAmount);
                session->SetMatchDetails(match);
                MainMenuController::instance->LoadInGameScene();
                LogInfo(kTag, "table chosen: '", match.roomId, "' for ", match.numberOfPlayers, " players");
            };
            // A free table starts at once. For a paid one the routine receives its own copy of the
            // closure, as this method returns before the answer arrives.
            if (chosen.entryAmount > 0) StartRoutine(PlayUnlessUnderMaintenance(play));
            else play();
            return;
        }
        // Offline play has no table, so the values of an earlier online choice are cleared.
        match.roomId = "";
        match.entryAmount = "0";
        match.winnigAmount = "0";
        session->SetMatchDetails(match);
        menu->LoadInGameScene();
        LogInfo(kTag, "table chosen: '", match.roomId, "' for ", match.numberOfPlayers, " players");
    } else if (eventName == "joinRoom") {
        // No table or balance is checked here, because a joiner names the room by its code in the
        // match scene.
        match.isRoomCreator = false;
        // Kept, so a restored session does not come back as the room's creator.
        session->SetMatchDetails(match);
        menu->LoadInGameScene();
    } else if (eventName == "back") {
        menu->ShowScreen(MainMenuScreens::MainMenu);
    }
}

// The closure is taken by value so that it lives in the coroutine's frame across the wait; a
// reference would outlast the caller's object.
Routine PlayerSelectionScript::PlayUnlessUnderMaintenance(std::function<void()> play) {
    if (!WebServices::instance) {
        play();
        co_return;
    }
    MenuScreenKit::ShowLoading();
    const WebAnswer reply = co_await WebServices::instance->Request(*this, RequestType::GetMaintenance, "{}", false, true);
    // Hidden before the answer is judged, so neither the message nor the match starts under the
    // loading screen.
    MenuScreenKit::HideLoading();
    // A message that is present but empty still means maintenance and gets the fixed text. Only
    // the absence of a message lets the game go on.
    if (const auto message = MainMenuServerChecks::MaintenanceMessage(reply.answer)) {
        LogInfo(kTag, "paid table not joined: the game is under maintenance");
        MenuScreenKit::ShowOk(message->empty() ? std::string("The game is under maintenance, please come back later.")
                                               : *message);
        co_return;
    }
    play();
}

}  // namespace zentari
