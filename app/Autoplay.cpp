#include "Autoplay.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "AppRuntime.h"
#include "RealTimePump.h"
#include "backend/WebServices.h"
#include "match/InGameManager.h"
#include "match/MatchAutoPlayer.h"
#include "match/PlayerScript.h"
#include "match/TokenScript.h"
#include "online/OnlineMatchHandlers.h"
#include "online/PlayerSelectionScript.h"
#include "online/SocketController.h"
#include "platform/Json.h"
#include "platform/Node.h"
#include "platform/headless/HeadlessHost.h"
#include "screens/InGameUiManager.h"
#include "session/GlobalGameManager.h"
#include "session/PlayerPrefsData.h"
#include "session/Utility.h"

namespace zentari {
namespace {

void Print(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

double EnvNumber(const char* name, double fallback, double low, double high) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value >= low && value <= high)) return fallback;
    return value;
}

const char* StateName(SocketState s) {
    switch (s) {
        case SocketState::Connecting: return "Connecting";
        case SocketState::WaitingForOpponent: return "WaitingForOpponent";
        case SocketState::Game_Running: return "Game_Running";
        case SocketState::InitializingCards: return "InitializingCards";
        case SocketState::ReConnecting: return "ReConnecting";
        case SocketState::NONE: return "NONE";
    }
    return "NONE";
}

int OnlineMatches(const PlayerProgressData& progress) {
    int total = 0;
    for (int c = 0; c < MATCH_COUNTER_COUNT; ++c)
        total += progress.Count(GameMode::ONLINE, static_cast<MatchCounters>(c));
    return total;
}

int StoredOnlineMatches() {
    const std::optional<PlayerProgressData> stored = PlayerPrefsData::GetPlayerProgressData();
    return stored ? OnlineMatches(*stored) : 0;
}

std::string TokenList(const std::array<TokenPosData, 4>& tokens) {
    std::array<int, 4> byIndex{0, 0, 0, 0};
    for (const TokenPosData& t : tokens)
        if (t.tokenId >= 0 && t.tokenId < 4) byIndex[static_cast<size_t>(t.tokenId)] = t.tokenPos;
    std::string out;
    for (int p : byIndex) out += (out.empty() ? "" : ",") + std::to_string(p);
    return out;
}

std::string BoardList(const PlayerScript& seat) {
    std::string out;
    for (TokenScript* t : seat.tokens) out += (out.empty() ? "" : ",") + std::to_string(t ? t->GetCurrentPos() : -1);
    return out;
}

void PrintFinalPositions(InGameManager& manager) {
    std::string server = "final server";
    std::string board = "final board";
    for (const PlayerTokenData& row : manager.tokenPos.playerTokenPosData) {
        if (row.userId.empty()) continue;
        server += " " + row.userId + "=" + TokenList(row.tokenPos);
        if (PlayerScript* seat = manager.GetPlayerObject(row.userId); seat && !seat->IsLeft())
            board += " " + row.userId + "=" + BoardList(*seat);
    }
    Print(server);
    Print(board);
}

// The table to play: --table when given, else the cheapest of the mode for the player count.
std::optional<RoomData> ChooseRoom(const std::string& answer, const AppOptions& options) {
    const std::optional<JsonValue> parsed = ParseJson(answer);
    if (!parsed) return std::nullopt;
    const RoomGroups groups = PlayerSelectionScript::ReadRooms(*parsed, options.players);
    const std::string wanted = options.mode == "quick" ? "Quick" : "Classic";
    for (const auto& group : groups)
        for (const RoomData& room : group) {
            if (!options.table.empty()) {
                if (room.roomId == options.table) return room;
                continue;
            }
            if (&group == &groups[static_cast<size_t>(options.players - 2)] && room.mode == wanted) return room;
        }
    return std::nullopt;
}

}  // namespace

int RunAutoplay(const AppOptions& options) {
    if (options.players < 2 || options.players > 4) {
        std::fprintf(stderr, "zentari: --players must be 2, 3 or 4\n");
        return 2;
    }
    const double speed = EnvNumber("ZENTARI_AUTOPLAY_SPEED", 1, 0.1, 50);
    const int dropAfter = static_cast<int>(EnvNumber("ZENTARI_AUTOPLAY_DROP_AFTER", 0, 0, 100000));

    HeadlessHost host;
    AppRuntime runtime(host, options);
    if (auto error = runtime.Start()) {
        std::fprintf(stderr, "zentari: %s\n", error->c_str());
        return 1;
    }

    // Watches the link and the online side every frame: prints state changes and hooks the
    // event printer onto each new match.
    SocketState lastState = SocketState::NONE;
    OnlineMatchHandlers* hooked = nullptr;
    int runningLists = 0;
    bool dropped = false;
    auto watch = [&] {
        if (OnlineMatchHandlers* handlers = OnlineMatchHandlers::instance; handlers && handlers != hooked) {
            hooked = handlers;
            handlers->onEventHandled = [&](const std::string& line) {
                Print("event " + line);
                if (line.rfind("playerObject", 0) == 0 && SocketController::instance &&
                    SocketController::instance->GetSocketState() == SocketState::Game_Running)
                    ++runningLists;
            };
        }
        SocketController* link = SocketController::instance;
        const SocketState state = link ? link->GetSocketState() : SocketState::NONE;
        if (state != lastState) {
            Print(std::string("link ") + StateName(state));
            lastState = state;
        }
        if (link && dropAfter > 0 && !dropped && runningLists >= dropAfter && state == SocketState::Game_Running) {
            // The next network check finds no network once, as when the phone loses its signal.
            dropped = true;
            Print("drop network");
            link->hooks.isInternetAvailable = [link, once = std::make_shared<bool>(true)]() {
                const bool available = !*once;
                *once = false;
                if (available) link->hooks.isInternetAvailable = nullptr;
                return available;
            };
        }
    };
    RealTimePump pump(host, speed, watch);
    host.Advance(1.0);

    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return 1;
    if (!options.login.empty()) {
        bool finished = false, signedIn = false;
        runtime.StartLogin(options.login, [&](bool ok, std::string message) {
            finished = true;
            signedIn = ok;
            Print(std::string("login ") + (ok ? "ok" : "failed") + ": " + message);
        });
        if (!pump.Until([&] { return finished; }, 60) || !signedIn) {
            std::fprintf(stderr, "zentari: sign-in failed\n");
            return 1;
        }
    }
    const std::string me = session->GetPlayerPersonalDetails().userId;
    if (me.empty()) {
        std::fprintf(stderr, "zentari: nobody is signed in (use --login MOBILE)\n");
        return 1;
    }
    Print("user " + me);

    // The catalogue, as the table choice reads it.
    std::optional<std::string> catalogue;
    if (!WebServices::instance) return 1;
    WebServices::instance->SendRequest(RequestType::GetRoomDetails, "{}", false, true,
                                       [&](RequestType, const std::string& answer, bool, const std::string& error) {
                                           catalogue = error.empty() ? answer : std::string();
                                       });
    if (!pump.Until([&] { return catalogue.has_value(); }, 60)) return 1;
    const std::optional<RoomData> room = ChooseRoom(*catalogue, options);
    if (!room) {
        std::fprintf(stderr, "zentari: no table found for %d players%s%s\n", options.players,
                     options.table.empty() ? "" : " named ", options.table.c_str());
        return 1;
    }
    Print("table " + room->roomId + " fee " + Utility::ParseFloatIntoString(room->entryAmount) + " prize " +
          Utility::ParseFloatIntoString(room->winningAmount));

    int exitCode = 0;
    for (int m = 1; m <= std::max(1, options.matches); ++m) {
        if (PlayerSelectionScript::BalanceValue(session->GetPlayerPersonalDetails().coins) < room->entryAmount) {
            Print("balance too low: " + session->GetPlayerPersonalDetails().coins);
            return 1;
        }
        const int before = StoredOnlineMatches();
        MatchDetails match = session->GetMatchDetails();
        match.gameMode = GameMode::ONLINE;
        match.numberOfPlayers = options.players;
        match.isQuickMode = room->mode == "Quick";
        match.roomId = room->roomId;
        match.tableId.clear();
        match.playerDetails.clear();
        match.winnersList.clear();
        match.entryAmount = Utility::ParseFloatIntoString(room->entryAmount);
        match.winnigAmount = Utility::ParseFloatIntoString(room->winningAmount);
        session->SetMatchDetails(match);
        session->LoadScene(GameScenes::InGame);
        runningLists = 0;
        if (InGameManager* manager = InGameManager::instance)
            manager->GetNode().AddComponent<MatchAutoPlayer>(static_cast<uint64_t>(m) * 7919u + std::hash<std::string>{}(me));

        const bool ended = pump.Until(
            [] {
                return !InGameManager::instance || InGameManager::instance->IsResultShown() ||
                       InGameManager::instance->IsLeaving();
            },
            600);
        InGameManager* manager = InGameManager::instance;
        if (!ended || !manager || !manager->IsResultShown()) {
            Print(std::string("result match=") + std::to_string(m) + " none" + (ended ? " (left)" : " (timed out)"));
            return 1;
        }
        // Let walking tokens settle before reading the board.
        pump.Until([manager] {
            for (PlayerScript* seat : manager->playersScript)
                if (seat && seat->AnyTokenMoving()) return false;
            return true;
        }, 5);
        PrintFinalPositions(*manager);
        const std::vector<std::string> winners = manager->Match().winnersList;
        const std::string winner = winners.empty() ? "" : winners.front();

        // Home, as a person would press it, once the button lock has worn off.
        pump.Until([] { return !InGameUiManager::instance || !InGameUiManager::instance->ISButtonLock(); }, 5);
        Node* screen = InGameUiManager::instance ? InGameUiManager::instance->GetScreen(InGameScreens::WinnerScreen) : nullptr;
        if (Node* home = screen ? screen->Find("Panel/Home") : nullptr; home && home->button && home->button->listener)
            home->button->listener("home");
        else
            InGameUiManager::LeaveMatch();
        if (!pump.Until([&] { return session->GetSceneName() == GameScenes::MainMenu && !InGameManager::instance; }, 60)) {
            Print("result match=" + std::to_string(m) + " stuck leaving");
            return 1;
        }
        // The main menu's background login refreshes the balances; give it a few seconds.
        const PlayerPersonalDetails old = session->GetPlayerPersonalDetails();
        const double settle = host.Loop().Time() + 10.0;
        pump.Until([&] {
            const PlayerPersonalDetails& now = session->GetPlayerPersonalDetails();
            return host.Loop().Time() >= settle || now.coins != old.coins || now.winWallet != old.winWallet;
        }, 30);
        const int after = StoredOnlineMatches();
        const PlayerPersonalDetails& account = session->GetPlayerPersonalDetails();
        Print("result match=" + std::to_string(m) + " winner=" + winner + " me=" + me + " won=" +
              (winner == me ? "yes" : "no") + " counters " + std::to_string(before) + "->" + std::to_string(after) +
              " balance main=" + account.mainWallet + " win=" + account.winWallet + " coins=" + account.coins);
        if (after != before + 1) exitCode = 1;
    }
    return exitCode;
}

}  // namespace zentari
