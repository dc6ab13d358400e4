// Our Socket.IO client against an echo peer on loopback: round trips per second (one at a time,
// and with a window of several in flight), CPU time of the whole process per 10,000 echoed
// messages, and resident memory per open connection.
//
// The peer is ZENTARI_BENCH_SOCKET_URL when set (tools/bench/socketio_roundtrip.js sets it, so
// the JavaScript client meets the same peer); otherwise the bench starts tools/bench/echo_peer.js
// itself. For the speed the frame thread spins between hand-overs, as a game drawing frames back
// to back is always awake; for the CPU time it sleeps until woken, as an idle host does. Measure
// a Release build.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include "SocketBenchSupport.h"

namespace zentari {
namespace {

using namespace zentari::bench;

// Keeps `window` echoes in flight (every answer sends the next) until `answers` more came back.
struct EchoLoop {
    SocketIoClient& client;
    int64_t received = 0;
    int64_t sent = 0;
    bool refill = true;

    FrameThread mode;

    EchoLoop(SocketIoClient& c, int window, FrameThread m) : client(c), mode(m) {
        client.On("echo", [this](const std::string&) {
            ++received;
            if (refill && client.Emit("echo", kPayload)) ++sent;
        });
        for (int i = 0; i < window; ++i) {
            if (client.Emit("echo", kPayload)) ++sent;
        }
    }
    bool Answers(int64_t answers) {
        const int64_t target = received + answers;
        return DrainUntil([&] { return received >= target; }, 10, mode);
    }
    void Finish() {
        refill = false;
        DrainUntil([&] { return received >= sent; }, 10, mode);
        client.Off("echo");
    }
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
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
    EchoLoop loop(*client, window, FrameThread::Spins);
    int64_t counted = 0;
    for (auto _ : state) {
        // One iteration: `window` more answers.
        if (!loop.Answers(window)) {
            state.SkipWithError("echo not answered within 10 s");
            break;
        }
        counted += window;
    }
    loop.Finish();
    state.SetItemsProcessed(counted);
    state.counters["round_trips/s"] = benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kIsRate);
    state.counters["window"] = window;
    client->Close();
    client.reset();
    SocketIoClient::WaitForNetworkThreads(5);
    MainThreadQueue::Clear();
}

// User + system time of the whole process (both threads) per 10,000 answers.
void BM_SocketCpuPer10k(benchmark::State& state, const std::string& url) {
    const int window = static_cast<int>(state.range(0));
    constexpr int64_t kAnswers = 10000;
    MainThreadQueue::Clear();
    std::string error;
    auto client = Open(url, error);
    if (!client) {
        state.SkipWithError(("connect: " + error).c_str());
        return;
    }
    EchoLoop loop(*client, window, FrameThread::Sleeps);
    loop.Answers(window * 4);  // under way before the clock starts
    double cpu = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        const double before = CpuSeconds();
        if (!loop.Answers(kAnswers)) {
            state.SkipWithError("echo not answered within 10 s");
            break;
        }
        cpu += CpuSeconds() - before;
        ++rounds;
    }
    loop.Finish();
    state.counters["cpu_ms_per_10k"] = rounds ? cpu * 1000.0 / static_cast<double>(rounds) : 0.0;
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
    std::unique_ptr<bench::EchoPeer> peer;
    const std::string url = bench::PeerUrl(peer);
    if (url.empty()) return 1;
    benchmark::RegisterBenchmark("BM_SocketRoundTrip", BM_SocketRoundTrip, url)
        ->Arg(1)
        ->Arg(32)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_SocketCpuPer10k", BM_SocketCpuPer10k, url)
        ->Arg(1)
        ->Arg(32)
        ->Iterations(3)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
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
