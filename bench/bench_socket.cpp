// Our Socket.IO client against an echo peer on loopback: round trips per second (one at a time,
// and with a window of several in flight) and resident memory per open connection.
//
// The peer is ZENTARI_BENCH_SOCKET_URL when set (tools/bench/socketio_roundtrip.js sets it, so
// the JavaScript client meets the same peer); otherwise the bench starts tools/bench/echo_peer.js
// itself. Measure a Release build.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/MainThreadQueue.h"
#include "platform/SocketIo.h"

extern char** environ;

namespace zentari {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPayload = R"({"seq":0,"text":"ping","table":"T1","dice":[1,2,3]})";
constexpr int kConnections = 50;

size_t RssBytes() {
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

// Hands every delivery to this thread until done() holds; false after the real deadline.
bool DrainUntil(const std::function<bool()>& done, double realSeconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (MainThreadQueue::Drain() == 0) {
            if (Clock::now() > deadline) return false;
            std::this_thread::yield();
        }
    }
    return true;
}

SocketIoOptions BenchOptions() {
    SocketIoOptions options;
    options.reconnection = false;
    options.connectTimeout = 10;
    return options;
}

// One client, connected; nullptr (and an error text) when the peer did not accept it.
std::unique_ptr<SocketIoClient> Open(const std::string& url, std::string& error) {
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

void BM_SocketRoundTrip(benchmark::State& state, const std::string& url) {
    const int window = static_cast<int>(state.range(0));
    MainThreadQueue::Clear();
    std::string error;
    auto client = Open(url, error);
    if (!client) {
        state.SkipWithError(("connect: " + error).c_str());
        return;
    }
    // A sliding window: every answer sends the next message, so `window` stay in flight.
    int64_t received = 0;
    int64_t sent = 0;
    bool refill = true;
    client->On("echo", [&](const std::string&) {
        ++received;
        if (refill && client->Emit("echo", kPayload)) ++sent;
    });
    for (int i = 0; i < window; ++i) {
        if (client->Emit("echo", kPayload)) ++sent;
    }
    int64_t counted = 0;
    for (auto _ : state) {
        // One iteration: `window` more answers.
        const int64_t target = received + window;
        if (!DrainUntil([&] { return received >= target; }, 10)) {
            state.SkipWithError("echo not answered within 10 s");
            break;
        }
        counted += window;
    }
    refill = false;
    DrainUntil([&] { return received >= sent; }, 10);
    state.SetItemsProcessed(counted);
    state.counters["round_trips/s"] = benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kIsRate);
    state.counters["window"] = window;
    client->Close();
    client.reset();
    SocketIoClient::WaitForNetworkThreads(5);
    MainThreadQueue::Clear();
}

void BM_SocketMemoryPerConnection(benchmark::State& state, const std::string& url) {
    for (auto _ : state) {
        MainThreadQueue::Clear();
        std::string error;
        // One connection first, so the one-time set-up (TLS context, first thread) is not charged.
        if (auto first = Open(url, error)) {
            first->Close();
        } else {
            state.SkipWithError(("connect: " + error).c_str());
            return;
        }
        SocketIoClient::WaitForNetworkThreads(5);
        MainThreadQueue::Clear();
        malloc_trim(0);
        const size_t before = RssBytes();
        std::vector<std::unique_ptr<SocketIoClient>> clients;
        for (int i = 0; i < kConnections; ++i) {
            auto client = Open(url, error);
            if (!client) {
                state.SkipWithError(("connect: " + error).c_str());
                return;
            }
            clients.push_back(std::move(client));
        }
        const size_t after = RssBytes();
        state.counters["connections"] = kConnections;
        state.counters["rss_B_per_connection"] =
            after > before ? static_cast<double>(after - before) / kConnections : 0.0;
        clients.clear();
        SocketIoClient::WaitForNetworkThreads(5);
        MainThreadQueue::Clear();
    }
}

}  // namespace
}  // namespace zentari

int main(int argc, char** argv) {
    using namespace zentari;
    std::unique_ptr<EchoPeer> peer;
    std::string url;
    if (const char* given = std::getenv("ZENTARI_BENCH_SOCKET_URL"); given && *given) {
        url = given;
    } else {
        peer = std::make_unique<EchoPeer>();
        if (peer->Port() <= 0) {
            std::fprintf(stderr, "cannot start tools/bench/echo_peer.js (is node installed?)\n");
            return 1;
        }
        url = "http://127.0.0.1:" + std::to_string(peer->Port());
    }
    benchmark::RegisterBenchmark("BM_SocketRoundTrip", BM_SocketRoundTrip, url)
        ->Arg(1)
        ->Arg(32)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_SocketMemoryPerConnection", BM_SocketMemoryPerConnection, url)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
