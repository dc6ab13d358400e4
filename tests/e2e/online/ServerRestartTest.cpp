// devserver killed and started again mid-match, ten times in a row: every running table comes
// back from the state file, every client reconnects to it, and every match finishes with one
// winner that both players agree on, with dice the players can still check and no life lost to
// an outage.
#include <memory>

#include "e2e/AutoplayServer.h"

namespace {

using namespace zentari::e2e;
using Clock = std::chrono::steady_clock;

constexpr int kRestarts = 10;

struct Player {
    std::unique_ptr<Child> child = std::make_unique<Child>();
    std::string out;
};

// Lines of the dice check's outcome ("dice verified", "dice check failed: ...").
std::vector<std::string> DiceChecks(const std::string& file) {
    std::vector<std::string> checks;
    for (const std::string& line : Lines(file))
        if (line.rfind("event dice ", 0) == 0) checks.push_back(line.substr(6));
    return checks;
}

// Player lists that show a seat with a life gone: the autoplay clients play every turn at once,
// so a life is lost only when a turn was charged for the time the server was away.
std::vector<std::string> LivesLost(const std::string& file) {
    std::vector<std::string> lost;
    for (const std::string& line : Lines(file))
        if (line.rfind("event playerObject", 0) == 0 &&
            (line.find(":Active:2:") != std::string::npos || line.find(":Active:1:") != std::string::npos ||
             line.find(":Left:0:") != std::string::npos))
            lost.push_back(line);
    return lost;
}

std::string Winner(const std::string& file) {
    for (const std::string& line : Lines(file))
        if (line.rfind("result ", 0) == 0) return Words(line)["winner"];
    return "";
}

class ServerRestart : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
        const std::string error = server_.Start("restart");
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override { server_.Stop(HasFailure()); }

    // Two clients that meet at a two-player quick table.
    void StartMatch() {
        for (int k = 0; k < 2; ++k) {
            const int i = static_cast<int>(players_.size());
            Player& p = players_.emplace_back();
            p.out = server_.OutFile("client" + std::to_string(i));
            ASSERT_TRUE(p.child->Start({ZENTARI_BINARY, "--headless", "--autoplay", "--login",
                                        "98765200" + std::to_string(10 + i), "--mode", "quick", "--players", "2"},
                                       server_.ClientEnv(i), p.out));
        }
    }
    // Both players of the newest match have seen it start, so they know its table: a restart in the
    // moment between the server's start and theirs would only test a rejoin with no table to name.
    bool NewestMatchSeen() const {
        for (size_t i = players_.size() - 2; i < players_.size(); ++i) {
            bool started = false;
            for (const std::string& line : Lines(players_[i].out))
                started = started || (line.rfind("event playerObject", 0) == 0 && line.find(" start turn=") != std::string::npos);
            if (!started) return false;
        }
        return true;
    }
    // The server holds every player's dice seed: a restart before a seed arrived would test a seed
    // lost on the wire (the player's check then rightly says its seed did not count).
    bool SeedsTaken() const {
        const nlohmann::json tables = RunningTables();
        for (const auto& [id, table] : tables.items()) {
            if (!table.contains("seats") || !table["seats"].is_array()) return false;
            for (const auto& seat : table["seats"])
                if (!seat.contains("diceSeed") || !seat["diceSeed"].is_object()) return false;
        }
        return true;
    }
    // How often each player of the newest match has lost its connection so far.
    std::vector<int> Reconnects() const {
        std::vector<int> counts;
        for (size_t i = players_.size() - 2; i < players_.size(); ++i) {
            int n = 0;
            for (const std::string& line : Lines(players_[i].out)) n += line == "link ReConnecting";
            counts.push_back(n);
        }
        return counts;
    }
    // Each player of the newest match lost its connection since `before` and is back at the table,
    // or is done with the match.
    bool NewestMatchBack(const std::vector<int>& before) const {
        const std::vector<int> now = Reconnects();
        for (size_t k = 0; k < 2; ++k) {
            const Player& p = players_[players_.size() - 2 + k];
            if (!Winner(p.out).empty()) continue;
            std::string lastLink;
            for (const std::string& line : Lines(p.out))
                if (line.rfind("link ", 0) == 0) lastLink = line;
            if (now[k] <= before[k] || lastLink != "link Game_Running") return false;
        }
        return true;
    }
    bool AllFinished() const {
        for (const Player& p : players_)
            if (Winner(p.out).empty()) return false;
        return true;
    }
    // The running tables in the server's state file, by id.
    nlohmann::json RunningTables() const {
        const nlohmann::json state = server_.SavedState();
        return state.is_object() && state.contains("tables") ? state["tables"] : nlohmann::json::object();
    }
    template <class F> static bool WaitFor(F done, int seconds) {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    AutoplayServer server_;
    std::vector<Player> players_;
};

TEST_F(ServerRestart, EveryMatchFinishesThroughTenRestartsMidMatch) {
    StartMatch();
    int restarts = 0;
    while (restarts < kRestarts) {
        // A match that ended before the tenth restart makes way for the next one.
        if (RunningTables().empty()) {
            ASSERT_TRUE(WaitFor([&] { return AllFinished(); }, 60)) << "a match ended without a result";
            StartMatch();
        }
        ASSERT_TRUE(WaitFor([&] { return !RunningTables().empty() && NewestMatchSeen() && SeedsTaken(); }, 60))
            << "no match running";
        const nlohmann::json before = RunningTables();
        const std::vector<int> reconnectsBefore = Reconnects();
        const std::string error = server_.Restart();
        ASSERT_TRUE(error.empty()) << error << " (restart " << restarts + 1 << ")";
        ++restarts;
        // The match carries on where it was: both players come back to the restored table, which
        // changes as they play. (A restart before they are back would test a server that keeps
        // failing, not one that restarts.)
        ASSERT_TRUE(WaitFor([&] { return NewestMatchBack(reconnectsBefore) || RunningTables().empty(); }, 90))
            << "the players did not come back after restart " << restarts;
        ASSERT_TRUE(WaitFor([&] { return RunningTables() != before || RunningTables().empty(); }, 60))
            << "the match stood still after restart " << restarts;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(150);
    for (Player& p : players_) EXPECT_EQ(p.child->Wait(deadline), 0) << "see " << p.out;
    for (size_t i = 0; i + 1 < players_.size(); i += 2) {
        SCOPED_TRACE("match " + std::to_string(i / 2 + 1));
        const std::string winner = Winner(players_[i].out);
        EXPECT_FALSE(winner.empty());
        EXPECT_EQ(Winner(players_[i + 1].out), winner);
        for (size_t k = i; k < i + 2; ++k) {
            EXPECT_EQ(DiceChecks(players_[k].out), std::vector<std::string>{"dice verified"}) << "see " << players_[k].out;
            EXPECT_EQ(LivesLost(players_[k].out), std::vector<std::string>{}) << "see " << players_[k].out;
        }
    }
    EXPECT_TRUE(RunningTables().empty());
    std::cout << "restarts mid-match: " << restarts << ", matches finished: " << players_.size() / 2 << "\n";
}

}  // namespace
