#pragma once
// devserver/server.js as a child process on free ports, with its own data folder.
#include <map>
#include <string>

#include "support/ChildProcess.h"

namespace zentari {

class DevServerProcess {
public:
    // Empty when node and devserver's modules are there; else why the tests cannot run.
    static std::string Unavailable();

    DevServerProcess() = default;
    ~DevServerProcess() { Stop(); }
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    // Starts it with the extra environment; waits (up to 20 s) for its ports line.
    bool Start(const std::map<std::string, std::string>& environment);
    void Stop();
    int MatchPort() const { return matchPort_; }
    int ApiPort() const { return apiPort_; }
    int PaymentPort() const { return paymentPort_; }

private:
    ChildProcess server_;
    int matchPort_ = 0;
    int apiPort_ = 0;
    int paymentPort_ = 0;
    std::string dataDir_;
};

}  // namespace zentari
