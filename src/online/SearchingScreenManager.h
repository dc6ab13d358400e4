#pragma once
// The matchmaking screen (in-match kind SearchingScreen): the player's own slot, the opponents as
// the server seats them, the seconds left before the server gives up, a status line and the
// online count. The match driver's online side feeds it and closes it when the match starts.
//
// Template parts, by path under the screen's node: "Panel/RemainingTime", "Panel/Message",
// "Panel/OnlinePlayers", "Panel/Back" and the seat layouts "Panel/Layouts/<2|3|4>", each with
// slots "0".."n-1" holding "Name", "Loading" and "Mask/Photo".
#include <array>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "session/MatchDetails.h"
#include "session/PlayerDetails.h"

namespace zentari {

class Node;
struct PlayerObjectData;

class SearchingScreenManager : public Component {
public:
    static SearchingScreenManager* instance;  // set while the screen exists

    static constexpr const char* TEMPLATE_NAME = "screen_matchmaking";
    static constexpr const char* CONNECTING_TEXT = "Connecting....";
    static constexpr const char* WAITING_TEXT = "Waiting for opponent";
    static constexpr const char* SEARCHING_TEXT = "Searching...";
    static constexpr const char* ONLINE_PLAYERS_PREFIX = "Online Players : ";

    SearchingScreenManager();
    ~SearchingScreenManager() override;

    Node* remainingTime = nullptr;
    Node* messageField = nullptr;
    Node* onlinePlayersText = nullptr;
    std::array<Node*, 3> searchingPlayerTransform{};  // layouts for 2, 3 and 4 players
    Node* currentTransform = nullptr;
    MatchDetails matchDetails;
    // One slot per seat, in the server's order; an empty user id is a free slot.
    std::vector<PlayerDetails> playersDetailsInMatch;

    void Start() override;

    void OnServerResponseFound(const PlayerObjectData& data);
    void ShowMessage(const std::string& text);
    // The time left, in seconds as the match server counts them.
    void ShowRemainingTime(double seconds);
    static std::string CountdownText(double seconds);
    void OnClickOnBackButton();
    const std::vector<PlayerDetails>& GetPlayerDetailsInMatch() const { return playersDetailsInMatch; }
    // Names and pictures of the seated opponents in their slots.
    void ShowOpponents();

    // Seat counts outside 2..4 are held to that range.
    static int LayoutIndex(int numberOfPlayers);

private:
    void Bind();
    void UpdateOnlineCount();
    void CheckPrivateMatchStarted();
    Node* SlotPart(int slot, const char* part) const;

    bool bound_ = false;
    InvokeHandle onlineCount_;
    InvokeHandle privateCheck_;
};

}  // namespace zentari
