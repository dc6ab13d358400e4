// Cost of the online side of a match per "playerObject" (four seats, every token placed): reading
// the text, the whole handler (player list, turn hand-over, position check) with the frame that
// follows it, and the position check alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "match/InGameManager.h"
#include "game/InGameScene.h"
#include "online/OnlineMatchHandlers.h"
#include "online/SocketController.h"
#include "online/SocketEventReader.h"
#include "platform/Preferences.h"
#include "platform/headless/HeadlessHost.h"
#include "session/GlobalGameManager.h"

namespace zentari {
namespace {

// Token k of a seat stands at (seat * 7 + k * 5) % 50: seat 0 gets 0, 5, 10, 15, and seat 3 ends
// at 21 + 15 = 36. Only the seat equal to turn carries isturn 1 and a nextturndice of 4.
std::string Entry(int seat, int turn) {
    std::string tokens = "[";
    for (int k = 0; k < 4; ++k)
        tokens += (k ? "," : "") + std::string("{\"tokenIndex\":") + std::to_string(k) + ",\"position\":" +
                  std::to_string((seat * 7 + k * 5) % 50) + "}";
    tokens += "]";
    return "{\"userId\":\"u" + std::to_string(seat) + "\",\"userName\":\"Player " + std::to_string(seat) +
           "\",\"totalLifes\":3,\"status\":\"Active\",\"isturn\":" + (seat == turn ? "1" : "0") +
           ",\"nextturndice\":" + (seat == turn ? "4" : "0") + ",\"isWin\":0,\"fourToken\":" + tokens +
           ",\"randomBooster\":0,\"choiseBooster\":0,\"isStart\":1,\"tableId\":\"T1\",\"color\":\"Blue\","
           "\"playerType\":\"Real\"}";
}

// The outer bracket is the event's argument list and the inner one its single argument, the array
// of four seats.
std::string PlayerList(int turn) {
    std::string out = "[[";
    for (int s = 0; s < 4; ++s) out += (s ? "," : "") + Entry(s, turn);
    return out + "]]";
}

// A running four-seat online match with no connection behind it.
struct OnlineMatch {
    // The order matters: session details are filled in before the scene is built, and the mode
    // becomes ONLINE before the handlers are installed. Both factories return null, so the session
    // gets no scene from its own and the handlers get no socket.
    OnlineMatch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentari-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        prefs = std::make_unique<Preferences>(folder);
        host = std::make_unique<HeadlessHost>();
        GlobalGameManager::Options options;
        options.appVersion = "1.0.0";
        options.sceneFactory = [](GameScenes) { return std::unique_ptr<SceneInstance>(); };
        session = std::make_unique<GlobalGameManager>(options);
        PlayerPersonalDetails me;
        // Matches the id that Entry gives seat 0, which makes that seat the local player.
        me.userId = "u0";
        session->SetPlayerPersonalDetails(me);
        MatchDetails match;
        match.numberOfPlayers = 4;
        session->SetMatchDetails(match);
        scene = std::make_unique<InGameScene>();
        session->GetMatchDetails().gameMode = GameMode::ONLINE;
        handlers = OnlineMatchHandlers::Install(*scene->Root(), [] { return std::unique_ptr<MatchSocket>(); });
        host->StepFrame();
        SocketController::instance->SetSocketState(SocketState::WaitingForOpponent);
        // The first list gives the turn to seat 1 and is handled before any measurement; the half
        // second that follows lets the host run on from it.
        handlers->OnPlayerDataFound(*SocketEventReader::PlayerObject(PlayerList(1)).value);
        host->Advance(0.5);
    }
    // Tears down from the scene outwards, with one more frame stepped while the session and host
    // still exist. The folder goes last, after the preferences that were opened on it.
    ~OnlineMatch() {
        scene.reset();
        host->StepFrame();
        session.reset();
        host.reset();
        prefs.reset();
        std::filesystem::remove_all(folder);
    }
    std::string folder;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<GlobalGameManager> session;
    std::unique_ptr<InGameScene> scene;
    // Borrowed from Install, which is given the scene's root; it is not deleted here and must not
    // be used once the scene is gone.
    OnlineMatchHandlers* handlers = nullptr;
};

void BM_ReadPlayerObjectText(benchmark::State& state) {
    const std::string text = PlayerList(2);
    for (auto _ : state) {
        auto read = SocketEventReader::PlayerObject(text);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadPlayerObjectText);

// The timed part covers reading the text as well as the handler and one frame.
void BM_PlayerObjectHandlerAndFrame(benchmark::State& state) {
    OnlineMatch match;
    const std::string lists[2] = {PlayerList(2), PlayerList(3)};
    int i = 0;
    for (auto _ : state) {
        // The index alternates 0, 1, 0, 1, so the turn switches between seats 2 and 3 and no list
        // repeats the turn of the one before, not even the first, as the set-up used seat 1.
        auto read = SocketEventReader::PlayerObject(lists[i++ & 1]);
        match.handlers->OnPlayerDataFound(*read.value);
        match.host->StepFrame();
    }
}
BENCHMARK(BM_PlayerObjectHandlerAndFrame);

// No frame is stepped between calls, so the check runs repeatedly on the match as the set-up left
// it.
void BM_SyncTokenPos(benchmark::State& state) {
    OnlineMatch match;
    for (auto _ : state) match.handlers->SyncTokenPos();
}
BENCHMARK(BM_SyncTokenPos);

}  // namespace
}  // namespace zentari

BENCHMARK_MAIN();
