// Private rooms between real headless autoplay clients (no bots) against devserver: a room made
// and joined by its code, chat and gifts across the table, and a client killed mid-match that
// comes back with the same data folder and continues or declines.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "e2e/AutoplayServer.h"

namespace {

using namespace zentari::e2e;

struct ClientLog {
    std::string user;
    std::string roomLine;  // "room CODE fee F prize P players N"
    std::string winner;
    std::string counters;
    std::map<std::string, std::string> account, balance, room, offer, declined;
    std::vector<std::string> lines;
    bool reconnected = false;

    bool Has(const std::string& line) const {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
    bool StartsWith(const std::string& prefix) const {
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

ClientLog Read(const std::string& file) {
    ClientLog o;
    o.lines = Lines(file);
    for (const std::string& line : o.lines) {
        if (line.rfind("user ", 0) == 0) o.user = line.substr(5);
        if (line.rfind("account ", 0) == 0) o.account = Words(line);
        if (line == "link ReConnecting") o.reconnected = true;
        if (line.rfind("room ", 0) == 0) {
            o.roomLine = line;
            std::istringstream in(line);
            std::string word, code, fee, prize;
            in >> word >> code >> word >> fee >> word >> prize;
            o.room = {{"code", code}, {"fee", fee}, {"prize", prize}};
        }
        if (line.rfind("resume offered", 0) == 0) o.offer = Words(line);
        if (line.rfind("resume declined", 0) == 0) o.declined = Words(line);
        if (line.rfind("result ", 0) == 0) {
            auto w = Words(line);
            o.winner = w["winner"];
            o.balance = w;
            const auto at = line.find("counters ");
            if (at != std::string::npos) o.counters = line.substr(at + 9, line.find(' ', at + 9) - at - 9);
        }
    }
    return o;
}

double Amount(const std::map<std::string, std::string>& words, const std::string& key) {
    auto it = words.find(key);
    return it == words.end() ? NAN : std::strtod(it->second.c_str(), nullptr);
}

// Waits until the file has a line starting with prefix; counts lines starting with it.
int WaitForLines(const std::string& file, const std::string& prefix, int count, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int found = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        found = 0;
        for (const std::string& line : Lines(file))
            if (line.rfind(prefix, 0) == 0) ++found;
        if (found >= count) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return found;
}

class PrivateRoomAutoplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
        // Six lives: a restarted client misses a few turns without being retired.
        const std::string error = server_.Start("friends", {{"DEVSERVER_LIVES", "6"}});
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override { server_.Stop(HasFailure()); }

    // Client i: its own data folder and mobile number; output in name.out.
    bool Run(Child& child, int i, const std::string& name, std::vector<std::string> args) {
        std::vector<std::string> argv = {ZENTARI_BINARY, "--headless", "--autoplay", "--players", "2"};
        argv.insert(argv.end(), args.begin(), args.end());
        return child.Start(argv, server_.ClientEnv(i), server_.OutFile(name));
    }
    static std::string Mobile(int i) { return "98765001" + std::to_string(10 + i); }

    // The creator opens a room, the joiner joins by its code; both keep playing.
    void OpenRoom(Child& creator, Child& joiner, std::vector<std::string> creatorArgs = {},
                  std::vector<std::string> joinerArgs = {}) {
        creatorArgs.insert(creatorArgs.begin(), {"--login", Mobile(0), "--create-room"});
        ASSERT_TRUE(Run(creator, 0, "creator", creatorArgs));
        ASSERT_EQ(WaitForLines(server_.OutFile("creator"), "room ", 1, 60), 1) << "no room code, see " << server_.dir;
        code_ = Read(server_.OutFile("creator")).room["code"];
        ASSERT_FALSE(code_.empty());
        joinerArgs.insert(joinerArgs.begin(), {"--login", Mobile(1), "--join-room", code_});
        ASSERT_TRUE(Run(joiner, 1, "joiner", joinerArgs));
    }

    // Kills the creator a few player lists into the running match and starts it again with the
    // same data folder, answering the resume question.
    void KillCreatorAndRestart(Child& creator, Child& again, const std::string& answer) {
        ASSERT_GE(WaitForLines(server_.OutFile("creator"), "event playerObject", 5, 90), 5);
        creator.Kill();
        ASSERT_TRUE(Run(again, 0, "restarted", {"--resume", answer}));
    }

    std::chrono::steady_clock::time_point Deadline(int seconds) const {
        return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    }

    AutoplayServer server_;
    std::string code_;
};

TEST_F(PrivateRoomAutoplay, FriendsPlayARoomByItsCodeAndBothAccountsAreBooked) {
    Child creator, joiner;
    OpenRoom(creator, joiner, {"--chat", "Hello friends"}, {"--gift", "rose"});
    const auto deadline = Deadline(180);
    EXPECT_EQ(creator.Wait(deadline), 0) << "see " << server_.dir;
    EXPECT_EQ(joiner.Wait(deadline), 0) << "see " << server_.dir;
    const ClientLog a = Read(server_.OutFile("creator"));
    const ClientLog b = Read(server_.OutFile("joiner"));

    // Both saw the same room, fee and prize, and agree on the winner.
    EXPECT_EQ(b.room.at("code"), a.room.at("code"));
    EXPECT_EQ(b.room.at("fee"), a.room.at("fee"));
    EXPECT_EQ(b.room.at("prize"), a.room.at("prize"));
    ASSERT_FALSE(a.winner.empty());
    EXPECT_EQ(a.winner, b.winner);
    EXPECT_TRUE(a.winner == a.user || a.winner == b.user);
    EXPECT_EQ(a.counters, "0->1");
    EXPECT_EQ(b.counters, "0->1");

    // The fee left both accounts; the prize reached the winner's.
    const double fee = Amount(a.room, "fee"), prize = Amount(a.room, "prize");
    EXPECT_GT(fee, 0);
    EXPECT_DOUBLE_EQ(prize, fee * 2 * 0.9);
    for (const ClientLog* c : {&a, &b}) {
        SCOPED_TRACE(c->user);
        const double expected = Amount(c->account, "coins") - fee + (c->winner == c->user ? prize : 0);
        EXPECT_NEAR(Amount(c->balance, "coins"), expected, 0.005);
    }

    // The chat line and the gift reached the other board.
    EXPECT_TRUE(a.Has("sent chat Hello friends"));
    EXPECT_TRUE(b.Has("board chat Hello friends"));
    EXPECT_TRUE(b.Has("sent gift rose to " + a.user));
    EXPECT_TRUE(a.Has("board gift rose"));
}

TEST_F(PrivateRoomAutoplay, KilledClientResumesItsMatchAndTheOtherOnlyMissesTurns) {
    Child creator, joiner, again;
    OpenRoom(creator, joiner);
    KillCreatorAndRestart(creator, again, "yes");
    const auto deadline = Deadline(240);
    EXPECT_EQ(again.Wait(deadline), 0) << "see " << server_.dir;
    EXPECT_EQ(joiner.Wait(deadline), 0) << "see " << server_.dir;
    const ClientLog first = Read(server_.OutFile("creator"));
    const ClientLog a = Read(server_.OutFile("restarted"));
    const ClientLog b = Read(server_.OutFile("joiner"));

    EXPECT_EQ(a.user, first.user);
    EXPECT_TRUE(a.StartsWith("resume offered table " + code_));
    EXPECT_TRUE(a.Has("resume accepted"));
    ASSERT_FALSE(a.winner.empty());
    EXPECT_EQ(a.winner, b.winner);
    // The joiner never lost its own connection and never saw the creator leave.
    EXPECT_FALSE(b.reconnected);
    for (const std::string& line : b.lines) {
        if (line.rfind("event playerObject", 0) != 0) continue;
        EXPECT_NE(line.find(a.user + ":Active:"), std::string::npos) << line;
    }
    EXPECT_EQ(b.counters, "0->1");
    EXPECT_EQ(a.counters, "0->1");
}

TEST_F(PrivateRoomAutoplay, DeclinedResumeLeavesTheTableAndForgetsIt) {
    Child creator, joiner, again;
    OpenRoom(creator, joiner);
    KillCreatorAndRestart(creator, again, "no");
    const auto deadline = Deadline(180);
    EXPECT_EQ(again.Wait(deadline), 0) << "see " << server_.dir;
    EXPECT_EQ(joiner.Wait(deadline), 0) << "see " << server_.dir;
    const ClientLog first = Read(server_.OutFile("creator"));
    const ClientLog a = Read(server_.OutFile("restarted"));
    const ClientLog b = Read(server_.OutFile("joiner"));

    // The offer shows the balance less the stored fee, as a whole number.
    ASSERT_FALSE(a.offer.empty());
    EXPECT_DOUBLE_EQ(Amount(a.offer, "coins"), std::trunc(Amount(a.offer, "before") - Amount(a.offer, "fee")));
    // Declining leaves the table: the joiner is the last one standing and wins.
    EXPECT_EQ(b.winner, b.user);
    EXPECT_TRUE(a.StartsWith("resume declined table  balance"));  // the stored table is forgotten
    // The fee stays spent, nothing comes back; the winner gets the prize.
    const double fee = Amount(first.room, "fee"), prize = Amount(first.room, "prize");
    EXPECT_NEAR(Amount(a.declined, "coins"), Amount(first.account, "coins") - fee, 0.005);
    EXPECT_NEAR(Amount(b.balance, "coins"), Amount(b.account, "coins") - fee + prize, 0.005);

    // The next start asks nothing.
    Child third;
    ASSERT_TRUE(Run(third, 0, "third", {"--resume", "yes"}));
    EXPECT_EQ(third.Wait(Deadline(60)), 1);
    EXPECT_TRUE(Read(server_.OutFile("third")).Has("resume not offered"));
}

}  // namespace
