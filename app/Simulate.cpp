#include "Simulate.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>

#include "match/InGameManager.h"
#include "match/InGameScene.h"
#include "match/MatchAutoPlayer.h"
#include "match/PlayerScript.h"
#include "platform/Node.h"
#include "platform/Preferences.h"
#include "platform/headless/HeadlessHost.h"

namespace zentari {

namespace {

bool ParseNumber(const std::string& text, long long lo, long long hi, long long& value) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || v < lo || v > hi) return false;
    value = v;
    return true;
}

struct MatchOutcome {
    bool finished = false;
    std::string order;
    int turns = 0;
    int captures = 0;
    double minutes = 0;
};

MatchOutcome PlayOne(const SimulateOptions& options, uint64_t seed) {
    HostOptions hostOptions;
    hostOptions.randomSeed = seed;
    HeadlessHost host(hostOptions);
    MatchOutcome outcome;
    auto scene = std::make_unique<InGameScene>();
    if (!scene->Ok()) return outcome;
    InGameManager* manager = scene->Root()->GetComponent<InGameManager>();
    MatchDetails details;
    details.numberOfPlayers = options.players;
    details.userChoosenColor = static_cast<BoardColors>(options.color);
    details.gameMode = GameMode::OFFLINE;
    manager->SetLocalMatch(details);
    scene->Root()->AddComponent<MatchAutoPlayer>(seed ^ 0x9e3779b97f4a7c15ull);
    outcome.finished = host.PumpUntil([&] { return manager->IsResultShown(); }, options.maxMinutesPerMatch * 60.0);
    for (const std::string& id : manager->Match().winnersList) {
        const PlayerScript* seat = manager->GetPlayerObject(id);
        if (!outcome.order.empty()) outcome.order += ",";
        outcome.order += seat ? seat->playerDetails.userName : id;
    }
    outcome.turns = manager->stats.turns;
    outcome.captures = manager->stats.captures;
    outcome.minutes = host.Loop().Time() / 60.0;
    // Leaving stores the learned table for the next match.
    manager->LoadMainMenu();
    host.AdvanceFrames(2);
    scene.reset();
    host.AdvanceFrames(1);
    return outcome;
}

}  // namespace

std::optional<std::string> ParseSimulateOptions(int argc, char** argv, SimulateOptions& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&](long long lo, long long hi, long long& v) {
            return i + 1 < argc && ParseNumber(argv[++i], lo, hi, v);
        };
        long long v = 0;
        if (arg == "--simulate") {
            if (!next(1, 1000000, v)) return "--simulate needs a number of matches";
            out.matches = static_cast<int>(v);
        } else if (arg == "--players") {
            if (!next(2, 4, v)) return "--players needs 2, 3 or 4";
            out.players = static_cast<int>(v);
        } else if (arg == "--seed") {
            if (!next(0, INT64_MAX, v)) return "--seed needs a whole number";
            out.seed = static_cast<uint64_t>(v);
        } else if (arg == "--color") {
            if (i + 1 >= argc) return "--color needs BLUE, YELLOW, GREEN or RED";
            const std::string c = argv[++i];
            const char* names[] = {"BLUE", "YELLOW", "GREEN", "RED"};
            int found = -1;
            for (int k = 0; k < 4; ++k)
                if (c == names[k]) found = k;
            if (found < 0) return "--color needs BLUE, YELLOW, GREEN or RED";
            out.color = found;
        }
    }
    return std::nullopt;
}

int RunSimulate(const SimulateOptions& options, std::ostream& out) {
    namespace fs = std::filesystem;
    std::string folder = options.dataDir;
    bool temporary = false;
    if (folder.empty()) {
        std::string pattern = (fs::temp_directory_path() / "zentari-simulate-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            out << "cannot create a temporary folder\n";
            return 1;
        }
        folder = pattern;
        temporary = true;
    }
    int unfinished = 0;
    long long totalTurns = 0, totalCaptures = 0;
    double totalMinutes = 0;
    int localWins = 0;
    const auto began = std::chrono::steady_clock::now();
    {
        Preferences prefs(folder);
        for (int m = 0; m < options.matches; ++m) {
            const MatchOutcome r = PlayOne(options, options.seed + static_cast<uint64_t>(m));
            if (!r.finished) ++unfinished;
            if (r.order.rfind("You", 0) == 0) ++localWins;
            totalTurns += r.turns;
            totalCaptures += r.captures;
            totalMinutes += r.minutes;
            out << "match " << (m + 1) << ": order=" << (r.order.empty() ? "-" : r.order)
                << " turns=" << r.turns << " captures=" << r.captures << " minutes=" << std::fixed
                << std::setprecision(1) << r.minutes << (r.finished ? "" : " UNFINISHED") << "\n";
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const int n = options.matches;
    out << "summary: matches=" << n << " players=" << options.players << " seed=" << options.seed
        << " unfinished=" << unfinished << " localWins=" << localWins << std::fixed << std::setprecision(1)
        << " avgTurns=" << (n ? double(totalTurns) / n : 0) << " avgCaptures=" << (n ? double(totalCaptures) / n : 0)
        << " avgMinutes=" << (n ? totalMinutes / n : 0) << "\n";
    // Wall time varies from run to run, so it goes to stderr and the output stays reproducible.
    std::cerr << "simulated " << n << " matches in " << std::setprecision(2) << seconds << " s ("
              << (seconds > 0 ? n / seconds : 0) << " matches/s)\n";
    if (temporary) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    return unfinished == 0 ? 0 : 2;
}

int RunSimulate(int argc, char** argv) {
    SimulateOptions options;
    if (auto error = ParseSimulateOptions(argc, argv, options)) {
        std::cerr << *error << "\n";
        return 64;
    }
    return RunSimulate(options, std::cout);
}

}  // namespace zentari
