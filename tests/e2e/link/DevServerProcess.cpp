/*
 * Runs devserver as a node child process and finds out which ports it was given. Start clears any
 * earlier run, makes a new temporary data folder, launches the server with port 0 for all three
 * listeners and reads its output until a JSON line names the ports. If the launch fails or no such
 * line comes, Stop ends the child and deletes the folder.
 */
#include "DevServerProcess.h"

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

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
    // mkdtemp fills in the X characters in place, so the pattern becomes the folder's real path.
    if (!mkdtemp(pattern.data())) return false;
    dataDir_ = pattern;
    ChildOutput output;
    output.outPipe = true;
    if (!server_.Start({"node", std::string(ZENTARI_SOURCE_DIR) + "/devserver/server.js", "--api-port", "0",
                        "--match-port", "0", "--payment-port", "0", "--data", dataDir_},
                       environment, output)) {
        Stop();
        return false;
    }
    // The first line names the ports.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (const auto line = server_.ReadLine(deadline)) {
        // With exceptions off, a line that isn't JSON gives a discarded value, fails is_object and
        // is passed over.
        auto record = nlohmann::json::parse(*line, nullptr, false);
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
    server_.Stop();
    server_.CloseOutput();
    if (!dataDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
        dataDir_.clear();
    }
}

}  // namespace zentari
