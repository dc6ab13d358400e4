#pragma once
// A program the test starts (devserver, a Socket.IO peer, an autoplay client, Xvfb, the window
// program): its arguments, extra environment and where its output goes; a wait with a deadline;
// and on teardown its whole process group is ended, so a node server's own children go with it.
// Started with posix_spawn, so it is safe from a test that already runs threads.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace zentari {

// Where a child's output goes (an empty name leaves that stream to the test's own), what it reads
// and which environment it starts from.
struct ChildOutput {
    std::string out;  // a file for stdout (truncated), "/dev/null" to drop it
    std::string err;  // the same for stderr
    bool outPipe = false;     // stdout to a pipe the test reads (ChildProcess::TakeOutput)
    std::vector<int> inherit;  // descriptors the child keeps under their own number
    std::string input;        // written to its stdin, which is then closed ("" = the test's own stdin)
    bool testEnvironment = true;  // false: only the given environment, nothing of the test's
};

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    ChildProcess() = default;
    ~ChildProcess() {
        Stop();
        CloseOutput();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (looked up on PATH when it has no '/') with the test's environment plus env,
    // in a process group of its own. False when it could not be started.
    bool Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
               const ChildOutput& output = {}) {
        Stop();
        CloseOutput();
        if (argv.empty()) return false;
        std::vector<std::string> envText;
        for (char** e = environ; output.testEnvironment && *e; ++e) {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('='));
            if (!env.contains(key)) envText.push_back(entry);
        }
        for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
        std::vector<std::string> args = argv;
        std::vector<char*> rawArgs, rawEnv;
        for (auto& a : args) rawArgs.push_back(a.data());
        rawArgs.push_back(nullptr);
        for (auto& e : envText) rawEnv.push_back(e.data());
        rawEnv.push_back(nullptr);

        int fds[2] = {-1, -1}, in[2] = {-1, -1};
        // Close-on-exec, so no other child started meanwhile holds the pipes open.
        if (output.outPipe && pipe2(fds, O_CLOEXEC) != 0) return false;
        if (!output.input.empty() && pipe2(in, O_CLOEXEC) != 0) {
            if (output.outPipe) {
                close(fds[0]);
                close(fds[1]);
            }
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!output.input.empty()) posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        if (output.outPipe) {
            posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        } else if (!output.out.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
        }
        if (!output.err.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, output.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
        }
        for (int fd : output.inherit) posix_spawn_file_actions_adddup2(&actions, fd, fd);  // clears close-on-exec
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        pid_t pid = -1;
        const bool started = posix_spawnp(&pid, rawArgs[0], &actions, &attributes, rawArgs.data(), rawEnv.data()) == 0;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (output.outPipe) {
            close(fds[1]);
            if (started) output_ = fds[0];
            else close(fds[0]);
        }
        pid_ = started ? pid : -1;
        if (!output.input.empty()) {
            close(in[0]);
            // Small inputs (a password line) fit the pipe: the write does not wait for the child.
            const bool written =
                started && write(in[1], output.input.data(), output.input.size()) == static_cast<ssize_t>(output.input.size());
            close(in[1]);
            if (started && !written) {
                Kill();
                return false;
            }
        }
        return started;
    }

    // The exit status once it ends by itself before the deadline (128 + the signal when a signal
    // ended it); -1 when the deadline passed, and then it has been stopped.
    int Wait(Clock::time_point deadline) {
        while (pid_ > 0) {
            int status = 0;
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_ || r < 0) {
                pid_ = -1;
                if (r < 0) return -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (Clock::now() > deadline) {
                Stop();
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    // Runs to its end (or is stopped at the deadline); the same result as Wait.
    int Run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const ChildOutput& output, Clock::duration limit) {
        if (!Start(argv, env, output)) return -1;
        return Wait(Clock::now() + limit);
    }

    // Asks the process group to end (SIGTERM) and waits for the child.
    void Stop() { Signal(SIGTERM); }
    // Ends the process group at once, as the system ends an app it kills.
    void Kill() { Signal(SIGKILL); }

    // False once it has ended (it is then reaped).
    bool Running() {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
        return pid_ > 0;
    }
    pid_t Pid() const { return pid_; }
    // The read end of the stdout pipe; the caller closes it. -1 without a pipe.
    int TakeOutput() { return std::exchange(output_, -1); }
    // Reads the pipe to its end (the child closed its output or ended).
    std::string ReadAll() {
        std::string said;
        char buffer[4096];
        ssize_t got = 0;
        while (output_ >= 0 && (got = read(output_, buffer, sizeof buffer)) > 0) said.append(buffer, static_cast<size_t>(got));
        return said;
    }
    // Reads the pipe up to the next line break; nullopt at the end of the output or the deadline.
    std::optional<std::string> ReadLine(Clock::time_point deadline) {
        std::string line;
        while (output_ >= 0 && Clock::now() < deadline) {
            pollfd ready{output_, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0) continue;
            char c = 0;
            if (read(output_, &c, 1) != 1) return std::nullopt;
            if (c == '\n') return line;
            line += c;
        }
        return std::nullopt;
    }

    void CloseOutput() {
        if (output_ >= 0) close(output_);
        output_ = -1;
    }

private:
    void Signal(int sig) {
        if (pid_ <= 0) return;
        kill(-pid_, sig);
        // A child that does not end within a few seconds of SIGTERM is killed.
        const auto grace = Clock::now() + std::chrono::seconds(5);
        int status = 0;
        while (sig != SIGKILL && waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > grace) {
                kill(-pid_, SIGKILL);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        waitpid(pid_, &status, 0);
        // Whatever of the group outlived its leader goes too.
        if (sig != SIGKILL) kill(-pid_, SIGKILL);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int output_ = -1;
};

}  // namespace zentari
