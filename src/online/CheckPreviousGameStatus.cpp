#include "online/CheckPreviousGameStatus.h"

#include <cmath>

#include "backend/AccountRefresh.h"
#include "online/MatchSocketIo.h"
#include "online/PlayerSelectionScript.h"
#include "online/SocketEventReader.h"
#include "online/SocketPayload.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "screens/MainMenuController.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"
#include "session/MoneyAmount.h"

namespace zentari {

CheckPreviousGameStatus* CheckPreviousGameStatus::instance = nullptr;

namespace {
constexpr const char* kTag = "ResumeProbe";
}

CheckPreviousGameStatus::CheckPreviousGameStatus(MatchSocketFactory factory) : factory_(std::move(factory)) {
    if (!factory_) factory_ = MatchSocketIo::Factory();
    instance = this;
}

CheckPreviousGameStatus::~CheckPreviousGameStatus() {
    CloseConnection();
    if (instance == this) instance = nullptr;
}

// A probe whose main menu is already giving way to a match (the match was started before the
// hub's after-splash step made the probe) must not ask about that match: the server would seat the
// player on the probe's connection and the match link would hear nothing more.
bool CheckPreviousGameStatus::MenuGivenWay() const {
    // A missing session counts as given way too, so the probe stays silent without one.
    const GlobalGameManager* session = GlobalGameManager::instance;
    return !session || session->GetSceneName() != GameScenes::MainMenu;
}

void CheckPreviousGameStatus::Start() {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    if (MenuGivenWay()) {
        finished_ = true;
        return;
    }
    const MatchDetails& stored = session->GetMatchDetails();
    tableId = stored.tableId;
    // Without a stored table the connection is still opened, but for the player counts alone.
    isIgnorePreviousGame = tableId.empty();
    if (!isIgnorePreviousGame) lastMatchCoins = static_cast<float>(PlayerSelectionScript::BalanceValue(stored.entryAmount));

    socketManager = factory_();
    if (!socketManager) {
        LogWarning(kTag, "no connection object could be made");
        return;
    }
    socketManager->OnConnect([this] { OnConnect(); });
    socketManager->OnDisconnect([](const std::string& reason) { LogDebug(kTag, "disconnected: ", reason); });
    socketManager->OnError([](const std::string& text) { LogDebug(kTag, "connection error: ", text); });
    socketManager->OnReconnectAttempt([](int) {});
    socketManager->OnReconnectFailed([] {});
    socketManager->On("userReconnectMsg", [this](const std::string& arguments) { OnUserReconnectMsg(arguments); });
    socketManager->On("onlinePlayerCount", [this](const std::string& arguments) { OnOnlinePlayerCount(arguments); });
    SocketIoOptions options;
    options.path = "/socket.io/";
    options.connectTimeout = CONNECTION_TIMEOUT;
    // The client's own reconnection: unlimited attempts, 1 s growing to 5 s, spread by half.
    options.reconnection = true;
    // A negative number stands for no limit on the attempts.
    options.reconnectionAttempts = -1;
    options.reconnectionDelay = 1;
    options.reconnectionDelayMax = 5;
    options.randomizationFactor = 0.5f;
    socketManager->Open(GameConstant::SOCKET_BASE_URL(), options);
}

void CheckPreviousGameStatus::OnConnect() {
    if (finished_ || !socketManager) return;
    if (MenuGivenWay()) {
        // The stored table now belongs to the match being played: it is kept.
        finished_ = true;
        CloseConnection();
        return;
    }
    GlobalGameManager* session = GlobalGameManager::instance;
    const std::string userId = session ? session->GetPlayerPersonalDetails().userId : std::string();
    // Asked on every connect until answered: an answer lost with a connection is asked again.
    if (!isIgnorePreviousGame && !userId.empty() && !answered_)
        socketManager->Emit("userReconnect", ToJson(SocketPayload::Reconnect(userId, tableId)));
    // Asked on each connect that gets this far, with or without a stored table.
    socketManager->Emit("onlinePlayerCount", JsonQuote(""));
}

void CheckPreviousGameStatus::OnOnlinePlayerCount(const std::string& argumentList) {
    GlobalGameManager* session = GlobalGameManager::instance;
    auto read = SocketEventReader::OnlinePlayerCount(argumentList);
    // An unreadable payload leaves the last counts in place and is logged; a missing session drops
    // the event silently.
    if (!session || !read) {
        if (!read) LogDebug(kTag, "online count dropped: ", read.error);
        return;
    }
    session->ONLINE_PLAYERS = read.value->online;
    session->PRIVATE_TABLE_ONLINE_PLAYERS = read.value->privatePlayers;
}

void CheckPreviousGameStatus::OnUserReconnectMsg(const std::string& argumentList) {
    if (finished_ || answered_ || isIgnorePreviousGame) return;
    answered_ = true;
    if (!SocketEventReader::IsReconnectSuccess(argumentList)) {
        LogInfo(kTag, "table ", tableId, " has no running match any more");
        FinishProbe();
        return;
    }
    MainMenuController* menu = MainMenuController::instance;
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!menu || !session) return;
    PlayerPersonalDetails& account = session->GetPlayerPersonalDetails();
    // In the money format every other screen shows ("483.00").
    const long long feeCents = static_cast<long long>(std::llround(static_cast<double>(lastMatchCoins) * 100.0));
    account.coins = MoneyAmount::Text(MoneyAmount::BalanceCents(account.coins) - feeCents);
    menu->UpdateAllTexts();
    asking_ = true;
    menu->ShowMessage(
        std::string(RESUME_QUESTION),
        Scoped([this] { OnClickOnYes(); }), Scoped([this] { OnClickOnNo(); }),
        "Yes", "No");
}

void CheckPreviousGameStatus::OnClickOnYes() {
    asking_ = false;
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session || !MainMenuController::instance) return;
    // Set before the scene is loaded, so the match scene can find it. The stored table id is kept
    // here, unlike after No.
    session->isPreviousMatchTableFound = true;
    LogInfo(kTag, "continuing the match of table ", tableId);
    MainMenuController::instance->LoadInGameScene();
}

void CheckPreviousGameStatus::OnClickOnNo() {
    asking_ = false;
    LogInfo(kTag, "leaving the match of table ", tableId);
    if (socketManager) socketManager->Emit("leftFromTable", JsonQuote(""));
    // The offer showed the balance less the fee at stake; the server's own balance replaces it,
    // whether the account held the balance from before the match or the server's after its fee.
    StartRoutine(AccountRefresh::UntilAnswered(*this, [] {
        if (MainMenuController::instance) MainMenuController::instance->UpdateAllTexts();
    }, 1));
    Invoke([this] { FinishProbe(); }, LEAVE_DELAY);
}

// Clears the id in a copy and hands that back through SetMatchDetails; the other match details
// stay as they were.
void CheckPreviousGameStatus::ForgetStoredTable() {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session || session->GetMatchDetails().tableId.empty()) return;
    MatchDetails match = session->GetMatchDetails();
    match.tableId.clear();
    session->SetMatchDetails(match);
}

// Can be reached more than once, for instance by a repeated No, so the flag makes later calls do
// nothing. It is set before the closing, and OnConnect and OnUserReconnectMsg check it too.
void CheckPreviousGameStatus::FinishProbe() {
    if (finished_) return;
    finished_ = true;
    if (GlobalGameManager* session = GlobalGameManager::instance) session->isPreviousMatchTableFound = false;
    ForgetStoredTable();
    CloseConnection();
    // The node is removed after a delay, by which time it may already be on its way out; the check
    // avoids destroying it twice.
    Invoke(
        [this] {
            if (node() && !GetNode().IsDestroying()) GetNode().Destroy();
        },
        REMOVE_DELAY);
}

// Emptying the pointer makes further calls harmless, as when the destructor runs after
// FinishProbe.
void CheckPreviousGameStatus::CloseConnection() {
    if (!socketManager) return;
    socketManager->Close();
    socketManager.reset();
}

}  // namespace zentari
