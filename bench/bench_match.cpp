// Match measurements: a whole 4-seat practice match on the headless host and on the bare rules
// engine, one frame of a running match, and one classification of the computer opponent.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "match/AIManager.h"
#include "match/InGameManager.h"
#include "game/InGameScene.h"
#include "match/MatchAutoPlayer.h"
#include "match/MatchEngine.h"
#include "match/PlayerScript.h"
#include "match/TokenScript.h"
#include "platform/Preferences.h"
#include "platform/headless/HeadlessHost.h"

namespace zentari {
namespace {

// Creates a fresh directory under the system's temporary folder. mkdtemp replaces the six X's in
// place, so the returned string names the directory that now exists. A failure aborts the program,
// and the caller removes the folder when done.
std::string TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zentari-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// One seed goes to both the host's options and the auto player, so a seed stands for one
// particular match. The host is built before the scene and, being declared first, destroyed after
// it. The manager pointer is borrowed from the scene's root and must not outlive the scene.
struct RunningMatch {
    explicit RunningMatch(uint64_t seed) {
        HostOptions options;
        options.randomSeed = seed;
        host = std::make_unique<HeadlessHost>(options);
        scene = std::make_unique<InGameScene>();
        manager = scene->Root()->GetComponent<InGameManager>();
        MatchDetails details;
        details.numberOfPlayers = 4;
        manager->SetLocalMatch(details);
        scene->Root()->AddComponent<MatchAutoPlayer>(seed);
    }
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InGameScene> scene;
    InGameManager* manager = nullptr;
};

// Building and tearing down the host and scene falls inside the timed loop, so it is part of the
// figure. Seeds run 1, 2, 3 and so on, giving each iteration its own match.
void BM_WholeFourSeatMatch(benchmark::State& state) {
    const std::string folder = TempFolder();
    Preferences prefs(folder);
    uint64_t seed = 1;
    for (auto _ : state) {
        RunningMatch match(seed++);
        // The limit, 4 * 3600 = 14400, keeps a match that never shows its result from running on
        // without end.
        const bool ended = match.host->PumpUntil([&] { return match.manager->IsResultShown(); }, 4 * 3600.0);
        if (!ended) state.SkipWithError("match did not end");
    }
    state.counters["matches/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WholeFourSeatMatch)->Unit(benchmark::kMillisecond);

// The same match on the bare rules engine, as --simulate plays it.
void BM_EngineWholeFourSeatMatch(benchmark::State& state) {
    ActionParameters table = ActionParameters::Default();
    uint64_t seed = 1;
    for (auto _ : state) {
        Random random(seed);
        // The increment sits in this second use, so both generators derive from the same seed
        // value. The XOR sets them apart, and the choices made below draw from their own generator
        // instead of the engine's.
        Random player(seed++ ^ 0x9e3779b97f4a7c15ull);
        MatchEngine engine(random, table);
        engine.SetUpOffline(4, BoardColors::BLUE, "");
        engine.Start();
        while (!engine.IsOver()) {
            engine.Roll();
            if (engine.AwaitingMove()) {
                // A negative token means that no choice was made; one of the movable tokens is
                // then picked through the auto player's generator, whichever kind of seat is
                // playing.
                int token = engine.IsLocal(engine.Current()) ? engine.DefaultToken() : engine.ChooseComputerMove();
                if (token < 0) token = MatchAutoPlayer::Choose(player, engine.Movable());
                engine.Move(token);
            }
            engine.ClearEvents();
        }
        benchmark::DoNotOptimize(engine.WinnersList().data());
    }
    state.counters["matches/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineWholeFourSeatMatch)->Unit(benchmark::kMicrosecond);

void BM_FrameOfRunningMatch(benchmark::State& state) {
    const std::string folder = TempFolder();
    Preferences prefs(folder);
    auto match = std::make_unique<RunningMatch>(11);
    uint64_t seed = 12;
    for (auto _ : state) {
        if (match->manager->IsResultShown()) {
            state.PauseTiming();
            // The old match is destroyed before its successor is built, since assigning directly
            // would have two hosts alive at once. Timing is paused, so only StepFrame is measured.
            match.reset();
            match = std::make_unique<RunningMatch>(seed++);
            state.ResumeTiming();
        }
        match->host->StepFrame();
    }
    match.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FrameOfRunningMatch)->Unit(benchmark::kMicrosecond);

// Sets the board up by hand, with autoStart off and no frame stepped, so the classification is
// timed on a board that stays put.
void BM_GetTokenStats(benchmark::State& state) {
    const std::string folder = TempFolder();
    Preferences prefs(folder);
    RunningMatch match(5);
    match.manager->autoStart = false;
    match.manager->BindScene();
    match.manager->CreateOfflineParticipants(match.manager->Match());
    match.manager->InitializeBoard(match.manager->Match());
    // Rows are seats and columns are their tokens. The measured call asks about seat 1, at 7, 18,
    // 29 and 44, with a roll of four.
    const int positions[4][4] = {{3, 20, 33, 51}, {7, 18, 29, 44}, {2, 25, 40, 53}, {11, 13, 36, 48}};
    for (int s = 0; s < 4; ++s)
        for (int t = 0; t < 4; ++t) match.manager->playersScript[size_t(s)]->tokens[size_t(t)]->PlaceAt(positions[s][t]);
    AIManager* ai = AIManager::instance;
    for (auto _ : state) {
        MovableTokensData stats = ai->GetTokenStats(*match.manager->playersScript[1], DiceNumber::FOUR);
        benchmark::DoNotOptimize(stats);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GetTokenStats);

}  // namespace
}  // namespace zentari

BENCHMARK_MAIN();
