#include "DevServerProcess.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

namespace zentari {

std::string DevServerProcess::Unavailable() {
    if (std::system("node --version > /dev/null 2>&1") != 0) return "node is not installed";
    const std::string probe = "cd '" + std::string(ZENTARI_SOURCE_DIR) +
                              "/devserver' && node -e \"require.resolve('socket.io'); require.resolve('express')\" "
                              "> /dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) return "devserver's node modules are not installed";
    return "";
}

bool DevServerProcess::Start(const std::map<std::string, std::string>& environment) {
    Stop();
    std::string pattern = (std::filesystem::temp_directory_path() / "zentari-link-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    dataDir_ = pattern;
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::vector<std::string> argv = {"node", std::string(ZENTARI_SOURCE_DIR) + "/devserver/server.js",
                                     "--api-port", "0", "--match-port", "0", "--payment-port", "0",
                                     "--data", dataDir_};
    std::vector<std::string> env;
    for (const auto& [k, v] : environment) env.push_back(k + "=" + v);
    // Built before fork: the child of a threaded process must not allocate.
    std::vector<char*> rawArgs;
    for (auto& a : argv) rawArgs.push_back(a.data());
    rawArgs.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        for (auto& e : env) putenv(e.data());
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execvp("node", rawArgs.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return false;
    }
    out_ = fds[0];
    // The first line names the ports.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c = 0;
        if (read(out_, &c, 1) != 1) break;
        if (c != '\n') {
            line += c;
            continue;
        }
        auto record = nlohmann::json::parse(line, nullptr, false);
        line.clear();
        if (record.is_object() && record.contains("match") && record["match"].is_number_integer()) {
            matchPort_ = record["match"].get<int>();
            apiPort_ = record.value("api", 0);
            paymentPort_ = record.value("payment", 0);
            return true;
        }
    }
    Stop();
    return false;
}

void DevServerProcess::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    if (out_ >= 0) {
        close(out_);
        out_ = -1;
    }
    if (!dataDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
        dataDir_.clear();
    }
}

}  // namespace zentari
