#pragma once
// The online side of the match driver: what the match link hands over from the server (the
// player list with turns, lives, departures and token positions; relayed rolls, moves, chat and
// gifts; countdowns), the turn hand-over, the position check after each turn change, the
// opponents' pictures and the balance refresh at match start.
//
// The server referees, the phone animates: the local player's own rolls and moves are animated at
// once and reported by the engine; everything else comes from here. It sits on the match scene's
// root next to InGameManager and the link (SocketController), and exists only in online and
// private matches: Install puts all three together and wires them.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "online/DiceProof.h"
#include "online/MatchSocket.h"
#include "online/SendMessageData.h"
#include "online/ServerEventData.h"
#include "platform/Component.h"
#include "platform/Hook.h"
#include "session/SpriteHandle.h"

namespace zentari {

class InGameManager;
class Node;

struct PlayerProfileData {
    SpriteHandle userProfile;
    std::string userId;
};

class OnlineMatchHandlers : public Component {
public:
    static OnlineMatchHandlers* instance;  // set by the constructor, cleared by the destructor

    static constexpr const char* WAITING_FOR_OPPONENT_TEXT = "Waiting For Opponent";
    static constexpr const char* WAITING_TIME_OUT_TEXT = "Opponent waiting time out.";
    static constexpr float WAITING_TIME_OUT_LEAVE_DELAY = 2.0f;
    // An opponent's picture not downloaded by then is the default one.
    static constexpr double OPPONENT_PICTURE_TIME_LIMIT = 20.0;
    static constexpr float CHAT_GROW_TIME = 0.4f;
    static constexpr float CHAT_SHRINK_TIME = 0.5f;
    static constexpr float CHAT_DESTROY_DELAY = 0.6f;
    static constexpr float GIFT_FLY_TIME = 0.4f;

    OnlineMatchHandlers();
    ~OnlineMatchHandlers() override;

    // For an online or private match: adds the match link (connections from factory; empty: our
    // Socket.IO client) and this to the match scene's root, fills the link's hooks and the
    // driver's online entries, and installs the matchmaking, private-room, chat and gift screens.
    // Null (and nothing added) offline or without a session or a match driver.
    static OnlineMatchHandlers* Install(Node& sceneRoot, MatchSocketFactory factory = {});

    // The dice check of this match (Off against a server without it).
    DiceProof dice;
    // Opponents' pictures fetched so far.
    std::vector<PlayerProfileData> playerProfileData;
    // Called with one line for every server event handled (the headless autoplay prints them).
    std::function<void(const std::string& line)> onEventHandled;

    // Server events.
    void OnPlayerDataFound(const PlayerObjectData& data);
    void OnMatchStartCountDownFound(const CountDownData& data);
    void OnPlayerTurnCountDownFound(const CountDownData& data);
    void OnDiceResultFound(const DiceResultData& data);
    void OnTokenMoveEventFound(const TokenMoveResultData& data);
    void OnMessageFound(const SendMessageData& data);
    void OnBotFound(bool isBotWinner);

    // A chat line ("m") or a gift ("c") on the board; anything else shows nothing.
    void ShowMessageAndChat(const std::string& senderId, const std::string& receiverId, const std::string& title,
                            const std::string& desc);
    // Puts every token that is at rest where the server's latest player list says.
    void SyncTokenPos();
    // Refreshes the account and its balances from the game API server (login request).
    void FetchUserData();
    void OnServerResponseFound(const std::string& answer, bool isShowErrorMessage, const std::string& errorText);
    // Fetches an opponent's picture once; nothing for the local player or an id fetched already.
    void DownloadUserProfile(const std::string& userId);
    // The listed picture of that id, else the default picture.
    SpriteHandle GetOpponentSprite(const std::string& userId) const;
    bool HasOpponentSprite(const std::string& userId) const;
    bool IsBotWinner() const;

    // Readers of a player list.
    // The first entry whose isWin is 1 names the winner.
    static std::optional<std::string> CheckWinnerId(const PlayerObjectData& data);
    // The first entry whose isturn is 1; null when nobody has the turn.
    static const PlayerObjectEntry* GetPlayerIdWhosTurn(const PlayerObjectData& data);
    static int GetPlayerDiceNumber(const PlayerObjectEntry& entry) { return entry.nextturndice; }
    // Departures, lives and the server's token positions.
    void ReadPlayerData(const PlayerObjectData& data);

    // The picture a progress record asks for: "" when a social picture is to be downloaded,
    // else the built-in picture's name ("user_icon/user", "user_icon/3").
    static std::string BuiltInPictureFor(const std::optional<std::string>& progressText, std::string* socialId);

private:
    InGameManager* Manager() const;
    void StartMatch(const PlayerObjectData& data);
    // Feeds a started list to the dice check; sends the seed it asks for, logs and keeps its verdict.
    void CheckDice(const PlayerObjectData& data);
    void Note(const std::string& line);
    void AddProfile(const std::string& userId, SpriteHandle picture);
    Routine DownloadRoutine(std::string userId);

    std::set<std::string> pendingProfiles_;
    bool leavingOnTimeOut_ = false;
    HookScope hookScope_;  // the session's or the link's entries this object filled
};

}  // namespace zentari
