/*
 * Reads the simulation options, plays the requested matches one after another on the rules engine,
 * and prints a line for each and a summary. Each match gets a new engine and new generators, but
 * one action table passes by reference through all of them, so a match depends on those before it.
 * The table is loaded before the first match and stored after the last, both while the Preferences
 * object exists. The status is 0 when every match finished, 2 when some did not, 1 without a
 * temporary folder and 64 for a bad command line.
 */
#include "Simulate.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>

#include "match/AIManager.h"
#include "match/MatchAutoPlayer.h"
#include "match/MatchEngine.h"
#include "platform/Preferences.h"
#include "platform/Random.h"

namespace zentari {

namespace {

// Writes value only on success. The number must run to the end of the text, so "12x" is refused,
// and so is empty text, where end stays at the start. errno is cleared first because strtoll sets
// it on overflow but never resets it.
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
    int moves = 0;
};

// One match on the bare rules engine: the computer seats choose as in the match scene, the local
// seat as the auto-player does; the action table learns across the run's matches.
MatchOutcome PlayOne(const SimulateOptions& options, uint64_t seed, ActionParameters& table) {
    Random random(seed);
    // The local seat draws from its own generator, so its choices take no numbers from the
    // engine's sequence; both seeds still come from the one match seed.
    Random player(MatchAutoPlayer::ChoiceSeed(seed));
    MatchEngine engine(random, table);
    engine.SetUpOffline(options.players, static_cast<BoardColors>(options.color), "");
    engine.Start();
    MatchAutoPlayer::PlayBare(engine, player, options.maxTurnsPerMatch);
    MatchOutcome outcome;
    outcome.finished = engine.IsOver();
    for (const std::string& id : engine.WinnersList()) {
        // The id itself is printed if no participant carries it.
        std::string name = id;
        for (const MatchEngine::Participant& p : engine.Participants())
            if (p.userId == id) name = p.userName;
        if (!outcome.order.empty()) outcome.order += ",";
        outcome.order += name;
    }
    outcome.turns = engine.GetStats().turns;
    outcome.captures = engine.GetStats().captures;
    outcome.moves = engine.GetStats().moves;
    return outcome;
}

}  // namespace

// Options are written to out as they are read, so after an error the earlier ones are already
// changed. A repeated option keeps its last value.
std::optional<std::string> ParseSimulateOptions(int argc, char** argv, SimulateOptions& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i onto the value, so the loop does not read it again as an option. With no
        // argument left it fails without moving i.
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
            // found is the position in names, later cast to BoardColors, so the list must keep
            // that enum's order: GREEN is stored as 2.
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
        // mkdtemp overwrites the six X characters in place, so pattern holds the real folder name
        // afterwards.
        if (!mkdtemp(pattern.data())) {
            out << "cannot create a temporary folder\n";
            return 1;
        }
        folder = pattern;
        temporary = true;
    }
    int unfinished = 0;
    long long totalTurns = 0, totalCaptures = 0;
    long long totalMoves = 0;
    int localWins = 0;
    const auto began = std::chrono::steady_clock::now();
    {
        // The inner block destroys prefs before a temporary folder is removed further down.
        Preferences prefs(folder);
        // The learned table is read once and stored once per run.
        ActionParameters table = AIManager::LoadStoredTable();
        for (int m = 0; m < options.matches; ++m) {
            // Seed 10 with three matches plays seeds 10, 11 and 12. Running seed 12 alone may
            // differ from the third match, as the table then has not learned from the first two.
            const MatchOutcome r = PlayOne(options, options.seed + static_cast<uint64_t>(m), table);
            if (!r.finished) ++unfinished;
            // Searching back from position 0 tests only the start of the text, so "You,..." counts
            // as a local win and a later "You" does not.
            if (r.order.rfind("You", 0) == 0) ++localWins;
            totalTurns += r.turns;
            totalCaptures += r.captures;
            totalMoves += r.moves;
            out << "match " << (m + 1) << ": order=" << (r.order.empty() ? "-" : r.order) << " turns=" << r.turns
                << " captures=" << r.captures << " moves=" << r.moves << (r.finished ? "" : " UNFINISHED") << "\n";
        }
        AIManager::StoreTable(table);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const int n = options.matches;
    // The checks on n avoid dividing by zero when the caller asks for no matches. Seven turns over
    // two matches print as 3.5.
    out << "summary: matches=" << n << " players=" << options.players << " seed=" << options.seed
        << " unfinished=" << unfinished << " localWins=" << localWins << std::fixed << std::setprecision(1)
        << " avgTurns=" << (n ? double(totalTurns) / n : 0) << " avgCaptures=" << (n ? double(totalCaptures) / n : 0)
        << " avgMoves=" << (n ? double(totalMoves) / n : 0) << "\n";
    // Wall time varies from run to run, so it goes to stderr and the output stays reproducible.
    std::cerr << "simulated " << n << " matches in " << std::setprecision(2) << seconds << " s ("
              << (seconds > 0 ? n / seconds : 0) << " matches/s)\n";
    // Only a folder made here is deleted; one given in dataDir stays, with whatever was stored in
    // it. The error_code form keeps a failed removal from throwing, and the exit status ignores
    // it.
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
