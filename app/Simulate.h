#pragma once
// zentari --simulate N --players P [--seed S] [--color C]: plays N whole offline matches on the
// bare rules engine (no scene, no clock) as fast as the CPU allows, the local seat played by the
// auto-player, and prints one line per match and a summary. The same seed gives the same output.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace zentari {

struct SimulateOptions {
    int matches = 1;
    int players = 4;
    uint64_t seed = 1;
    int color = 0;                  // BoardColors of the local seat
    int maxTurnsPerMatch = 100000;  // turns after which a match counts as unfinished
    std::string dataDir;            // preferences folder; "" = a fresh temporary folder
};

// Parses the command line (only the options above; others are ignored). Error text or nullopt.
std::optional<std::string> ParseSimulateOptions(int argc, char** argv, SimulateOptions& out);
// Runs the matches; returns the exit status (0 when every match ended).
int RunSimulate(const SimulateOptions& options, std::ostream& out);
int RunSimulate(int argc, char** argv);

}  // namespace zentari
