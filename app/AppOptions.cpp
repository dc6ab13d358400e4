/*
 * Turns the command line into the fields of AppOptions. Parse walks argv once from left to right,
 * stores each value as soon as it is accepted and stops at the first bad one with a text that
 * names it. Rules that involve two options run after the loop, so they hold whatever order the
 * options came in. Free-text options refuse an empty value, because an empty string in the struct
 * stands for an option that was not given.
 */
#include "AppOptions.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/Random.h"

namespace zentari {
namespace {

// Accepts a decimal integer only when it fills the whole text and lies in min..max, both ends
// included. On failure out keeps its old value.
bool ParseInt(std::string_view text, long long min, long long max, long long& out) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports success even when it stops early: for "12x" it yields 12 with end at the
    // x, so only the comparison with the end of the text rejects it. Empty text and numbers too
    // large for long long come back as an error in ec.
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
    out = value;
    return true;
}

}  // namespace

// Tests whether a seed is present, not its value, so --seed 0 is a fixed seed like any other.
unsigned long long AppOptions::HostSeed() const { return seed ? *seed : Random::SystemSeed(); }

// The defaults quoted here are plain text. Changing an initialiser in AppOptions, such as frames =
// 120 or players = 4, means changing this text too.
const char* AppOptions::Usage() {
    return "usage: zentari [options]\n"
           "\n"
           "Window:\n"
           "  --window WxH            window size in pixels (default: 85% of the display height, 9:16)\n"
           "  --software              use the software renderer\n"
           "  --screenshot FILE       render --frames frames, write the last one as PNG, and exit\n"
           "  --frames N              frames before the screenshot (default 120)\n"
           "  --text-report FILE      with --screenshot: how each text of that frame was fitted\n"
           "                          (one JSON object a line; \"cut\": true when it did not fit)\n"
           "\n"
           "Headless (no window, virtual clock):\n"
           "  --headless              run without a window\n"
           "  --simulate N            play N practice matches as fast as possible and print the results\n"
           "  --seed S                random seed of --simulate and of the game's dice and draws (the same\n"
           "                          seed gives the same output; without it each run draws a new one)\n"
           "  --login MOBILE          sign in with a one-time password (devserver's development code)\n"
           "  --autoplay              play online matches unattended (taps the die, then a token); in the\n"
           "                          window with --practice, the practice match plays itself\n"
           "  --mode online|quick     kind of online table for --autoplay (default online)\n"
           "  --table ROOMID          table to join for --autoplay (default: the first that fits)\n"
           "  --matches N             online matches to play with --autoplay (default 1)\n"
           "  --create-room           --autoplay opens a private room, prints \"room CODE\" and plays there\n"
           "  --join-room CODE        --autoplay joins the private room with that code and plays there\n"
           "  --chat TEXT             --autoplay sends this chat line once the match runs\n"
           "  --gift NAME             --autoplay sends this gift (rose, heart, cake, ...) to an opponent\n"
           "  --resume yes|no         --autoplay waits for the offer to continue an interrupted match,\n"
           "                          answers it, and (yes) plays that match to its end\n"
           "\n"
           "Matches:\n"
           "  --practice              open a practice match at once\n"
           "  --open SCREEN[:PAGE]    open a main-menu screen once the hub is up (Wallet, Settings, ...;\n"
           "                          Wallet:AddMoney or Wallet:WithdrawMoney opens on that page,\n"
           "                          Registration:Login a sign-in sub-screen); with\n"
           "                          --practice a screen of the match (Settings, ...)\n"
           "  --players N             seats in the match: 2, 3 or 4 (default 4)\n"
           "  --color C               your colour: BLUE, YELLOW, GREEN or RED (default BLUE)\n"
           "\n"
           "General:\n"
           "  --data-dir DIR          the app's data folder (default $ZENTARI_DATA_DIR, else XDG data dir)\n"
           "  --log-level L           debug, info, warning or error (default info)\n"
           "  --help                  this text\n"
           "\n"
           "Settings come from config/zentari.json; ZENTARI_<KEY> environment variables override them\n"
           "(ZENTARI_BASE_URL, ZENTARI_SOCKET_BASE_URL, ZENTARI_PAYMENT_BASE_URL, ...).\n";
}

// Fields are written as the loop goes, so after an error the options before the bad one are
// already set. A value option given twice keeps the last value. --help does not end the loop, and
// a bad option after it still returns an error.
std::optional<std::string> AppOptions::Parse(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so the loop does not
        // read it as an option: "--chat --help" sets the chat text to "--help". At the end of argv
        // it returns false and leaves out untouched.
        auto value = [&](std::string_view& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string_view v;
        long long n = 0;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--software") {
            software = true;
        } else if (arg == "--practice") {
            practice = true;
        } else if (arg == "--open") {
            // The name is not checked against the screens here. AppRuntime looks it up later and
            // only logs a warning when it is unknown.
            if (!value(v) || v.empty()) return "--open needs a screen name";
            open = v;
        } else if (arg == "--autoplay") {
            autoplay = true;
        } else if (arg == "--screenshot") {
            if (!value(v) || v.empty()) return "--screenshot needs a file name";
            screenshot = v;
        } else if (arg == "--text-report") {
            if (!value(v) || v.empty()) return "--text-report needs a file name";
            textReport = v;
        } else if (arg == "--frames") {
            if (!value(v) || !ParseInt(v, 1, 100000, n)) return "--frames needs a number from 1 to 100000";
            frames = int(n);
        } else if (arg == "--window") {
            long long w = 0, h = 0;
            // A missing value is treated like a missing x, so one message covers both. "540x960"
            // splits at index 3 into 540 and 960; "540x" leaves an empty height and "540x960x2"
            // leaves unread text, and both are refused. The fields are set only after both sides
            // pass.
            const size_t x = value(v) ? v.find('x') : std::string_view::npos;
            if (x == std::string_view::npos || !ParseInt(v.substr(0, x), 100, 10000, w) ||
                !ParseInt(v.substr(x + 1), 100, 10000, h))
                return "--window needs a size like 540x960";
            windowWidth = int(w);
            windowHeight = int(h);
        } else if (arg == "--data-dir") {
            if (!value(v) || v.empty()) return "--data-dir needs a folder";
            dataDir = v;
        } else if (arg == "--log-level") {
            if (!value(v) || (v != "debug" && v != "info" && v != "warning" && v != "error"))
                return "--log-level needs debug, info, warning or error";
            logLevel = v;
        } else if (arg == "--players") {
            // The range matters beyond this check: table choice in autoplay uses players - 2 as an
            // index.
            if (!value(v) || !ParseInt(v, 2, 4, n)) return "--players needs 2, 3 or 4";
            players = int(n);
        } else if (arg == "--color") {
            // The names must be in upper case. ColorFromName turns a name it does not know into
            // BLUE, so a misspelling has to be stopped here.
            if (!value(v) || (v != "BLUE" && v != "YELLOW" && v != "GREEN" && v != "RED"))
                return "--color needs BLUE, YELLOW, GREEN or RED";
            color = v;
        } else if (arg == "--simulate") {
            // Zero is the field's value for no simulation, hence the minimum of 1.
            if (!value(v) || !ParseInt(v, 1, 1000000, n)) return "--simulate needs a number of matches";
            simulate = int(n);
            headless = true;
        } else if (arg == "--seed") {
            // The upper bound 2^62 fits in long long, and negative numbers are refused, so the
            // cast below keeps the value.
            if (!value(v) || !ParseInt(v, 0, (1LL << 62), n)) return "--seed needs a whole number";
            seed = static_cast<unsigned long long>(n);
        } else if (arg == "--login") {
            if (!value(v) || v.empty()) return "--login needs a mobile number";
            login = v;
        } else if (arg == "--mode") {
            if (!value(v) || (v != "online" && v != "quick")) return "--mode needs online or quick";
            mode = v;
        } else if (arg == "--table") {
            if (!value(v) || v.empty()) return "--table needs a room id";
            table = v;
        } else if (arg == "--matches") {
            if (!value(v) || !ParseInt(v, 1, 100000, n)) return "--matches needs a number";
            matches = int(n);
        } else if (arg == "--create-room") {
            createRoom = true;
        } else if (arg == "--join-room") {
            if (!value(v) || v.empty()) return "--join-room needs a room code";
            joinRoom = v;
        } else if (arg == "--chat") {
            if (!value(v) || v.empty()) return "--chat needs a text";
            chat = v;
        } else if (arg == "--gift") {
            if (!value(v) || v.empty()) return "--gift needs a gift name";
            gift = v;
        } else if (arg == "--resume") {
            if (!value(v) || (v != "yes" && v != "no")) return "--resume needs yes or no";
            resume = v;
        } else {
            return "unknown option " + std::string(arg) + " (see --help)";
        }
    }
    if (createRoom && !joinRoom.empty()) return "--create-room and --join-room exclude each other";
    // Online autoplay has no window; a practice match that plays itself is for looking at.
    if (autoplay && !practice) headless = true;
    return std::nullopt;
}

}  // namespace zentari
