#pragma once
// What the Socket.IO benches share: the echo peer, a connected client, and a frame thread that
// drains the hand-over queue the way a host does.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/MainThreadQueue.h"
#include "platform/SocketIo.h"

extern char** environ;

namespace zentari::bench {

using Clock = std::chrono::steady_clock;

inline constexpr const char* kPayload = R"({"seq":0,"text":"ping","table":"T1","dice":[1,2,3]})";
inline constexpr int kConnections = 50;

inline size_t RssBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The echo peer started by this bench, stopped when the bench ends.
class EchoPeer {
public:
    EchoPeer() {
        const std::string script = std::string(ZENTARI_SOURCE_DIR) + "/tools/bench/echo_peer.js";
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char node[] = "node";
        std::vector<char> path(script.begin(), script.end());
        path.push_back('\0');
        char* argv[] = {node, path.data(), nullptr};
        const int spawned = posix_spawnp(&pid_, "node", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) {
            pid_ = -1;
            close(out[0]);
            return;
        }
        // First line: {"port":N}
        std::string line;
        char c = 0;
        while (line.size() < 256 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
    }
    ~EchoPeer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    int Port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = -1;
};

// Stands in for a host's frame thread: drains what the network thread handed over, and between
// batches sleeps until MainThreadQueue's wake-up, as a window host idles between frames (no
// spinning, so the process's CPU time is what the link costs).
class FrameThreadWaker {
public:
    FrameThreadWaker() { MainThreadQueue::SetWakeHook(&Wake); }
    ~FrameThreadWaker() { MainThreadQueue::SetWakeHook(nullptr); }
    FrameThreadWaker(const FrameThreadWaker&) = delete;
    FrameThreadWaker& operator=(const FrameThreadWaker&) = delete;

    // Sleeps until woken or until `until`.
    static void Wait(Clock::time_point until) {
        std::unique_lock lock(Mutex());
        Woken().wait_until(lock, until, [] { return Flag(); });
        Flag() = false;
    }
    static uint64_t Wakes() { return WakeCount().load(std::memory_order_relaxed); }

private:
    static void Wake() {
        WakeCount().fetch_add(1, std::memory_order_relaxed);
        {
            std::lock_guard lock(Mutex());
            Flag() = true;
        }
        Woken().notify_one();
    }
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::condition_variable& Woken() {
        static std::condition_variable woken;
        return woken;
    }
    static bool& Flag() {
        static bool flag = false;
        return flag;
    }
    static std::atomic<uint64_t>& WakeCount() {
        static std::atomic<uint64_t> count{0};
        return count;
    }
};

// How the bench's frame thread waits between hand-overs: spinning, as a game drawing frames back
// to back is always awake (the speed measures), or sleeping until MainThreadQueue's wake-up, as an
// idle host does (the CPU measures, where spinning would charge the spin).
enum class FrameThread { Spins, Sleeps };

// Hands every delivery to this thread until done() holds; false after the real deadline.
inline bool DrainUntil(const std::function<bool()>& done, double realSeconds, FrameThread mode = FrameThread::Spins) {
    static FrameThreadWaker waker;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(realSeconds));
    while (!done()) {
        if (MainThreadQueue::Drain() == 0) {
            if (Clock::now() > deadline) return false;
            if (mode == FrameThread::Sleeps) {
                FrameThreadWaker::Wait(std::min<Clock::time_point>(deadline, Clock::now() + std::chrono::milliseconds(50)));
            } else {
                std::this_thread::yield();
            }
        }
    }
    return true;
}

inline SocketIoOptions BenchOptions() {
    SocketIoOptions options;
    options.reconnection = false;
    options.connectTimeout = 10;
    return options;
}

// One client, connected; nullptr (and an error text) when the peer did not accept it.
inline std::unique_ptr<SocketIoClient> Open(const std::string& url, std::string& error) {
    auto client = std::make_unique<SocketIoClient>();
    bool connected = false;
    bool failed = false;
    client->OnConnect([&] { connected = true; });
    client->OnConnectError([&](const std::string& text) {
        failed = true;
        error = text;
    });
    client->Connect(url, BenchOptions());
    if (!DrainUntil([&] { return connected || failed; }, 15) || !connected) {
        if (error.empty()) error = "no connection within 15 s";
        return nullptr;
    }
    // The listeners above refer to this frame; later events must not reach them.
    client->OnConnect({});
    client->OnConnectError({});
    return client;
}

// The peer's address: ZENTARI_BENCH_SOCKET_URL when set (tools/bench/socketio_roundtrip.js sets
// it, so the JavaScript client meets the same peer), else an echo peer started here and kept in
// `peer`. Empty when none could be started.
inline std::string PeerUrl(std::unique_ptr<EchoPeer>& peer) {
    if (const char* given = std::getenv("ZENTARI_BENCH_SOCKET_URL"); given && *given) return given;
    peer = std::make_unique<EchoPeer>();
    if (peer->Port() <= 0) {
        std::fprintf(stderr, "cannot start tools/bench/echo_peer.js (is node installed?)\n");
        return {};
    }
    return "http://127.0.0.1:" + std::to_string(peer->Port());
}

}  // namespace zentari::bench
