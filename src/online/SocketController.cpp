/*
 * Carries an online or private match between the match server and the game's hooks, through two
 * queues drained by timers. Socket listeners go through Queue, which filters and bounds what
 * arrives; HandleSocketResponse then takes the oldest event and Dispatch decodes it with
 * SocketEventReader, moves socketState and calls the matching hook. Requests travel the other way:
 * the Send methods build a payload, QueueRequest stores it and SendSocketRequest emits one per
 * run. socketState decides what a new connection means, so it has to be set before the connection
 * opens. A disconnect event starts ReconnectProcedure, which opens connections until one holds or
 * its limit is reached.
 */
#include "online/DiceSeedRequest.h"
#include "online/SocketController.h"

#include <algorithm>

#include "backend/WebServices.h"
#include "online/SocketEventReader.h"
#include "online/SocketPayload.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Reachability.h"
#include "online/MatchSocketIo.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"

namespace zentari {

SocketController* SocketController::instance = nullptr;

namespace {
constexpr const char* TAG = "socket";

// Server events and the kind each is queued as.
struct Subscription {
    const char* event;
    SocketEvetns kind;
};
// The rows for singlePlayerObj and onlinePlayerCount feed nothing but the drop count, because
// Queue turns their kinds away on arrival. A new server event needs a row here and a case in
// Dispatch, or it is queued and then ignored.
constexpr Subscription SUBSCRIPTIONS[] = {
    {"playerObject", SocketEvetns::PLAY_GAME},
    {"singlePlayerObj", SocketEvetns::SINGLE_PLAYER_OBJECT},
    {"startRoundWaiting", SocketEvetns::MATCH_MAKING_COUNT_DOWN},
    {"rollDiceTimer", SocketEvetns::ROLL_DICE_COUNT_DOWN},
    {"diceResult", SocketEvetns::ON_DICE_RESULT_FOUND},
    {"moveTokenResult", SocketEvetns::ON_TOKEN_MOVE_EVENT_FOUND},
    {"userReconnectMsg", SocketEvetns::ON_RECONNECTED},
    {"sendMessage", SocketEvetns::ON_MESSAGE_FOUND},
    {"getPrivateRoomDetails", SocketEvetns::ON_ROOM_DETAILS_FOUND},
    {"isBotWinner", SocketEvetns::IS_BOT_WINNER},
    {"onlinePlayerCount", SocketEvetns::ONLINE_PLAYER_COUNT},
};

// Runs the handler with the read value, or drops the event with one debug line.
template <class T, class H>
void Deliver(const SocketRead<T>& read, const H& handler, SocketEvetns kind) {
    // A failed read is tested before the handler, so the log names the malformed payload even when
    // no hook is filled.
    if (!read) {
        LogDebug(TAG, "dropped ", SocketEventName(kind), ": ", read.error);
        return;
    }
    if (!handler) {
        LogDebug(TAG, "dropped ", SocketEventName(kind), ": nobody handles it now");
        return;
    }
    handler(*read.value);
}
}  // namespace

SocketController::SocketController(MatchSocketFactory factory) : factory_(std::move(factory)) {
    // An empty factory is replaced before the offline check, so factory_ is set whether or not the
    // link goes live.
    if (!factory_) factory_ = MatchSocketIo::Factory();
    auto* session = GlobalGameManager::instance;
    // Offline the link stays inert: no connection, no instance.
    if (!session || session->GetMatchDetails().gameMode == GameMode::OFFLINE) return;
    // live_ is the gate that Start, Connect, ReConnect, QueueRequest and OnResumeGame test. An
    // object that returned above keeps it false and therefore never starts a timer or opens a
    // socket.
    live_ = true;
    instance = this;
    hookScope_.Fill(session->hooks.onResumeGame, [this] { OnResumeGame(); });
}

SocketController::~SocketController() {
    // The socket goes first because its listeners hold a bare pointer to this object.
    if (socketManager) socketManager->Close();
    socketManager.reset();
    // The pointer is cleared just when it still names this object, so destroying an older link
    // leaves a newer one registered.
    if (instance == this) instance = nullptr;
    hookScope_.Clear();
}

void SocketController::Start() {
    if (!live_) return;
    // A resumed match needs its table id before the connection opens, because
    // RequestForMatchStatus sends TABLE_ID as soon as the CONNECT event is handled.
    if (IsPreviousMatch()) SetTableId(GlobalGameManager::instance->GetMatchDetails().tableId);
    socketState = SocketState::NONE;
    Connect();
    const double check = GameConstant::NETWORK_CHECK_DELAY;
    internetCheck_ = InvokeRepeating([this] { CheckInternet(); }, check, check);
}

void SocketController::Connect() {
    if (!live_) return;
    // Set before the socket opens: Dispatch reads this state to tell a first connection, which
    // joins a match, from a reconnect, which asks for the running one.
    socketState = SocketState::Connecting;
    // Connect also runs from the Retry button, when the pumps may still be going. The pending test
    // keeps a second timer from being added, which would double the rate at which the queue is
    // drained.
    if (!responsePump_.IsPending())
        responsePump_ = InvokeRepeating([this] { HandleSocketResponse(); }, RESPONSE_READ_DELAY, RESPONSE_READ_DELAY);
    if (!requestPump_.IsPending())
        requestPump_ = InvokeRepeating([this] { SendSocketRequest(); }, REQUEST_SEND_DELAY, REQUEST_SEND_DELAY);
    ReConnect();
    // The connection makes one attempt; if it has not opened by its time-out the player decides.
    firstConnectCheck_.Cancel();
    // The old check is cancelled above so that a retry gets its full time-out and is not judged by
    // the timer of the attempt before it.
    firstConnectCheck_ = Invoke([this] { CheckFirstConnection(); }, CONNECTION_TIMEOUT);
}

void SocketController::CheckFirstConnection() {
    // The socket can be open while its CONNECT event still waits in the queue, with the state
    // still at Connecting. Asking IsConnected as well keeps that case from being reported as a
    // failure.
    if (socketState != SocketState::Connecting || IsConnected()) return;
    if (hooks.isWaitingForConnection && hooks.isWaitingForConnection()) return;
    // With no error text from the socket, the time-out itself is the reason: a CONNECTION_TIMEOUT
    // of 4.0 gives "no answer within 4 s".
    const std::string reason = lastConnectError_.empty()
                                   ? "no answer within " + std::to_string(static_cast<int>(CONNECTION_TIMEOUT)) + " s"
                                   : lastConnectError_;
    LogWarning(TAG, "first connection to the match server failed: ", reason);
    // Closed before the player is asked, so this attempt cannot open behind the dialog. Retry goes
    // through Connect, which makes a new connection object.
    CloseSocket();
    if (hooks.showTwoButtonMessage) {
        hooks.showTwoButtonMessage(
            CONNECT_FAILED_TEXT, "Retry", "Cancel", [this] { Connect(); },
            [this] {
                if (hooks.loadMainMenu) hooks.loadMainMenu();
            });
    } else if (hooks.loadMainMenu) {
        hooks.loadMainMenu();
    }
}

void SocketController::ReConnect() {
    if (!live_) return;
    CloseSocket();
    // Forgets the previous attempt's error, so that CheckFirstConnection logs a reason belonging
    // to this one.
    lastConnectError_.clear();
    socketManager = factory_();
    if (!socketManager) {
        LogWarning(TAG, "no connection object could be made");
        return;
    }
    // Listeners are attached before Open, so nothing the connection reports early can arrive
    // unheard.
    Subscribe(*socketManager);
    SocketIoOptions options;
    options.path = "/socket.io/";
    options.connectTimeout = CONNECTION_TIMEOUT;
    // The link reconnects by itself (StartReconnectProcedure).
    options.reconnection = false;
    ++connectionsOpened_;
    socketManager->Open(GameConstant::SOCKET_BASE_URL(), options);
}

// Listeners queue or note what they hear and never call a hook, so game code runs from the pump
// and not from inside a socket callback. Error text is stored for CheckFirstConnection and does
// not become an event.
void SocketController::Subscribe(MatchSocket& socket) {
    socket.OnConnect([this] { Queue(SocketEvetns::CONNECT); });
    socket.OnDisconnect([this](const std::string& reason) {
        LogInfo(TAG, "disconnected: ", reason);
        Queue(SocketEvetns::DISCONNECT);
    });
    socket.OnError([this](const std::string& text) {
        LogInfo(TAG, "connection error: ", text);
        lastConnectError_ = text;
    });
    socket.OnReconnectAttempt([this](int) { Queue(SocketEvetns::RECONNECT_ATTEMPT); });
    socket.OnReconnectFailed([] {});
    for (const auto& s : SUBSCRIPTIONS) {
        // Copied into a local so that each listener captures its own kind by value.
        const SocketEvetns kind = s.kind;
        socket.On(s.event, [this, kind](std::string arguments) { Queue(kind, std::move(arguments)); });
    }
}

// Admits one event in three steps: unhandled kinds are turned away, a countdown removes its
// waiting predecessor, and the size limits are applied before the append. queuedBytes_ must equal
// the payload bytes held in socketResponse, so every push and erase has to adjust it.
void SocketController::Queue(SocketEvetns kind, std::optional<std::string> data) {
    switch (kind) {
        case SocketEvetns::RECONNECT_ATTEMPT:
        case SocketEvetns::SINGLE_PLAYER_OBJECT:
        case SocketEvetns::TOKEN_MOVE_DELAY:
        case SocketEvetns::ONLINE_PLAYER_COUNT:
        case SocketEvetns::NONE:
            // Never handled by the link: not worth a place in the queue.
            NoteDropped(kind);
            return;
        case SocketEvetns::MATCH_MAKING_COUNT_DOWN:
        case SocketEvetns::ROLL_DICE_COUNT_DOWN:
            // Only the newest count matters: it replaces one still waiting.
            for (auto it = socketResponse.begin(); it != socketResponse.end(); ++it) {
                // One match is enough, since each arriving count removes the one before it and so
                // at most one of a kind waits. The break is also required because erase
                // invalidates the iterator. The new count joins at the back and does not inherit
                // the old one's place.
                if (it->eventType != kind) continue;
                queuedBytes_ -= it->data ? it->data->size() : 0;
                socketResponse.erase(it);
                NoteDropped(kind);
                break;
            }
            break;
        default:
            break;
    }
    const size_t bytes = data ? data->size() : 0;
    // Connection events bypass both limits, because socketState depends on them: without CONNECT
    // no join or status request would go out, and without DISCONNECT no reconnect would start.
    const bool connection = kind == SocketEvetns::CONNECT || kind == SocketEvetns::DISCONNECT;
    if (!connection && (socketResponse.size() >= MAX_QUEUED_RESPONSES_HARD ||
                        queuedBytes_ + bytes > MAX_QUEUED_RESPONSE_BYTES)) {
        NoteDropped(kind, true);
        return;
    }
    socketResponse.push_back(SocketResponse{kind, std::move(data)});
    queuedBytes_ += bytes;
    // Past the bound the oldest chat and gift lines make room; game events are never trimmed.
    while (socketResponse.size() > MAX_QUEUED_RESPONSES) {
        // The search starts at the front, so the oldest line goes first. With 21 events waiting
        // and two chat lines among them, the older line is erased and 20 remain. If the event just
        // added is the sole chat line, it is the one removed.
        auto line = std::find_if(socketResponse.begin(), socketResponse.end(),
                                 [](const SocketResponse& r) { return r.eventType == SocketEvetns::ON_MESSAGE_FOUND; });
        // With no chat line left the queue may stay above MAX_QUEUED_RESPONSES; from there the
        // hard limits above are what bound it.
        if (line == socketResponse.end()) break;
        queuedBytes_ -= line->data ? line->data->size() : 0;
        socketResponse.erase(line);
        NoteDropped(SocketEvetns::ON_MESSAGE_FOUND, true);
    }
}

// Counts a drop for the next report. The overflow flag marks events lost for want of room and
// stays set until ReportDropped has written its line, so one such loss is enough to raise that
// line to a warning.
void SocketController::NoteDropped(SocketEvetns kind, bool overflow) {
    ++dropped_[kind];
    droppedSincePump_ = true;
    overflowed_ = overflowed_ || overflow;
}

// One warning per flood: written at the first pump run that saw no new drop.
void SocketController::ReportDropped() {
    // A drop since the last run postpones the report and clears the flag, so the counts keep
    // adding up until a whole pump interval passes without one.
    if (droppedSincePump_) {
        droppedSincePump_ = false;
        return;
    }
    if (dropped_.empty()) return;
    size_t total = 0;
    std::string detail;
    for (const auto& [kind, count] : dropped_) {
        total += count;
        if (!detail.empty()) detail += ", ";
        detail += std::to_string(count) + " " + SocketEventName(kind);
    }
    // A single ignored event or a replaced count is ordinary traffic, not a flood.
    if (overflowed_ || total >= MAX_QUEUED_RESPONSES) {
        LogWarning(TAG, "event flood from the match server: dropped ", detail);
    } else {
        LogDebug(TAG, "dropped on arrival: ", detail);
    }
    dropped_.clear();
    overflowed_ = false;
}

void SocketController::QueueRequest(SocketRequest request) {
    // An inert link has no request pump, so anything stored here would never leave.
    if (!live_) return;
    socketRequest.push_back(std::move(request));
}

void SocketController::CloseSocket() {
    if (!socketManager) return;
    socketManager->Close();
    socketManager.reset();
}

void SocketController::SetTableId(const std::string& tableId) {
    TABLE_ID = tableId;
    if (auto* session = GlobalGameManager::instance) {
        // The stored match is copied, changed and written back whole, so its other fields keep
        // their values.
        MatchDetails match = session->GetMatchDetails();
        match.tableId = tableId;
        session->SetMatchDetails(match);
    }
}

// Gives an empty id when there is no session, so callers can build a payload without testing for
// one.
std::string SocketController::OwnUserId() const {
    auto* session = GlobalGameManager::instance;
    return session ? session->GetPlayerPersonalDetails().userId : std::string();
}

bool SocketController::IsPreviousMatch() const {
    return GlobalGameManager::instance && GlobalGameManager::instance->isPreviousMatchTableFound;
}

// Requests

void SocketController::SendJoiningRequest() {
    auto* session = GlobalGameManager::instance;
    if (!session) return;
    QueueRequest(SocketRequest::Structured("joinRoom", ToJson(SocketPayload::Joining(OwnUserId(), session->GetMatchDetails()))));
}

void SocketController::RequestForMatchStatus() {
    QueueRequest(SocketRequest::Structured("userReconnect", ToJson(SocketPayload::Reconnect(OwnUserId(), TABLE_ID))));
}

// The cast picks the int overload, which does the range check for both.
void SocketController::SendDiceRequest(DiceNumber value) { SendDiceRequest(static_cast<int>(value)); }

void SocketController::SendDiceRequest(int diceNumberValue) {
    if (diceNumberValue < 0 || diceNumberValue > 5) {
        LogWarning(TAG, "die value ", diceNumberValue, " not sent: outside 0..5");
        return;
    }
    QueueRequest(SocketRequest::Structured(
        "diceRoll", ToJson(SocketPayload::Dice(diceNumberValue + 1, TABLE_ID, OwnUserId()))));
}

void SocketController::SendTokenMoveEvent(const std::string& status, int tokenIndex) {
    if (tokenIndex < 0 || tokenIndex > 3) {
        LogWarning(TAG, "token ", tokenIndex, " not sent: outside 0..3");
        return;
    }
    QueueRequest(SocketRequest::Structured(
        "moveToken", ToJson(SocketPayload::TokenMove(status, tokenIndex, TABLE_ID, OwnUserId()))));
}

void SocketController::SendDiceSeed(const std::string& seed, const std::string& tableId) {
    QueueRequest(SocketRequest::Structured("diceSeed", ToJson(DiceSeedRequest{OwnUserId(), tableId, seed})));
}

void SocketController::SendMessage(const std::string& receiverId, const std::string& title, const std::string& desc) {
    const std::string own = OwnUserId();
    if (hooks.showMessageAndChat) hooks.showMessageAndChat(own, receiverId, title, desc);
    QueueRequest(SocketRequest::Structured(
        "sendMessage", ToJson(SocketPayload::Message(own, receiverId, title, desc, TABLE_ID))));
}

void SocketController::SendCreateRoomRequest() {
    auto* session = GlobalGameManager::instance;
    if (!session) return;
    QueueRequest(SocketRequest::Structured("createPrivateRoom",
                                           ToJson(SocketPayload::RoomCreate(session->GetMatchDetails()))));
}

void SocketController::GetRoomDetails(const std::string& roomCode) {
    QueueRequest(SocketRequest::Structured("getPrivateRoomDetails", ToJson(SocketPayload::RoomDetails(roomCode))));
}

void SocketController::SendPrivateRoomJoiningRequst(const std::string& tableId) {
    auto* session = GlobalGameManager::instance;
    if (!session) return;
    QueueRequest(SocketRequest::Structured(
        "joinPrivateRoom", ToJson(SocketPayload::PrivateJoin(OwnUserId(), session->GetMatchDetails(), tableId))));
}

void SocketController::LeaveTable() { QueueRequest(SocketRequest::Plain("leftFromTable", "")); }

// Pumps

void SocketController::SendSocketRequest() {
    if (socketRequest.empty()) return;
    SocketRequest request = std::move(socketRequest.front());
    // The request leaves the queue before it is tried and is not put back, so one that cannot be
    // sent never blocks those behind it.
    socketRequest.pop_front();
    auto argument = request.WireArgument();
    if (!argument) {
        LogDebug(TAG, "request \"", request.emitEvent, "\" dropped: nothing to send");
        return;
    }
    if (!socketManager || !socketManager->Emit(request.emitEvent, *argument)) {
        LogDebug(TAG, "request \"", request.emitEvent, "\" lost: no connection takes it");
    }
}

void SocketController::HandleSocketResponse() {
    // Runs before the empty test, so a flood is still reported once the queue has drained.
    ReportDropped();
    if (socketResponse.empty()) return;
    // The event is moved out and removed before it is dispatched. A hook may therefore call
    // ResetConnection, which clears the queue, without destroying the event being handled.
    SocketResponse response = std::move(socketResponse.front());
    socketResponse.pop_front();
    queuedBytes_ -= response.data ? response.data->size() : 0;
    Dispatch(response);
}

void SocketController::Dispatch(const SocketResponse& response) {
    const SocketEvetns kind = response.eventType;
    // An event without a payload becomes an empty view for the readers. The view points into
    // response, so it holds for the length of this call.
    const std::string_view data = response.data ? std::string_view(*response.data) : std::string_view();
    switch (kind) {
        // The state tells what this connection is for. ReConnecting asks for the running match and
        // leaves the state alone until a player list arrives; Connecting is the first connection
        // and goes on to join or resume; in other states there is just a notice to close.
        case SocketEvetns::CONNECT:
            if (socketState == SocketState::ReConnecting) {
                RequestForMatchStatus();
            } else if (socketState == SocketState::Connecting) {
                // Leaving Connecting also tells CheckFirstConnection that this attempt succeeded.
                socketState = SocketState::WaitingForOpponent;
                auto* session = GlobalGameManager::instance;
                if (IsPreviousMatch()) {
                    RequestForMatchStatus();
                } else if (session && session->GetMatchDetails().gameMode == GameMode::ONLINE) {
                    SendJoiningRequest();
                }
                // A private room sends its own requests.
            } else if (hooks.closeSocketMessage) {
                hooks.closeSocketMessage();
            }
            break;
        case SocketEvetns::DISCONNECT:
            StartReconnectProcedure();
            break;
        case SocketEvetns::PLAY_GAME: {
            // Read before the state changes: a list that cannot be read must not end the
            // reconnect, since it proves nothing about the match having resumed.
            auto read = SocketEventReader::PlayerObject(data);
            if (!read) {
                LogDebug(TAG, "dropped PLAY_GAME: ", read.error);
                break;
            }
            // A readable player list is what completes a reconnect. The state and the notice are
            // settled before the list is delivered, so the hook already sees the match as running.
            if (socketState == SocketState::ReConnecting) {
                socketState = SocketState::Game_Running;
                if (hooks.closeSocketMessage) hooks.closeSocketMessage();
            }
            Deliver(read, hooks.onPlayerDataFound, kind);
            break;
        }
        case SocketEvetns::MATCH_MAKING_COUNT_DOWN:
            Deliver(SocketEventReader::CountDown(data), hooks.onMatchStartCountDownFound, kind);
            break;
        case SocketEvetns::ROLL_DICE_COUNT_DOWN:
            Deliver(SocketEventReader::CountDown(data), hooks.onPlayerTurnCountDownFound, kind);
            break;
        case SocketEvetns::ON_DICE_RESULT_FOUND:
            Deliver(SocketEventReader::DiceResult(data), hooks.onDiceResultFound, kind);
            break;
        case SocketEvetns::ON_TOKEN_MOVE_EVENT_FOUND:
            Deliver(SocketEventReader::TokenMoveResult(data), hooks.onTokenMoveEventFound, kind);
            break;
        case SocketEvetns::ON_RECONNECTED:
            // A successful answer changes nothing here; the state stays ReConnecting until a
            // player list comes in.
            if (!SocketEventReader::IsReconnectSuccess(data)) {
                LogInfo(TAG, "rejoin refused by the match server");
                if (hooks.showMessage) {
                    hooks.showMessage(PREVIOUS_MATCH_NOT_FOUND_TEXT, "OK", [this] {
                        if (hooks.loadMainMenu) hooks.loadMainMenu();
                    });
                } else if (hooks.loadMainMenu) {
                    hooks.loadMainMenu();
                }
            }
            break;
        case SocketEvetns::ON_MESSAGE_FOUND:
            Deliver(SocketEventReader::Message(data), hooks.onMessageFound, kind);
            break;
        case SocketEvetns::ON_ROOM_DETAILS_FOUND: {
            // An answer that cannot be read (a seat count outside 2 to 4, say) is no room: the
            // player waiting on it is told so instead of being left behind the loading overlay.
            SocketRead<RoomDetailsData> read = SocketEventReader::RoomDetails(data);
            if (!read) {
                LogInfo(TAG, "unreadable room answer taken as no room: ", read.error);
                // A default RoomDetailsData has an empty success text, so IsSuccess() is false and
                // the hook takes its ordinary "no room" path.
                read = SocketRead<RoomDetailsData>::Ok(RoomDetailsData{});
            }
            Deliver(read, hooks.onRoomDataFound, kind);
            break;
        }
        case SocketEvetns::IS_BOT_WINNER:
            Deliver(SocketEventReader::BotWinner(data), hooks.onBotFound, kind);
            break;
        case SocketEvetns::RECONNECT_ATTEMPT:
        case SocketEvetns::SINGLE_PLAYER_OBJECT:
        case SocketEvetns::TOKEN_MOVE_DELAY:
        case SocketEvetns::ONLINE_PLAYER_COUNT:
        case SocketEvetns::NONE:
            break;
    }
}

// Lost connection

void SocketController::CheckInternet() {
    // Limited to a running match: during a first connection CheckFirstConnection does the judging,
    // and while reconnecting the procedure is already at work.
    if (socketState != SocketState::Game_Running) return;
    // The hook has the first say, then the web services object, and the platform's own check is
    // used when neither is there.
    const bool online = hooks.isInternetAvailable ? hooks.isInternetAvailable()
                        : WebServices::instance  ? WebServices::instance->IsInternetAvailable()
                                                 : Reachability::IsNetworkAvailableNow();
    if (online) return;
    LogInfo(TAG, "no network while playing: closing the connection");
    // Our own close silences the socket, so the disconnect it stands for is queued here.
    CloseSocket();
    Queue(SocketEvetns::DISCONNECT);
}

void SocketController::StartReconnectProcedure() {
    if (!live_) return;
    // One procedure at a time: a second would replace the socket the first is waiting on.
    if (isPreocedureRunning) {
        // A player list from the connection just lost may have set the link running again before
        // the procedure's next check; the next connection must ask for the match once more.
        if (socketState != SocketState::ReConnecting) {
            socketState = SocketState::ReConnecting;
            if (hooks.showSocketMessage) hooks.showSocketMessage(RECONNECTING_TEXT);
        }
        return;
    }
    procedure_ = StartRoutine(ReconnectProcedure());
}

Routine SocketController::ReconnectProcedure() {
    // Set for the whole run and cleared on the last line. ResetConnection clears it by hand,
    // because a stopped routine never gets that far.
    isPreocedureRunning = true;
    if (hooks.showSocketMessage) hooks.showSocketMessage(RECONNECTING_TEXT);
    // Must come before ReConnect, so that the CONNECT event asks for the match status and does not
    // join a new match.
    socketState = SocketState::ReConnecting;
    ReConnect();
    int counter = 0;
    while (counter < RECONNECT_LIMIT) {
        co_await Wait(1.0);
        if (IsConnected()) {
            // Ends the loop through its own condition: connected at counter 4, it is set to 30,
            // raised to 31 and the loop stops. Unconnected, the branch below opens a new socket at
            // counters 0, 3, 6 and so on up to 27, ten more after the one opened above.
            counter = RECONNECT_LIMIT;
        } else if (counter % RECONNECT_REINIT_PERIOD == 0) {
            ReConnect();
        }
        ++counter;
    }
    // Success needs no action here, because the CONNECT event and the player list that follows
    // finish the job. On failure the notice is closed before the dialog opens, and Retry starts a
    // new procedure.
    if (!IsConnected()) {
        LogInfo(TAG, "reconnect gave up after ", RECONNECT_LIMIT, " s");
        if (hooks.closeSocketMessage) hooks.closeSocketMessage();
        if (hooks.showTwoButtonMessage) {
            hooks.showTwoButtonMessage(
                RECONNECT_FAILED_TEXT, "Retry", "Cancel", [this] { StartReconnectProcedure(); },
                [this] {
                    if (hooks.loadMainMenu) hooks.loadMainMenu();
                });
        }
    }
    isPreocedureRunning = false;
}

// Foreground and teardown

void SocketController::OnResumeGame() {
    if (!live_) return;
    if (hooks.showLoadingScreen) hooks.showLoadingScreen();
    // A second resume within the delay cancels the earlier close, so the loading screen stays for
    // the full time after the latest one.
    loadingClose_.Cancel();
    loadingClose_ = Invoke(
        [this] {
            if (hooks.closeLoadingScreen) hooks.closeLoadingScreen();
        },
        GameConstant::LOADING_DELAY_AFTER_MINIMIZE);
}

void SocketController::ResetConnection() {
    // The socket is closed before the queues are emptied, so its listeners cannot add an event to
    // a queue just cleared.
    CloseSocket();
    socketResponse.clear();
    // Has to follow the clear, or the byte limit in Queue would go on counting payloads that are
    // gone.
    queuedBytes_ = 0;
    socketRequest.clear();
    responsePump_.Cancel();
    requestPump_.Cancel();
    firstConnectCheck_.Cancel();
    // A reset link must not open new connections behind the caller's back.
    procedure_.Stop();
    isPreocedureRunning = false;
    // With the state at NONE, CheckInternet, whose timer keeps running, returns at once and cannot
    // start a reconnect.
    socketState = SocketState::NONE;
    if (auto* session = GlobalGameManager::instance) session->isPreviousMatchTableFound = false;
}

}  // namespace zentari
