// Peak memory of one match-server message at the client's cap (SocketIoOptions::maxPayload):
// the hostile peer (tests/platform/socketio/hostile.js) sends a text and an array of numbers of
// exactly the cap, the link takes them in on its network thread and hands them to the frame
// thread, where the handler reads the argument list as the match link does (MatchSocketIo hands
// the whole list over). Every event reader is run on it in turn, so the figure is the cost of the
// message whichever event name the server puts on it.
//
// Every allocation of the process is counted (operator new/delete); the figure is the highest
// number of bytes in use during the connection above what was in use before it, less the same
// for a connection that brings only the ordinary closing event. Measure a Release build.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "PeerProcess.h"
#include "RealTimePump.h"
#include "online/SocketEventReader.h"
#include "platform/MainThreadQueue.h"
#include "platform/SocketIo.h"

namespace {

std::atomic<size_t> gInUse{0};
std::atomic<size_t> gPeak{0};

void Count(void* p) {
    if (!p) return;
    const size_t now = gInUse.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    size_t peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}

void* Allocate(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    Count(p);
    return p;
}

void Release(void* p) noexcept {
    if (!p) return;
    gInUse.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace zentari {
namespace {

// Started once; stopped when the program ends.
PeerProcess* Peer() {
    static const std::unique_ptr<PeerProcess> peer = [] {
        auto p = std::make_unique<PeerProcess>();
        if (!PeerProcess::Unavailable().empty() || !p->Start({}, 0, "hostile.js")) p.reset();
        return p;
    }();
    return peer.get();
}

// Bytes in use at the highest point of one connection that meets the case, above the start.
size_t PeakOfConnection(const std::string& peerCase, size_t* delivered) {
    MainThreadQueue::Clear();
    const size_t before = gInUse.load();
    gPeak.store(before);
    {
        SocketIoClient client;
        bool after = false;
        client.OnArguments("huge", [&](const std::string& list) {
            *delivered = list.size();
            benchmark::DoNotOptimize(SocketEventReader::PlayerObject(list));
            benchmark::DoNotOptimize(SocketEventReader::CountDown(list));
            benchmark::DoNotOptimize(SocketEventReader::DiceResult(list));
            benchmark::DoNotOptimize(SocketEventReader::TokenMoveResult(list));
            benchmark::DoNotOptimize(SocketEventReader::Message(list));
            benchmark::DoNotOptimize(SocketEventReader::RoomDetails(list));
            benchmark::DoNotOptimize(SocketEventReader::OnlinePlayerCount(list));
            benchmark::DoNotOptimize(SocketEventReader::BotWinner(list));
        });
        client.On("after", [&](const std::string&) { after = true; });
        SocketIoOptions options;
        options.reconnection = false;
        options.query = {{"case", peerCase}};
        client.Connect(Peer()->Url(), options);
        PumpUntil([&] { return after; });
        client.Close();
        PumpFor(0.05);
    }
    SocketIoClient::WaitForNetworkThreads(5);
    MainThreadQueue::Clear();
    return gPeak.load() - before;
}

void BM_MessageAtTheCap(benchmark::State& state, const char* peerCase) {
    if (!Peer()) {
        state.SkipWithError("node or hostile.js unavailable");
        return;
    }
    const size_t cap = SocketIoOptions{}.maxPayload;
    size_t delivered = 0, peak = 0, bare = 0;
    for (auto _ : state) {
        size_t none = 0;
        bare = PeakOfConnection("ordinary", &none);
        peak = PeakOfConnection(peerCase, &delivered);
    }
    const double cost = peak > bare ? static_cast<double>(peak - bare) : 0.0;
    state.counters["cap_bytes"] = static_cast<double>(cap);
    state.counters["delivered_bytes"] = static_cast<double>(delivered);
    state.counters["connection_peak_bytes"] = static_cast<double>(bare);
    state.counters["message_peak_bytes"] = cost;
    state.counters["times_its_size"] = cost / static_cast<double>(cap);
}

BENCHMARK_CAPTURE(BM_MessageAtTheCap, text, "text-at-cap")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MessageAtTheCap, numbers, "numbers-at-cap")->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentari

BENCHMARK_MAIN();
