#pragma once
// Real autoplay clients against a real devserver: the child processes, the server on free ports
// with its own data folder, each client's environment, and readers of the clients' output lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"

namespace zentari::e2e {

namespace fs = std::filesystem;

// Game seconds run this many times faster than real ones, on the server and in the clients.
constexpr int kSpeed = 8;

// A client or the server: stdout to outFile (or a pipe for the server), stderr beside it in
// outFile + ".err". Wait, Stop and Kill are ChildProcess's.
class Child : public ChildProcess {
public:
    bool Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               const std::string& outFile, int* pipeOut = nullptr) {
        ChildOutput output;
        output.out = pipeOut ? "" : outFile;
        output.err = outFile + ".err";
        output.outPipe = pipeOut != nullptr;
        if (!ChildProcess::Start(argv, env, output)) return false;
        if (pipeOut) *pipeOut = TakeOutput();
        return true;
    }
};

inline std::string Unavailable() {
    if (std::system("node --version > /dev/null 2>&1") != 0) return "node is not installed";
    const std::string probe = "cd '" + std::string(ZENTARI_SOURCE_DIR) +
                              "/devserver' && node -e \"require.resolve('socket.io')\" > /dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) return "devserver's node modules are not installed";
    return "";
}

inline std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// "key=value" words of a line.
inline std::map<std::string, std::string> Words(const std::string& line) {
    std::map<std::string, std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        if (auto eq = w.find('='); eq != std::string::npos) words[w.substr(0, eq)] = w.substr(eq + 1);
    return words;
}

// devserver in a temporary folder; the folder stays when the test failed, for its logs.
class AutoplayServer {
public:
    // Empty when it runs; else why not.
    std::string Start(const std::string& name, const std::map<std::string, std::string>& extraEnv = {}) {
        std::string pattern = (fs::temp_directory_path() / ("zentari-e2e-" + name + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) return "no temporary folder";
        dir = pattern;
        fs::create_directories(dir + "/server");
        std::map<std::string, std::string> env = {
            {"DEVSERVER_FIXED_OTP", "4321"},
            {"DEVSERVER_BOT_WAIT", "-1"},
            {"DEVSERVER_TIME_SCALE", std::to_string(1.0 / kSpeed)},
        };
        for (const auto& [k, v] : extraEnv) env[k] = v;
        env_ = env;
        return Launch(0, 0, 0);
    }
    // Ends the server at once (kill -9) and starts it again on the same ports and data.
    std::string Restart() {
        server_.Kill();
        const nlohmann::json old = ports;
        ports = nullptr;
        return Launch(old["api"].get<int>(), old["match"].get<int>(), old["payment"].get<int>());
    }
    // The server's saved state (its state file); discarded when it cannot be read.
    nlohmann::json SavedState() const {
        std::ifstream in(dir + "/server/state.json");
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str(), nullptr, false);
    }
    void Stop(bool keepFolder) {
        server_.Stop();
        if (!dir.empty() && !keepFolder) {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    }

    // Client i's data folder, server addresses and clock.
    std::map<std::string, std::string> ClientEnv(int i) const {
        const std::string host = "http://127.0.0.1:";
        return {
            {"ZENTARI_DATA_DIR", DataDir(i)},
            {"ZENTARI_BASE_URL", host + std::to_string(ports["api"].get<int>())},
            {"ZENTARI_SOCKET_BASE_URL", host + std::to_string(ports["match"].get<int>())},
            {"ZENTARI_PAYMENT_BASE_URL",
             host + std::to_string(ports["payment"].get<int>()) + "/zentari/restPhp/index.php"},
            {"ZENTARI_DEV_OTP_CODE", "4321"},
            {"ZENTARI_AUTOPLAY_SPEED", std::to_string(kSpeed)},
        };
    }
    std::string DataDir(int i) const { return dir + "/client" + std::to_string(i); }
    std::string OutFile(const std::string& name) const { return dir + "/" + name + ".out"; }

    std::string dir;
    nlohmann::json ports;

private:
    // Starts server.js on the given ports (0: any free one) and reads the ports it took.
    std::string Launch(int api, int match, int payment) {
        // Each start writes a log of its own (out, out1, out2 ...), kept for a failed test.
        const std::string log = dir + "/server/out" + (launches_ > 0 ? std::to_string(launches_) : "");
        ++launches_;
        ChildOutput output;
        output.err = log + ".err";
        output.outPipe = true;
        if (!server_.ChildProcess::Start({"node", std::string(ZENTARI_SOURCE_DIR) + "/devserver/server.js",
                                          "--api-port", std::to_string(api), "--match-port", std::to_string(match),
                                          "--payment-port", std::to_string(payment), "--bot-wait", "-1", "--data",
                                          dir + "/server"},
                                         env_, output))
            return "devserver could not be started";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ports.is_null()) {
            const auto line = server_.ReadLine(deadline);
            if (!line) break;
            auto record = nlohmann::json::parse(*line, nullptr, false);
            if (record.is_object() && record.contains("api")) ports = record;
        }
        server_.CloseOutput();
        return ports.is_null() ? "devserver did not start" : "";
    }

    Child server_;
    std::map<std::string, std::string> env_;
    int launches_ = 0;
};

}  // namespace zentari::e2e
