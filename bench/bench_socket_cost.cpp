// What one echoed message costs our Socket.IO client, counted rather than timed: heap allocations
// (both threads, through a counting operator new), wake-ups of the frame thread (MainThreadQueue's
// wake hook) and frame-thread tasks (MainThreadQueue drains that ran something), per round trip
// network thread -> frame thread -> network thread, with 1 and 32 in flight. The frame thread
// sleeps between hand-overs as an idle host does. Counts, so repeatable on a busy machine.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "SocketBenchSupport.h"

namespace {
std::atomic<uint64_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace zentari {
namespace {

using namespace zentari::bench;

void BM_SocketCostPerRoundTrip(benchmark::State& state, const std::string& url) {
    const int window = static_cast<int>(state.range(0));
    constexpr int64_t kAnswers = 20000;
    MainThreadQueue::Clear();
    std::string error;
    auto client = Open(url, error);
    if (!client) {
        state.SkipWithError(("connect: " + error).c_str());
        return;
    }
    int64_t received = 0;
    bool refill = true;
    client->On("echo", [&](const std::string&) {
        ++received;
        if (refill) client->Emit("echo", kPayload);
    });
    for (int i = 0; i < window; ++i) client->Emit("echo", kPayload);
    // Under way (and every buffer grown) before counting starts.
    DrainUntil([&] { return received >= 1000; }, 10, FrameThread::Sleeps);
    for (auto _ : state) {
        const uint64_t allocated = allocations.load();
        const uint64_t wakes = FrameThreadWaker::Wakes();
        const int64_t from = received;
        uint64_t tasks = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (received < from + kAnswers && Clock::now() < deadline) {
            const size_t ran = MainThreadQueue::Drain();
            tasks += ran;
            if (ran == 0) FrameThreadWaker::Wait(Clock::now() + std::chrono::milliseconds(50));
        }
        const double trips = static_cast<double>(received - from);
        state.counters["allocations/round_trip"] = static_cast<double>(allocations.load() - allocated) / trips;
        state.counters["frame_wakes/round_trip"] = static_cast<double>(FrameThreadWaker::Wakes() - wakes) / trips;
        state.counters["frame_tasks/round_trip"] = static_cast<double>(tasks) / trips;
    }
    refill = false;
    DrainUntil([&] { return false; }, 0.2, FrameThread::Sleeps);
    client->Off("echo");
    client->Close();
    client.reset();
    SocketIoClient::WaitForNetworkThreads(5);
    MainThreadQueue::Clear();
}

}  // namespace
}  // namespace zentari

int main(int argc, char** argv) {
    using namespace zentari;
    std::unique_ptr<bench::EchoPeer> peer;
    const std::string url = bench::PeerUrl(peer);
    if (url.empty()) return 1;
    benchmark::RegisterBenchmark("BM_SocketCostPerRoundTrip", BM_SocketCostPerRoundTrip, url)
        ->Arg(1)
        ->Arg(32)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
