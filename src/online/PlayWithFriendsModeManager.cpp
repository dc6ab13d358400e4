/*
 * Runs the pages of a private room in the match scene, from creating or entering a room code to
 * asking the server for a seat. A creator waits until the match link is ready and then requests a
 * room, while a joiner first loads the public tables, whose commission rates are needed for the
 * prize. Both paths meet in OnRoomDataFound, which writes the server's room into the session's
 * match details and picks the page to show. The play buttons then check the balance and send the
 * join request with roomCode, so the room answer has to come first: it sets both roomCode and
 * entryAmount.
 */
#include "online/PlayWithFriendsModeManager.h"

#include <cmath>

#include "backend/ServerAnswer.h"
#include "backend/WebServices.h"
#include "device/NativeFunctionalityIntegration.h"
#include "match/SoundManager.h"
#include "online/PlayerSelectionScript.h"
#include "online/ServerEventData.h"
#include "online/SocketController.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/ShareSheet.h"
#include "platform/Toast.h"
#include "screens/InGameUiManager.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"
#include "session/Utility.h"

namespace zentari {

PlayWithFriendsModeManager* PlayWithFriendsModeManager::instance = nullptr;

namespace {
constexpr const char* kTag = "PrivateRoom";
// Same order as PlayWithFriendsScreens: ShowScreen casts a page to an index into screens and
// GetActiveScreen casts an index back, so reordering one without the other shows the wrong page.
constexpr const char* kPagePaths[3] = {"Panel/Pages/RoomCode", "Panel/Pages/JoinRoom", "Panel/Pages/RoomDetails"};

size_t Index(PlayWithFriendsScreens page) { return static_cast<size_t>(page); }

void LeaveMatch() { InGameUiManager::LeaveMatch(); }

double NumberOf(const std::string& text) { return PlayerSelectionScript::BalanceValue(text); }
}  // namespace

PlayWithFriendsModeManager::PlayWithFriendsModeManager() { instance = this; }

PlayWithFriendsModeManager::~PlayWithFriendsModeManager() {
    // The hooks capture this object, so they are released before it goes away.
    hookScope_.Clear();
    // Cleared only while it still points here, so a newer object that has already registered
    // itself keeps its place.
    if (instance == this) instance = nullptr;
}

bool PlayWithFriendsModeManager::IsCreator() const { return matchDetails && matchDetails->isRoomCreator; }

void PlayWithFriendsModeManager::Bind() {
    // Without a node bound_ stays false, so a later call can still do the binding; after a
    // successful one further calls do nothing.
    if (bound_ || !node()) return;
    bound_ = true;
    Node& root = GetNode();
    for (size_t i = 0; i < screens.size(); ++i) screens[i] = root.Find(kPagePaths[i]);
    // Buttons report only their event name and share OnClickOnButton; a path missing from the
    // scene is skipped.
    auto listen = [this](Node* button) {
        if (button && button->button)
            button->button->listener = [this](const std::string& eventName) { OnClickOnButton(eventName); };
    };
    listen(root.Find("Panel/Back"));
    for (const char* path : {"Share", "Play", "Join"}) listen(screens[0] ? screens[0]->Find(path) : nullptr);
    listen(screens[1] ? screens[1]->Find("Submit") : nullptr);
    listen(screens[2] ? screens[2]->Find("Play") : nullptr);
}

void PlayWithFriendsModeManager::Start() {
    Bind();
    GlobalGameManager* session = GlobalGameManager::instance;
    // Keeps a pointer, not a copy, so what OnRoomDataFound writes through it lands in the
    // session's details. It must be set before IsCreator is asked below, which answers false on
    // null.
    if (session) matchDetails = &session->GetMatchDetails();
    if (SocketController* link = SocketController::instance) {
        hookScope_.Fill(link->hooks.onRoomDataFound, [this](const RoomDetailsData& data) { OnRoomDataFound(data); });
        // The link counts as awaited for as long as CreateRoomRoutine runs, which ends on success
        // and on giving up alike.
        hookScope_.Fill(link->hooks.isWaitingForConnection, [this] { return creation_.IsRunning(); });
    }
    if (InGameUiManager* ui = InGameUiManager::instance)
        hookScope_.Fill(ui->onPrivateRoomBackKey, [this] { OnClickOnBackKey(); });
    for (Node* page : screens)
        if (page) page->SetActive(false);
    if (IsCreator()) {
        StartRoomCreation();
    } else {
        ShowLoading();
        SendCatalogueRequest();
    }
}

// Pages

void PlayWithFriendsModeManager::SetText(Node* page, const char* path, const std::string& text) {
    Node* node = page ? page->Find(path) : nullptr;
    if (!node) return;
    // A node that has no text part yet gets one here, so the label need not be prepared in the
    // scene.
    if (!node->text) node->text.emplace();
    node->text->content = text;
}

void PlayWithFriendsModeManager::ShowScreen(PlayWithFriendsScreens page) {
    // All pages are hidden first so that at most one is active, which GetActiveScreen relies on.
    // If the wanted page is missing from the scene, none stays visible.
    for (Node* p : screens)
        if (p) p->SetActive(false);
    Node* shown = screens[Index(page)];
    if (!shown) return;
    shown->SetActive(true);
    const MatchDetails empty;
    const MatchDetails& match = matchDetails ? *matchDetails : empty;
    switch (page) {
        case PlayWithFriendsScreens::RoomCode:
            SetText(shown, "RoomCode/Text", roomCode);
            SetText(shown, "Entry/Text", match.entryAmount);
            break;
        case PlayWithFriendsScreens::JoinRoom:
            // Cleared on each showing, so coming back from the room details starts with an empty
            // field.
            if (Node* input = shown->Find("RoomCode"); input && input->input) input->input->SetText("");
            break;
        case PlayWithFriendsScreens::RoomDetails: {
            const std::string coins =
                GlobalGameManager::instance ? GlobalGameManager::instance->GetPlayerPersonalDetails().coins : "0";
            SetText(shown, "Coin/Text", coins);
            SetText(shown, "Winning/Text", match.winnigAmount);
            SetText(shown, "Entry/Text", match.entryAmount);
            break;
        }
    }
}

PlayWithFriendsScreens PlayWithFriendsModeManager::GetActiveScreen() const {
    for (size_t i = 0; i < screens.size(); ++i)
        if (screens[i] && screens[i]->ActiveSelf()) return static_cast<PlayWithFriendsScreens>(i);
    // With no page visible, for example while loading, this answer makes the back key leave the
    // match, since only RoomDetails is treated differently there.
    return PlayWithFriendsScreens::JoinRoom;
}

void PlayWithFriendsModeManager::ShowLoading() {
    InGameUiManager* ui = InGameUiManager::instance;
    if (ui && !ui->IsScreenActive(InGameScreens::LoadingScreen)) ui->ShowScreen(InGameScreens::LoadingScreen);
}

void PlayWithFriendsModeManager::CloseLoading() {
    if (InGameUiManager::instance) InGameUiManager::instance->DestroyOldScreen(InGameScreens::LoadingScreen);
}

void PlayWithFriendsModeManager::ShowOk(std::string_view text, std::function<void()> onOk) {
    // Without a screen manager the text is only logged and onOk is not run.
    if (InGameUiManager::instance) InGameUiManager::instance->ShowMessage(std::string(text), std::move(onOk), "OK");
    else LogInfo(kTag, text);
}

// Creating a room

void PlayWithFriendsModeManager::StartRoomCreation() {
    // A retry ends the previous routine first, so two of them can't both send a create request.
    creation_.Stop();
    creation_ = StartRoutine(CreateRoomRoutine());
}

Routine PlayWithFriendsModeManager::CreateRoomRoutine() {
    ShowLoading();
    auto connected = [] {
        return SocketController::instance &&
               SocketController::instance->GetSocketState() == SocketState::WaitingForOpponent;
    };
    // Checked once before any waiting, so a link that is already up gets its request without the
    // one-second delay.
    if (connected()) {
        SocketController::instance->SendCreateRoomRequest();
        co_return;
    }
    int counter = 0;
    co_await Wait(1.0);
    while (true) {
        ++counter;
        // Tested before the limit, so a connection that comes up on the last tick still creates
        // the room.
        if (connected()) {
            SocketController::instance->SendCreateRoomRequest();
            co_return;
        }
        // One tick is one second and counting starts at 1, so a limit of 10 would give up at the
        // 11th second, hence the + 1 in the log line.
        if (counter > CONNECT_LIMIT) {
            LogInfo(kTag, "no match-server connection after ", CONNECT_LIMIT + 1, " s");
            CloseLoading();
            if (InGameUiManager* ui = InGameUiManager::instance) {
                ui->ShowMessage(
                    std::string(CONNECT_FAILED_TEXT),
                    [] {
                        // Goes through the static pointer because the message may still be open
                        // after this object is destroyed, when a captured this would dangle.
                        if (instance) instance->StartRoomCreation();
                    },
                    [] { LeaveMatch(); }, "Yes", "No");
            }
            co_return;
        }
        // Reconnects on multiples of the period: a period of 5 would mean seconds 5, 10, 15, as
        // long as the limit isn't passed.
        if (counter % RECONNECT_PERIOD == 0 && SocketController::instance) SocketController::instance->ReConnect();
        co_await Wait(1.0);
    }
}

// A joiner's list of public tables

void PlayWithFriendsModeManager::SendCatalogueRequest() {
    if (!WebServices::instance) {
        // Takes the same path as a failed request, so the loading screen closes and the player
        // gets a message whose OK leaves the match.
        OnServerResponseFound(RequestType::GetRoomDetails, "", true, std::string(WebServices::SERVER_NOT_REACHABLE));
        return;
    }
    WebServices::instance->SendRequest(
        *this, RequestType::GetRoomDetails, "{}", true, true,
        [this](RequestType type, const std::string& answer, bool showErrors, const std::string& error) {
            OnServerResponseFound(type, answer, showErrors, error);
        });
}

void PlayWithFriendsModeManager::OnServerResponseFound(RequestType requestType, const std::string& serverResponse,
                                                       bool isShowErrorMessage, const std::string& errorMessage) {
    // Closed before any of the early returns, so no outcome leaves the loading screen up.
    CloseLoading();
    if (!errorMessage.empty()) {
        if (isShowErrorMessage) ShowOk(errorMessage, [] { LeaveMatch(); });
        return;
    }
    if (serverResponse.empty()) {
        if (isShowErrorMessage) ShowOk(NO_RESPONSE_TEXT, [] { LeaveMatch(); });
        return;
    }
    if (requestType != RequestType::GetRoomDetails) return;
    const std::optional<JsonValue> parsed = ParseJson(serverResponse);
    const bool valid = parsed && StatusIsOne(*parsed);
    if (!valid) {
        if (isShowErrorMessage) ShowOk(INVALID_RESPONSE_TEXT, [] { LeaveMatch(); });
        return;
    }
    const int players = matchDetails ? matchDetails->numberOfPlayers : 2;
    for (const auto& group : PlayerSelectionScript::ReadRooms(*parsed, players))
        roomsList.insert(roomsList.end(), group.begin(), group.end());
    ShowScreen(PlayWithFriendsScreens::JoinRoom);
}

float PlayWithFriendsModeManager::GetRoomCommision(const std::string& roomId) const {
    // The first entry with the id wins. The listed rate is a percentage and is returned as a
    // fraction, 10 becoming 0.1; an id not in the list, or an empty list, gives
    // DEFAULT_COMMISSION.
    for (const RoomData& room : roomsList)
        if (room.roomId == roomId) return room.commission / 100.0f;
    return DEFAULT_COMMISSION;
}

float PlayWithFriendsModeManager::PrizeOf(int fee, int players, float commissionFraction) {
    // The prize is all entry fees less the commission: a fee of 50 with 4 players and 0.1 gives
    // 200 - 20 = 180.
    const float pot = static_cast<float>(fee) * static_cast<float>(players);
    return pot - pot * commissionFraction;
}

// The server's answer about a room

void PlayWithFriendsModeManager::OnRoomDataFound(const RoomDetailsData& data) {
    CloseLoading();
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!data.IsSuccess() || !matchDetails || !session) {
        // Nothing has been changed yet at this point, so the current page stays and the player can
        // try again.
        ShowOk(ROOM_NOT_FOUND_TEXT, [] {});
        return;
    }
    MatchDetails& match = *matchDetails;
    match.roomId = data.roomId;
    match.entryAmount = data.betValue;
    // Only seat counts the board can hold; anything else keeps the chosen count.
    if (data.players >= 2 && data.players <= 4) match.numberOfPlayers = data.players;
    match.isQuickMode = data.IsQuickMode();
    // The server's table id replaces whatever was typed; sharing, the link and the join request
    // use it from here on.
    roomCode = data.tableId;
    if (SocketController::instance) SocketController::instance->SetTableId(roomCode);
    const double fee = NumberOf(data.betValue);
    // Converting NaN or infinity to int is undefined, so such a fee counts as 0; 25.5 becomes 25.
    entryAmount = static_cast<int>(std::trunc(std::isfinite(fee) ? fee : 0.0));
    commission = GetRoomCommision(data.roomId);
    // Needs the seat count, fee and commission set above, so it comes after them and before the
    // page that displays it.
    match.winnigAmount = Utility::ParseFloatIntoString(PrizeOf(entryAmount, match.numberOfPlayers, commission));
    session->SetMatchDetails(match);
    ShowScreen(IsCreator() ? PlayWithFriendsScreens::RoomCode : PlayWithFriendsScreens::RoomDetails);
    CloseLoading();
}

// Buttons

bool PlayWithFriendsModeManager::HasBalanceFor() const {
    GlobalGameManager* session = GlobalGameManager::instance;
    // Without a session the balance counts as 0, which is enough only for a free room.
    const double coins = session ? NumberOf(session->GetPlayerPersonalDetails().coins) : 0.0;
    return coins >= static_cast<double>(entryAmount);
}

void PlayWithFriendsModeManager::ShareRoomCode(const std::string& code) {
    if (NativeFunctionalityIntegration* device = NativeFunctionalityIntegration::SharedInstance()) {
        device->ShareRoomCode(code);
        return;
    }
    // The device functions live with the main menu; in the match the share sheet is used as it is.
    if (ShareSheet::instance) {
        ShareSheet::instance->ShareText(NativeFunctionalityIntegration::RoomCodeText(code));
        return;
    }
    LogWarning(kTag, "no share sheet for the room code");
    if (Toasts::instance) Toasts::instance->Show("Sharing is not available here");
}

void PlayWithFriendsModeManager::OnClickOnButton(const std::string& eventName) {
    InGameUiManager* ui = InGameUiManager::instance;
    // A press while the lock is held is dropped, so a quick double tap can't send a request twice.
    if (!ui || ui->ISButtonLock()) return;
    if (SoundManager::instance) SoundManager::instance->PlaySound(Sounds::Click);
    ui->ToggleButtonLock(true);
    if (eventName == "back") {
        OnClickOnBackKey();
    } else if (eventName == "join_room") {
        ShowScreen(PlayWithFriendsScreens::JoinRoom);
    } else if (eventName == "share_room_code") {
        ShareRoomCode(roomCode);
    } else if (eventName == "submit_room_code") {
        Node* page = screens[Index(PlayWithFriendsScreens::JoinRoom)];
        Node* input = page ? page->Find("RoomCode") : nullptr;
        // Surrounding blanks are cut off, and a missing input field reads as an empty code, which
        // ends in the same message.
        const std::string code = input && input->input ? std::string(json_detail::Trim(input->input->content)) : std::string();
        if (code.empty()) {
            ShowOk(EMPTY_CODE_TEXT, [] {});
            return;
        }
        roomCode = code;
        ShowLoading();
        // The answer comes back through the onRoomDataFound hook, which closes the loading screen
        // and shows the room.
        if (SocketController::instance) SocketController::instance->GetRoomDetails(roomCode);
    } else if (eventName == "play_room_code" || eventName == "play_details") {
        // Creator and joiner share this branch, so both need the entry fee before the join request
        // goes out.
        if (!HasBalanceFor()) {
            ShowOk(LOW_BALANCE_TEXT, [] {});
            return;
        }
        ui->ShowScreen(InGameScreens::SearchingScreen);
        if (SocketController::instance) SocketController::instance->SendPrivateRoomJoiningRequst(roomCode);
    }
}

void PlayWithFriendsModeManager::OnClickOnBackKey() {
    // Only the details page has a page to go back to; from any other the back key leaves the
    // match.
    if (GetActiveScreen() == PlayWithFriendsScreens::RoomDetails) {
        ShowScreen(IsCreator() ? PlayWithFriendsScreens::RoomCode : PlayWithFriendsScreens::JoinRoom);
        return;
    }
    LeaveMatch();
}

}  // namespace zentari
