#pragma once
// The command line of the `zentari` program.
#include <optional>
#include <string>

namespace zentari {

struct AppOptions {
    bool help = false;
    bool headless = false;
    std::string screenshot;      // write the last frame here and exit
    int frames = 120;            // frames rendered before the screenshot
    std::string textReport;      // with a screenshot: how every text of the last frame was fitted (JSON lines)
    int windowWidth = 0, windowHeight = 0;
    bool software = false;
    std::string dataDir;         // overrides ZENTARI_DATA_DIR
    std::string logLevel;        // debug, info, warning, error

    // A main-menu screen to open once the hub is up ("Wallet", "Wallet:AddMoney"; for screenshots).
    std::string open;

    // Practice match straight away.
    bool practice = false;
    int players = 4;
    std::string color = "BLUE";

    // Headless match simulation.
    int simulate = 0;
    std::optional<unsigned long long> seed;

    // Headless online play.
    std::string login;           // mobile number to sign in with (one-time password)
    bool autoplay = false;
    std::string mode = "online"; // online | quick
    std::string table;           // roomId of the table to join
    int matches = 1;
    // Private rooms, chat and gifts, resuming (headless online play).
    bool createRoom = false;     // open a private room and print its code
    std::string joinRoom;        // code of the private room to join
    std::string chat;            // chat line to send during the match
    std::string gift;            // gift to send to the first opponent during the match
    std::string resume;          // answer to the resume question: yes | no

    // Parses argv; an error text (naming the bad option) or nullopt.
    std::optional<std::string> Parse(int argc, char** argv);
    // The seed of the host's random engine: --seed when given (a run to repeat), else a fresh one
    // from the system's entropy, so practice dice and guest numbers differ from launch to launch.
    unsigned long long HostSeed() const;
    static const char* Usage();
};

}  // namespace zentari
