/*
 * Runs a node script as a child process and turns its stdout into lines that tests can search.
 * Start launches the script, gives the pipe to a reader thread and polls the collected lines until
 * one names the port. The reader and the callers share the lines under the mutex. Stop kills the
 * child before it joins the reader, and both Start and the destructor go through it.
 */
#include "PeerProcess.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace zentari {

namespace {

std::string ScriptPath(const std::string& script) {
    return std::string(ZENTARI_SOURCE_DIR) + "/tests/platform/socketio/" + script;
}

}  // namespace

std::string PeerProcess::Unavailable() {
    if (std::system("node --version > /dev/null 2>&1") != 0) return "node is not installed";
    // The lookup runs inside devserver because node resolves a module from the folder it is
    // started in.
    std::string probe = "cd '" + std::string(ZENTARI_SOURCE_DIR) +
                        "/devserver' && node -e \"require.resolve('socket.io')\" > /dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) return "socket.io is not installed in devserver/node_modules";
    return "";
}

PeerProcess::~PeerProcess() { Stop(); }

bool PeerProcess::Start(const std::vector<std::string>& arguments, int wantedPort, const std::string& script) {
    // Joins the reader of an earlier run before the lines are cleared; otherwise an old port line
    // could be taken for the new one.
    Stop();
    {
        std::lock_guard lock(mutex);
        lines.clear();
    }
    std::vector<std::string> argv = {"node", ScriptPath(script), "--port", std::to_string(wantedPort)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildOutput output;
    output.outPipe = true;
    if (!node.Start(argv, {}, output)) return false;
    // The thread owns the descriptor from here on; ReadLoop closes it.
    reader = std::thread([this, fd = node.TakeOutput()] { ReadLoop(fd); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& line : Lines()) {
            // With exceptions off, a line that is not JSON gives a discarded value, which is no
            // object and is passed over.
            auto record = nlohmann::json::parse(line, nullptr, false);
            if (record.is_object() && record.contains("port") && record["port"].is_number_integer()) {
                port = record["port"].get<int>();
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Stop();
    return false;
}

// The order matters: the child's death closes its end of the pipe, which ends the read the reader
// is blocked in. Joining first would wait for a running child. A second call finds nothing to
// join.
void PeerProcess::Stop() {
    node.Kill();
    if (reader.joinable()) reader.join();
}

// A read can end in the middle of a line, so the rest is kept for the next one: "one\ntw" stores
// "one" and keeps "tw". Text without a final newline at the end is dropped.
void PeerProcess::ReadLoop(int fd) {
    std::string partial;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        partial.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = partial.find('\n')) != std::string::npos) {
            std::lock_guard lock(mutex);
            lines.push_back(partial.substr(0, end));
            partial.erase(0, end + 1);
        }
    }
    close(fd);
}

// Returns a copy, so the caller can walk it while the reader goes on adding.
std::vector<std::string> PeerProcess::Lines() {
    std::lock_guard lock(mutex);
    return lines;
}

bool PeerProcess::HasLineContaining(const std::string& text) {
    std::lock_guard lock(mutex);
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace zentari
