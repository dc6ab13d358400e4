// A player who leaves a running match frees the seat at once: the server marks it left with its
// lives untouched, and the others play on without waiting out its turns.
#include <memory>

#include "e2e/AutoplayServer.h"

namespace {

using namespace zentari::e2e;

std::string UserOf(const std::string& file) {
    for (const std::string& line : Lines(file))
        if (line.rfind("user ", 0) == 0) return line.substr(5);
    return "";
}

// The leaver's "status:lives" in each player list a client handled, in order.
std::vector<std::string> SeatHistory(const std::string& file, const std::string& user) {
    std::vector<std::string> history;
    for (const std::string& line : Lines(file)) {
        if (line.rfind("event playerObject", 0) != 0) continue;
        const auto at = line.find(" " + user + ":");
        if (at == std::string::npos) continue;
        const auto from = at + user.size() + 2;
        const auto colon = line.find(':', line.find(':', from) + 1);
        history.push_back(line.substr(from, colon - from));
    }
    return history;
}

TEST(LeaveMatch, TheSeatIsFreedAtOnceAndTheOthersPlayOn) {
    if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
    AutoplayServer server;
    ASSERT_TRUE(server.Start("leave").empty());
    constexpr int kPlayers = 3;
    std::vector<std::unique_ptr<Child>> clients;
    for (int i = 0; i < kPlayers; ++i) {
        clients.push_back(std::make_unique<Child>());
        std::map<std::string, std::string> env = server.ClientEnv(i);
        if (i == 0) env["ZENTARI_AUTOPLAY_LEAVE_AFTER"] = "4";
        ASSERT_TRUE(clients.back()->Start({ZENTARI_BINARY, "--headless", "--autoplay", "--login",
                                           "98765300" + std::to_string(10 + i), "--mode", "quick", "--players",
                                           std::to_string(kPlayers)},
                                          env, server.OutFile("client" + std::to_string(i))));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    for (int i = 0; i < kPlayers; ++i)
        EXPECT_EQ(clients[static_cast<size_t>(i)]->Wait(deadline), 0) << "see " << server.OutFile("client" + std::to_string(i));

    const std::string leaver = UserOf(server.OutFile("client0"));
    ASSERT_FALSE(leaver.empty());
    bool leftLine = false;
    for (const std::string& line : Lines(server.OutFile("client0"))) leftLine = leftLine || line.rfind("result match=1 left", 0) == 0;
    EXPECT_TRUE(leftLine);
    for (int i = 1; i < kPlayers; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        const std::vector<std::string> seat = SeatHistory(server.OutFile("client" + std::to_string(i)), leaver);
        ASSERT_FALSE(seat.empty());
        // Left with every life it had: no turn of the empty seat was waited out.
        EXPECT_EQ(seat.back(), "Left:3");
        for (const std::string& s : seat) EXPECT_TRUE(s == "Active:3" || s == "Left:3") << s;
    }
    server.Stop(HasFailure());
}

}  // namespace
