// Whole online matches between headless autoplay clients against devserver: every client checks
// the dice when the match ends, also after losing its network once; against a server without the
// check, no client says anything of it nor keeps a record. Each client's kept record passes
// zentari-headless --verify-dice.
#include <filesystem>
#include <memory>
#include <optional>

#include "e2e/AutoplayServer.h"
#include "platform/Json.h"

namespace {

using namespace zentari::e2e;

// Tallies of one client's output, filled by Read and judged once that client has ended. The counts
// overlap: a line reading exactly "event dice verified" raises both verified and mentions.
struct Seen {
    int verified = 0;
    int failed = 0;
    int mentions = 0;  // any dice-check line
    bool finished = false;
};

Seen Read(const std::string& file) {
    Seen s;
    for (const std::string& line : Lines(file)) {
        if (line == "event dice verified") ++s.verified;
        if (line.find("dice check failed") != std::string::npos) ++s.failed;
        // A prefix test, looser than the exact match for verified: "event dice verified" with more
        // text after it counts here but not there, so a server without the check is held to
        // complete silence.
        if (line.rfind("event dice verified", 0) == 0 || line.rfind("event dice check", 0) == 0) ++s.mentions;
        if (line.rfind("result ", 0) == 0 && line.find("winner=") != std::string::npos) s.finished = true;
    }
    return s;
}

class DiceAutoplay : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // A skip ends SetUp before Start, but TearDown still runs; the server's dir is then empty,
        // so Stop removes no folder.
        if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
        const std::string error = server_.Start(GetParam() ? "dice" : "plain-dice",
                                                {{"DEVSERVER_VERIFIABLE_DICE", GetParam() ? "1" : "0"}});
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override { server_.Stop(HasFailure()); }
    AutoplayServer server_;
};

TEST_P(DiceAutoplay, EveryClientChecksTheDiceAtTheEnd) {
    const bool verifiable = GetParam();
    std::vector<std::unique_ptr<Child>> clients;
    for (int i = 0; i < 2; ++i) {
        std::map<std::string, std::string> env = server_.ClientEnv(i);
        if (i == 0) env["ZENTARI_AUTOPLAY_DROP_AFTER"] = "4";  // rejoins mid-match
        clients.push_back(std::make_unique<Child>());
        // The index completes the number, 9876510010 for client 0 and 9876510011 for client 1, so
        // the two log in as different players.
        ASSERT_TRUE(clients.back()->Start({ZENTARI_BINARY, "--headless", "--autoplay", "--login",
                                           "98765100" + std::to_string(10 + i), "--mode", "quick", "--players", "2"},
                                          env, server_.dir + "/client" + std::to_string(i) + ".out"));
    }
    // One deadline shared by both waits, not 150 seconds each; at kSpeed 8 it covers 1200 game
    // seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    for (int i = 0; i < 2; ++i) {
        const std::string out = server_.dir + "/client" + std::to_string(i) + ".out";
        // Waiting comes before Read, since the log is complete only when the client has ended.
        EXPECT_EQ(clients[static_cast<size_t>(i)]->Wait(deadline), 0) << "client " << i << ", see " << out;
        const Seen s = Read(out);
        SCOPED_TRACE("client " + std::to_string(i) + ", see " + out);
        EXPECT_TRUE(s.finished);
        EXPECT_EQ(s.failed, 0);
        // Exactly one, so client 0 may not report the check a second time after rejoining.
        if (verifiable) EXPECT_EQ(s.verified, 1);
        else EXPECT_EQ(s.mentions, 0);
        // The match's record is kept, and the checker anyone can run finds every die as dealt.
        const std::string index = server_.DataDir(i) + "/dice/index.json";
        if (!verifiable) {
            EXPECT_FALSE(std::filesystem::exists(index));
            continue;
        }
        const std::vector<std::string> lines = Lines(index);
        // These assertions guard the indexing below: the index must be one line holding an array
        // of one table name, so ["abc"] leads to dice/abc.json.
        ASSERT_EQ(lines.size(), 1u) << index;
        const std::optional<zentari::JsonValue> tables = zentari::ParseJson(lines[0]);
        ASSERT_TRUE(tables && tables->is_array() && tables->size() == 1) << lines[0];
        const std::string record = server_.DataDir(i) + "/dice/" + (*tables)[0].get<std::string>() + ".json";
        Child check;
        // The checker gets only the record's path and an empty environment map, without the server
        // addresses the clients had.
        ASSERT_TRUE(check.Start({ZENTARI_BINARY, "--verify-dice", record}, {}, server_.dir + "/verify" + std::to_string(i) + ".out"));
        EXPECT_EQ(check.Wait(std::chrono::steady_clock::now() + std::chrono::seconds(60)), 0)
            << "see " << server_.dir << "/verify" << i << ".out";
    }
}

// The parameter reaches SetUp as DEVSERVER_VERIFIABLE_DICE, "1" for true and "0" for false, and
// each value runs against its own server.
INSTANTIATE_TEST_SUITE_P(Server, DiceAutoplay, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WithTheCheck" : "WithoutTheCheck"; });

}  // namespace
