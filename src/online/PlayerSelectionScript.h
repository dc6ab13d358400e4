#pragma once
// The table choice before a match: player count, colour and, for online and private matches,
// a table from the catalogue. Fills the session's MatchDetails and starts the match scene.
#include <functional>
#include <array>
#include <memory>
#include <string>

#include "backend/RequestType.h"
#include "online/RoomData.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/Json.h"

namespace zentari {

class Node;
struct MatchDetails;

class PlayerSelectionScript : public Component {
public:
    PlayerSelectionScript();

    void Start() override;

    void OnSelectPlayer(int index);   // 0, 1, 2 for 2, 3, 4 players
    void OnSelectColor(int index);    // BoardColors
    void OnChangeRoom(bool isClickOnNextButton);
    void OnClickOnButton(const std::string& eventName);  // "play", "joinRoom", "back"
    void OnServerResponseFound(RequestType requestType, const std::string& serverResponse, bool isShowErrorMessage,
                               const std::string& errorMessage);
    void OnRoomDataFound(const JsonValue& data);

    // The table shown for the selected player count, or null when its group has none there.
    const RoomData* ShownRoom() const;

    // Prize of a table: fee x players less the commission percent.
    static float WinningAmount(float entryFee, int players, float commission);
    // The public tables of a catalogue answer, grouped by player count and ascending by fee
    // (equal fees keep the answer's order). Elements that cannot be read are skipped.
    static RoomGroups ReadRooms(const JsonValue& data, int selectedPlayers);
    // A balance text as a number; text that is not a number counts as nothing.
    static double BalanceValue(const std::string& coins);

    static constexpr std::string_view NO_RESPONSE_TEXT = "Server response not found";
    static constexpr std::string_view INVALID_RESPONSE_TEXT = "Serevr response not valid.";
    static constexpr std::string_view NO_ROOMS_TEXT = "No rooms found";
    static constexpr std::string_view LOW_BALANCE_TEXT =
        "You don't have sufficient balance please add balance to continue";

    RoomGroups roomsList;
    int currentRoomIndex = 0;
    MatchDetails* matchDetails = nullptr;
    std::array<Node*, 3> playerCheckMark{};
    std::array<Node*, 4> colorCheckMark{};
    Node* entryAmountText = nullptr;
    Node* winAmountText = nullptr;
    Node* roomSelectionParent = nullptr;
    std::string activeSprite = "art/UI/CheckboxOn.png";
    std::string deactiveSprite = "art/UI/CheckboxOff.png";

private:
    // A paid table: asks whether the game is under maintenance first, and says so instead of
    // playing, before any entry fee can be taken; play runs otherwise (also when no answer came).
    Routine PlayUnlessUnderMaintenance(std::function<void()> play);
    void RefreshShownRoom();
    // The first (cheapest) table of the chosen mode in the selected group; 0 when it has none.
    int FirstRoomOfWantedMode() const;
    void ShowErrorAndReturn(const std::string& text);
    void SendCatalogueRequest();

};

}  // namespace zentari
