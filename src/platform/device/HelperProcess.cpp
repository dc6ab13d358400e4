#include "platform/device/HelperProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include <deque>
#include <mutex>

#include "platform/AnyThreadLife.h"
#include "platform/Log.h"
#include "platform/device/HelperLine.h"

extern char** environ;

namespace zentari {
namespace {
constexpr const char* TAG = "helper";
constexpr int kGraceMs = 1000;  // before a helper that does not end is killed
// Lines waiting for the frame thread: a helper that floods (a page reloading itself without end)
// costs this much at most; past it its lines are dropped.
constexpr size_t kMaxWaitingLines = 256;
constexpr size_t kMaxWaitingBytes = 4u << 20;
}  // namespace

// Shared by the object, its reader thread and the tasks posted to the frame thread.
struct HelperProcess::State {
    int fd = -1;
    pid_t pid = -1;
    AnyThreadLife life;  // ends on Stop and when the helper has ended; one per started helper
    LineHandler onLine;
    EndHandler onEnd;
    std::mutex mutex;  // guards the fields below
    std::deque<std::string> waiting;
    size_t waitingBytes = 0;
    size_t dropped = 0;
};

namespace {

// From the reader thread: queues the line for the frame thread, where one task hands on all that
// wait.
void Hand(const std::shared_ptr<HelperProcess::State>& state, std::string text) {
    bool first = false;
    {
        std::lock_guard lock(state->mutex);
        if (state->waiting.size() >= kMaxWaitingLines || state->waitingBytes + text.size() > kMaxWaitingBytes) {
            ++state->dropped;
            return;
        }
        first = state->waiting.empty();
        state->waitingBytes += text.size();
        state->waiting.push_back(std::move(text));
    }
    if (!first) return;
    state->life.Post([state] {
        std::deque<std::string> lines;
        size_t dropped = 0;
        {
            std::lock_guard lock(state->mutex);
            lines.swap(state->waiting);
            state->waitingBytes = 0;
            std::swap(dropped, state->dropped);
        }
        if (dropped > 0) LogWarning(TAG, "the helper sent lines faster than they are handled: ", dropped, " dropped");
        for (std::string& line : lines) {
            if (state->life.Ended() || !state->onLine) return;
            state->onLine(line);
        }
    });
}

std::string HowItEnded(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
    return "unknown end";
}

// Waits for the helper; kills it when it does not end within the grace time.
int Reap(pid_t pid) {
    int status = 0;
    // Polls every 10 ms, so a helper gets 100 tries, about one second, to end by itself.
    for (int waited = 0; waited < kGraceMs; waited += 10) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    // After SIGKILL the wait may block, and is repeated when a signal interrupts it, so that no
    // zombie process stays behind.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

HelperProcess::~HelperProcess() { Stop(); }

std::optional<std::string> HelperProcess::Start(const std::string& program, const std::vector<std::string>& args,
                                                LineHandler onLine, EndHandler onEnd) {
    Stop();
    if (access(program.c_str(), X_OK) != 0) return program + " is missing";
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return std::string("socketpair: ") + std::strerror(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // none of the game's files or sockets
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (error != 0) {
        close(fds[0]);
        return "cannot start " + program + ": " + std::strerror(error);
    }
    auto state = std::make_shared<State>();
    state->fd = fds[0];
    state->pid = pid;
    state->onLine = std::move(onLine);
    state->onEnd = std::move(onEnd);
    state_ = state;
    reader_ = std::thread([state] {
        helperline::LineReader lines;
        char buffer[4096];
        while (true) {
            const ssize_t got = read(state->fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            lines.Feed(std::string_view(buffer, static_cast<size_t>(got)), [&state](std::string text) { Hand(state, std::move(text)); });
        }
        if (lines.Dropped() > 0) LogWarning(TAG, "the helper sent ", lines.Dropped(), " over-long lines: dropped");
        const std::string how = HowItEnded(Reap(state->pid));
        state->life.Post([state, how] {
            state->life.End();
            if (state->onEnd) state->onEnd(how);
        });
    });
    return std::nullopt;
}

bool HelperProcess::Send(const std::string& line) {
    if (!state_ || state_->life.Ended()) return false;
    size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = send(state_->fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

void HelperProcess::Stop() {
    if (!state_) return;
    state_->life.End();
    // The helper sees its input end and quits; the reader sees the end of its output.
    shutdown(state_->fd, SHUT_RDWR);
    if (reader_.joinable()) reader_.join();
    close(state_->fd);
    state_.reset();
}

}  // namespace zentari
