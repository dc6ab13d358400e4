#pragma once
// The private-room screen of the match scene (in-match kind PlayWithFriends). The creator waits
// for the match link, asks the server for a room, shares its code and plays; a joiner loads the
// public tables (for their commissions), types a code, sees the room's fee and prize and joins.
// Either then waits on the matchmaking screen like an online match.
//
// Template parts, by path under the screen's node: "Panel/Back" and the pages "Panel/Pages/
// RoomCode" ("RoomCode/Text", "Entry/Text", buttons "Share", "Play", "Join"), "Panel/Pages/
// JoinRoom" (input "RoomCode", button "Submit") and "Panel/Pages/RoomDetails" ("Coin/Text",
// "Winning/Text", "Entry/Text", button "Play").
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend/RequestType.h"
#include "online/RoomData.h"
#include "platform/Component.h"
#include "platform/Hook.h"

namespace zentari {

class Node;
struct MatchDetails;
struct RoomDetailsData;

enum class PlayWithFriendsScreens : int { RoomCode = 0, JoinRoom = 1, RoomDetails = 2 };

class PlayWithFriendsModeManager : public Component {
public:
    static PlayWithFriendsModeManager* instance;  // set by the constructor, cleared by the destructor

    static constexpr const char* TEMPLATE_NAME = "screen_private_room";
    static constexpr const char* ROOM_CODE_PLACEHOLDER = "------";
    // The creator's wait for the link: one check a second, a fresh connection every
    // RECONNECT_PERIOD checks, given up after CONNECT_LIMIT checks.
    static constexpr int CONNECT_LIMIT = 30;
    static constexpr int RECONNECT_PERIOD = 5;
    // Commission when the room's table is not in the list (the creator never loads it).
    static constexpr float DEFAULT_COMMISSION = 0.1f;

    static constexpr std::string_view CONNECT_FAILED_TEXT =
        "Unable to connect to server please check your internet connection";
    static constexpr std::string_view NO_RESPONSE_TEXT = "Server response not found";
    // As the server's texts have it.
    static constexpr std::string_view INVALID_RESPONSE_TEXT = "Serever response not valid.";
    static constexpr std::string_view ROOM_NOT_FOUND_TEXT = "Room details not found";
    static constexpr std::string_view EMPTY_CODE_TEXT = "Please enter room code";
    static constexpr std::string_view LOW_BALANCE_TEXT =
        "You dont have sufficient balance to play, please recharge your account.";

    PlayWithFriendsModeManager();
    ~PlayWithFriendsModeManager() override;

    std::array<Node*, 3> screens{};  // indexed by PlayWithFriendsScreens
    std::string roomCode = ROOM_CODE_PLACEHOLDER;
    int entryAmount = 0;     // the room's fee, truncated
    float commission = 0;    // fraction
    MatchDetails* matchDetails = nullptr;
    std::vector<RoomData> roomsList;

    void Start() override;

    // "back", "join_room", "share_room_code", "play_room_code", "submit_room_code", "play_details".
    void OnClickOnButton(const std::string& eventName);
    // The server's "getPrivateRoomDetails".
    void OnRoomDataFound(const RoomDetailsData& data);
    void OnServerResponseFound(RequestType requestType, const std::string& serverResponse, bool isShowErrorMessage,
                               const std::string& errorMessage);
    // One page back, or out of the match.
    void OnClickOnBackKey();

    void ShowScreen(PlayWithFriendsScreens page);
    // The first shown page; JoinRoom when none is.
    PlayWithFriendsScreens GetActiveScreen() const;
    // The commission of the listed table with that id, as a fraction.
    float GetRoomCommision(const std::string& roomId) const;
    // fee x players less the commission (a fraction).
    static float PrizeOf(int fee, int players, float commissionFraction);
    bool IsCreator() const;

private:
    void Bind();
    Routine CreateRoomRoutine();
    void StartRoomCreation();
    void SendCatalogueRequest();
    void ShareRoomCode(const std::string& code);
    bool HasBalanceFor() const;
    void ShowLoading();
    void CloseLoading();
    void ShowOk(std::string_view text, std::function<void()> onOk);
    void SetText(Node* page, const char* path, const std::string& text);

    bool bound_ = false;
    RoutineHandle creation_;
    HookScope hookScope_;  // the link's and the in-match screens' entries this screen filled
};

}  // namespace zentari
