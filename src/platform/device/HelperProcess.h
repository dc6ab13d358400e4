#pragma once
// A helper program started by the window host and spoken to in lines over a socket pair on its
// standard input and output (never a pipe: writing to a helper that died raises no signal here).
// Its lines and its end are handed to the frame thread; after Stop, or once the object is gone,
// nothing more is delivered. A helper that crashes only ends its own process.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zentari {

class HelperProcess {
public:
    using LineHandler = std::function<void(const std::string& line)>;
    // The helper ended by itself: how (for a log line and a message).
    using EndHandler = std::function<void(const std::string& how)>;

    HelperProcess() = default;
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Starts the program (a path, not looked up on PATH) with its arguments; an error text when
    // it cannot be started. Handlers run on the frame thread.
    std::optional<std::string> Start(const std::string& program, const std::vector<std::string>& args,
                                     LineHandler onLine, EndHandler onEnd);
    // Sends one line (with its line break); false when no helper is listening.
    bool Send(const std::string& line);
    // Closes the channel and ends the helper; no handler runs afterwards.
    void Stop();
    bool Running() const { return state_ != nullptr; }

    // Shared by the object, its reader thread and the tasks it posts to the frame thread.
    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread reader_;
};

}  // namespace zentari
