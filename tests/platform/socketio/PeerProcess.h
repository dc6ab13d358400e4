#pragma once
// The Socket.IO peer (peer.js) as a child process: started on a free port (or a given one), its
// stdout lines collected in the background so tests can wait for what the server saw.
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"

namespace zentari {

class PeerProcess {
public:
    // Empty when node or the socket.io module is there; else why the tests cannot run.
    static std::string Unavailable();

    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Starts node <script> (peer.js, or hostile.js beside it) with the extra arguments; waits
    // for its port line. False on failure.
    bool Start(const std::vector<std::string>& arguments, int port = 0, const std::string& script = "peer.js");
    void Stop();
    int Port() const { return port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

    // Lines printed so far (JSON records).
    std::vector<std::string> Lines();
    bool HasLineContaining(const std::string& text);

private:
    void ReadLoop(int fd);

    ChildProcess node;
    int port = 0;
    std::thread reader;
    std::mutex mutex;
    std::vector<std::string> lines;
};

}  // namespace zentari
