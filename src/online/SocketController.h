#pragma once
// The match link: the one connection between the match scene and the match server during an
// online or private match. It opens the connection, queues every server event, hands the queued
// events one at a time to the match code (one every 0.2 s), sends queued requests one at a time
// (one every 0.2 s), notices a lost connection and reconnects, and tears down when the match ends.
//
// It sits on a node of the match scene. In an offline match (or without a session) it stays
// inert and `instance` stays empty, so every caller checks it. Everything runs on the frame
// loop: the socket's listeners only append to socketResponse, the pumps are repeating invokes,
// the reconnect procedure is a routine.
//
// What it calls out of itself goes through `hooks` (see SocketControllerHooks): the match side
// fills the entries it owns.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "match/DiceNumber.h"
#include "online/MatchSocket.h"
#include "online/SocketControllerHooks.h"
#include "online/SocketRequest.h"
#include "online/SocketResponse.h"
#include "online/SocketState.h"
#include "platform/Component.h"
#include "platform/Hook.h"

namespace zentari {

class SocketController : public Component {
public:
    static SocketController* instance;  // set by the constructor (online only), cleared by the destructor

    static constexpr float RESPONSE_READ_DELAY = 0.2f;
    static constexpr float REQUEST_SEND_DELAY = 0.2f;
    static constexpr const char* PLAYER_TYPE = "Real";
    static constexpr float CONNECTION_TIMEOUT = 4.0f;
    // Reconnect procedure: one check a second for this many seconds, with a fresh connection
    // every RECONNECT_REINIT_PERIOD checks.
    static constexpr int RECONNECT_LIMIT = 30;
    static constexpr int RECONNECT_REINIT_PERIOD = 3;
    // Received events waiting for the pump: past this many (4 s of pump work) the oldest chat
    // and gift lines go first, and each pump run works the queue down to this length.
    static constexpr size_t MAX_QUEUED_RESPONSES = 20;
    // No event waits longer than this many pump runs (1 s): older ones are handled in one run.
    static constexpr uint64_t MAX_WAIT_RUNS = 5;
    // What a flood may hold of our memory. Player lists, results and connects are never refused
    // below it; past it a player list makes room by taking the place of the relayed rolls and
    // moves before it (its positions stand for theirs), and a relay is refused.
    static constexpr size_t MAX_QUEUED_RESPONSES_HARD = 20000;
    static constexpr size_t MAX_QUEUED_RESPONSE_BYTES = 4 * 1024 * 1024;

    static constexpr const char* RECONNECTING_TEXT = "ReConnecting";
    static constexpr const char* RECONNECT_FAILED_TEXT =
        "ReConnect Attempt failed, please check your network connection";
    static constexpr const char* PREVIOUS_MATCH_NOT_FOUND_TEXT = "Previous match not found";
    // The first connection of a match did not open within CONNECTION_TIMEOUT.
    static constexpr const char* CONNECT_FAILED_TEXT =
        "Could not reach the match server, please check your network connection";

    // factory: makes each new connection object; empty: our Socket.IO client.
    explicit SocketController(MatchSocketFactory factory = {});
    ~SocketController() override;

    // Received events, oldest first, and requests waiting to be sent, oldest first.
    std::deque<SocketResponse> socketResponse;
    std::deque<SocketRequest> socketRequest;
    std::string TABLE_ID;
    SocketControllerHooks hooks;

    void Start() override;

    // State Connecting, both pumps running, a new connection opened.
    void Connect();
    // Drops the current connection object and opens a fresh one.
    void ReConnect();
    // Also writes the id into the session's stored match, so the table survives a restart.
    void SetTableId(const std::string& tableId);
    SocketState GetSocketState() const { return socketState; }
    void SetSocketState(SocketState state) { socketState = state; }

    // Requests; each is queued and leaves with the request pump.
    void SendDiceRequest(DiceNumber value);
    void SendDiceRequest(int diceNumberValue);  // DiceNumber value 0..5; others are refused
    void SendTokenMoveEvent(const std::string& status, int tokenIndex);  // index 0..3; others refused
    // "diceSeed", for the dice check; the table named by the list that brought the commitment.
    void SendDiceSeed(const std::string& seed, const std::string& tableId);
    // Shows the line or gift locally first, then queues it.
    void SendMessage(const std::string& receiverId, const std::string& title, const std::string& desc);
    void SendCreateRoomRequest();
    void GetRoomDetails(const std::string& roomCode);
    void SendPrivateRoomJoiningRequst(const std::string& tableId);
    // Queues "leftFromTable" and, behind it, a request the server answers (FarewellAnswered).
    void LeaveTable();
    // The server answered the request sent behind the farewell, so it has the farewell.
    bool FarewellAnswered() const { return farewellAnswered_; }

    // The app came back from the background: the loading screen for 3 s.
    void OnResumeGame();
    // Closes the connection, empties both queues, stops the pumps and any reconnect procedure,
    // state NONE, clears the session's previous-match flag.
    void ResetConnection();

    // The current connection object (null before Connect and after a reset).
    MatchSocket* Socket() const { return socketManager.get(); }
    bool IsConnected() const { return socketManager && socketManager->IsConnected(); }
    bool IsReconnecting() const { return isPreocedureRunning; }
    bool ArePumpsRunning() const { return responsePump_.IsPending() || requestPump_.IsPending(); }
    // Connections opened so far (each ReConnect makes one).
    int ConnectionsOpened() const { return connectionsOpened_; }
    bool IsLive() const { return live_; }

    // One run of each pump (the repeating invokes call these).
    void HandleSocketResponse();
    void SendSocketRequest();

private:
    void SendJoiningRequest();
    void RequestForMatchStatus();
    void StartReconnectProcedure();
    Routine ReconnectProcedure();
    void CheckInternet();
    void CheckFirstConnection();
    void Subscribe(MatchSocket& socket);
    void Queue(SocketEvetns kind, std::optional<std::string> data = std::nullopt);
    bool ReplaceWaitingPlayerList(std::string& data);
    bool MakeRoomForPlayerList();
    void Forget(std::deque<SocketResponse>::iterator it);
    void HandleOldest();
    void NoteDropped(SocketEvetns kind, bool overflow = false);
    void ReportDropped();
    void QueueRequest(SocketRequest request);
    void Dispatch(const SocketResponse& response);
    void CloseSocket();
    std::string OwnUserId() const;
    bool IsPreviousMatch() const;

    MatchSocketFactory factory_;
    std::unique_ptr<MatchSocket> socketManager;
    SocketState socketState = SocketState::NONE;
    bool isPreocedureRunning = false;  // name as given, misspelling included
    bool live_ = false;
    bool farewellPending_ = false;
    bool farewellAnswered_ = false;
    int connectionsOpened_ = 0;
    // Events dropped on arrival since the last warning, by kind; reported once the flood is over.
    std::map<SocketEvetns, size_t> dropped_;
    bool droppedSincePump_ = false;
    bool overflowed_ = false;  // something was dropped for want of room
    size_t queuedBytes_ = 0;
    uint64_t pumpRuns_ = 0;
    InvokeHandle responsePump_;
    InvokeHandle requestPump_;
    InvokeHandle internetCheck_;
    InvokeHandle loadingClose_;
    InvokeHandle firstConnectCheck_;
    std::string lastConnectError_;  // why the latest attempt failed, for the log
    RoutineHandle procedure_;
    HookScope hookScope_;  // the session's or the link's entries this object filled
};

}  // namespace zentari
