// Whole online matches between real headless autoplay clients (no bots) against devserver.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Game seconds run this many times faster than real ones, on the server and in the clients.
constexpr int kSpeed = 8;

// A child process with its environment; stdout to a file (or a pipe for the server).
class Child {
public:
    ~Child() { Stop(); }
    bool Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               const std::string& outFile, int* pipeOut = nullptr) {
        int fds[2] = {-1, -1};
        if (pipeOut && pipe(fds) != 0) return false;
        std::vector<std::string> envText;
        for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
        std::vector<std::string> args = argv;
        std::vector<char*> raw;
        for (auto& a : args) raw.push_back(a.data());
        raw.push_back(nullptr);
        const std::string errFile = outFile + ".err";
        pid_ = fork();
        if (pid_ == 0) {
            for (auto& e : envText) putenv(e.data());
            if (pipeOut) {
                dup2(fds[1], STDOUT_FILENO);
                close(fds[0]);
                close(fds[1]);
            } else if (FILE* out = std::fopen(outFile.c_str(), "w")) {
                dup2(fileno(out), STDOUT_FILENO);
            }
            if (FILE* err = std::fopen(errFile.c_str(), "w")) dup2(fileno(err), STDERR_FILENO);
            execvp(raw[0], raw.data());
            _exit(127);
        }
        if (pipeOut) {
            close(fds[1]);
            *pipeOut = fds[0];
        }
        return pid_ > 0;
    }
    // Waits for the exit status, up to the deadline; -1 when it had to be killed.
    int Wait(std::chrono::steady_clock::time_point deadline) {
        while (pid_ > 0) {
            int status = 0;
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                Stop();
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

std::string Unavailable() {
    if (std::system("node --version > /dev/null 2>&1") != 0) return "node is not installed";
    const std::string probe = "cd '" + std::string(ZENTARI_SOURCE_DIR) +
                              "/devserver' && node -e \"require.resolve('socket.io')\" > /dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) return "devserver's node modules are not installed";
    return "";
}

std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// "key=value" words of a line.
std::map<std::string, std::string> Words(const std::string& line) {
    std::map<std::string, std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        if (auto eq = w.find('='); eq != std::string::npos) words[w.substr(0, eq)] = w.substr(eq + 1);
    return words;
}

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
        if (o.reconnected && line == "link Game_Running") o.rejoined = true;
        if (line.rfind("final server", 0) == 0) o.server = Words(line);
        if (line.rfind("final board", 0) == 0) o.board = Words(line);
        if (line.rfind("result ", 0) == 0) {
            auto w = Words(line);
            o.winner = w["winner"];
            const auto at = line.find("counters ");
            if (at != std::string::npos) o.counters = line.substr(at + 9, line.find(' ', at + 9) - at - 9);
        }
    }
    return o;
}

class OnlineAutoplay : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
        std::string pattern = (fs::temp_directory_path() / "zentari-e2e-online-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ + "/server");
        const std::map<std::string, std::string> env = {
            {"DEVSERVER_FIXED_OTP", "4321"},
            {"DEVSERVER_BOT_WAIT", "-1"},
            {"DEVSERVER_TIME_SCALE", std::to_string(1.0 / kSpeed)},
        };
        int out = -1;
        ASSERT_TRUE(server_.Start({"node", std::string(ZENTARI_SOURCE_DIR) + "/devserver/server.js", "--api-port", "0",
                                   "--match-port", "0", "--payment-port", "0", "--bot-wait", "-1", "--data",
                                   dir_ + "/server"},
                                  env, dir_ + "/server/out", &out));
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ports_.is_null() && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char c = 0;
            if (read(out, &c, 1) != 1) break;
            if (c != '\n') {
                line += c;
                continue;
            }
            auto record = nlohmann::json::parse(line, nullptr, false);
            if (record.is_object() && record.contains("api")) ports_ = record;
            line.clear();
        }
        close(out);
        ASSERT_FALSE(ports_.is_null()) << "devserver did not start";
    }
    void TearDown() override {
        server_.Stop();
        if (!dir_.empty() && !HasFailure()) {
            std::error_code ec;
            fs::remove_all(dir_, ec);
        }
    }

    std::map<std::string, std::string> ClientEnv(int i, bool dropNetwork) const {
        const std::string host = "http://127.0.0.1:";
        std::map<std::string, std::string> env = {
            {"ZENTARI_DATA_DIR", dir_ + "/client" + std::to_string(i)},
            {"ZENTARI_BASE_URL", host + std::to_string(ports_["api"].get<int>())},
            {"ZENTARI_SOCKET_BASE_URL", host + std::to_string(ports_["match"].get<int>())},
            {"ZENTARI_PAYMENT_BASE_URL",
             host + std::to_string(ports_["payment"].get<int>()) + "/zentari/restPhp/index.php"},
            {"ZENTARI_DEV_OTP_CODE", "4321"},
            {"ZENTARI_AUTOPLAY_SPEED", std::to_string(kSpeed)},
        };
        if (dropNetwork) env["ZENTARI_AUTOPLAY_DROP_AFTER"] = "4";
        return env;
    }

    std::string dir_;
    Child server_;
    nlohmann::json ports_;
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    std::vector<Outcome> outcomes;
    for (int i = 0; i < players; ++i) {
        const std::string out = dir_ + "/client" + std::to_string(i) + ".out";
        EXPECT_EQ(clients[static_cast<size_t>(i)]->Wait(deadline), 0) << "client " << i << ", see " << out;
        outcomes.push_back(Read(out));
    }
    std::set<std::string> users;
    for (const Outcome& o : outcomes) users.insert(o.user);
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
        for (const auto& [user, positions] : o.board) EXPECT_EQ(positions, o.server.at(user)) << user;
        EXPECT_FALSE(o.board.empty());
    }
    EXPECT_TRUE(outcomes[0].reconnected);
    EXPECT_TRUE(outcomes[0].rejoined);
}

INSTANTIATE_TEST_SUITE_P(Players, OnlineAutoplay, ::testing::Values(2, 3, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Players"; });

}  // namespace
