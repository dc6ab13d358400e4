// Whole online matches between real headless autoplay clients (no bots) against devserver.
#include <memory>
#include <set>

#include "e2e/AutoplayServer.h"

namespace {

using namespace zentari::e2e;

// What Read finds in one client's output file. A field keeps its empty or false default when its
// line never came, so a missing winner or board shows up as an empty one.
struct Outcome {
    std::string user;
    std::string winner;
    std::string counters;
    std::map<std::string, std::string> server, board;
    bool reconnected = false;
    bool rejoined = false;
};

Outcome Read(const std::string& file) {
    Outcome o;
    for (const std::string& line : Lines(file)) {
        if (line.rfind("user ", 0) == 0) o.user = line.substr(5);
        if (line == "link ReConnecting") o.reconnected = true;
        // Game_Running counts only once a ReConnecting line has gone before it, so reaching the
        // table the first time is not taken for a rejoin.
        if (o.reconnected && line == "link Game_Running") o.rejoined = true;
        if (line.rfind("final server", 0) == 0) o.server = Words(line);
        if (line.rfind("final board", 0) == 0) o.board = Words(line);
        if (line.rfind("result ", 0) == 0) {
            auto w = Words(line);
            o.winner = w["winner"];
            const auto at = line.find("counters ");
            // The value runs from behind "counters " (9 characters) to the next space. With the
            // word at 20 and that space at 33, it starts at 29 and is 33 - 20 - 9 = 4 long:
            // "0->1". Without a space the length is huge and substr stops at the line's end.
            if (at != std::string::npos) o.counters = line.substr(at + 9, line.find(' ', at + 9) - at - 9);
        }
    }
    return o;
}

class OnlineAutoplay : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
        const std::string error = server_.Start("online");
        ASSERT_TRUE(error.empty()) << error;
        dir_ = server_.dir;
    }
    void TearDown() override { server_.Stop(HasFailure()); }

    std::map<std::string, std::string> ClientEnv(int i, bool dropNetwork) const {
        std::map<std::string, std::string> env = server_.ClientEnv(i);
        if (dropNetwork) env["ZENTARI_AUTOPLAY_DROP_AFTER"] = "4";
        return env;
    }

    std::string dir_;
    AutoplayServer server_;
};

TEST_P(OnlineAutoplay, ClientsPlayAWholeMatchAndAgreeOnItsEnd) {
    const int players = GetParam();
    std::vector<std::unique_ptr<Child>> clients;
    for (int i = 0; i < players; ++i) {
        clients.push_back(std::make_unique<Child>());
        // The first client loses its network once mid-match and must rejoin.
        ASSERT_TRUE(clients.back()->Start(
            {ZENTARI_BINARY, "--headless", "--autoplay", "--login", "98765000" + std::to_string(10 + i), "--mode",
             "quick", "--players", std::to_string(players)},
            ClientEnv(i, i == 0), dir_ + "/client" + std::to_string(i) + ".out"));
    }
    // One deadline shared by all clients, not 150 s for each.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    std::vector<Outcome> outcomes;
    for (int i = 0; i < players; ++i) {
        const std::string out = dir_ + "/client" + std::to_string(i) + ".out";
        EXPECT_EQ(clients[static_cast<size_t>(i)]->Wait(deadline), 0) << "client " << i << ", see " << out;
        outcomes.push_back(Read(out));
    }
    std::set<std::string> users;
    for (const Outcome& o : outcomes) users.insert(o.user);
    // Clients that signed in as the same user, or two that printed none, would collapse in the set
    // and make it too small.
    ASSERT_EQ(users.size(), static_cast<size_t>(players));
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const Outcome& o = outcomes[i];
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_FALSE(o.winner.empty());
        EXPECT_EQ(o.winner, outcomes[0].winner);
        EXPECT_TRUE(users.count(o.winner));
        EXPECT_EQ(o.counters, "0->1");
        // Every client's board ends where the server says, and the server said the same to all.
        EXPECT_EQ(o.server, outcomes[0].server);
        // Walks the board's users, so an empty board would pass unnoticed; the check after the
        // loop catches that. A user the server did not name makes at() throw, which fails the
        // test.
        for (const auto& [user, positions] : o.board) EXPECT_EQ(positions, o.server.at(user)) << user;
        EXPECT_FALSE(o.board.empty());
    }
    // Only client 0 was started with the network drop, so the others are not asked about it.
    EXPECT_TRUE(outcomes[0].reconnected);
    EXPECT_TRUE(outcomes[0].rejoined);
}

INSTANTIATE_TEST_SUITE_P(Players, OnlineAutoplay, ::testing::Values(2, 3, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Players"; });

}  // namespace
