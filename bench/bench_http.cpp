// The request pipeline (WebServices over the libcurl client) against an in-process HTTP server on
// loopback: requests per second at several numbers of requests in flight, and the heap each
// pending request holds while the server accepts nothing. Real network, frames stepped on the
// headless clock.
//
// Measure a Release build; the heap figures read glibc's allocator and mean nothing under ASan.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "backend/WebServices.h"
#include "platform/Http.h"
#include "platform/MainThreadQueue.h"
#include "platform/Reachability.h"
#include "platform/headless/HeadlessHost.h"

namespace zentari {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kAnswer = R"({"status":1,"message":"ok","result":{"balance":"100.00","level":3}})";
constexpr const char* kLoginBody = R"({"mobileNo":"9000000001","password":"secret1","deviceId":"bench"})";
constexpr int kPendingRequests = 1000;

// The library listens with a backlog of 5: a wider batch of new connections loses SYNs, which
// wait a full second for their retransmission. Listening again on the same socket widens it.
void WidenBacklog(int port) {
    for (int fd = 3; fd < 4096; ++fd) {
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        int listening = 0;
        socklen_t flagLength = sizeof(listening);
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
        if (address.sin_family != AF_INET || ntohs(address.sin_port) != port) continue;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &flagLength) != 0 || !listening) continue;
        ::listen(fd, 4096);
        return;
    }
}

// Answers every POST and GET with the same small JSON text, keeping connections alive.
class AnswerServer {
public:
    AnswerServer() {
        // One thread per kept-alive connection, so the widest batch is never queued behind the pool.
        server_.new_task_queue = [] { return new httplib::ThreadPool(96); };
        server_.set_keep_alive_max_count(1000000);
        // Headers and body go out as separate writes; without this each answer waits on a delayed ACK.
        server_.set_tcp_nodelay(true);
        const auto answer = [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kAnswer, "application/json");
        };
        server_.Post(".*", answer);
        server_.Get(".*", answer);
        port_ = server_.bind_to_any_port("127.0.0.1");
        WidenBacklog(port_);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // bind_to_any_port already listens: early connections wait in the backlog.
    }
    ~AnswerServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    int Port() const { return port_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

// Listens and never accepts: connections complete in the kernel's backlog and every request
// waits for an answer that never comes.
class StalledServer {
public:
    StalledServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(fd_, 4096) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::perror("stalled server");
            return;
        }
        port_ = ntohs(address.sin_port);
    }
    ~StalledServer() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = -1;
};

size_t HeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

size_t RssBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Steps a frame only while completions are waiting, so virtual time moves with the work: a clock
// spinning freely would pass the 10 s attempt time-out within real milliseconds.
bool PumpUntil(HeadlessHost& host, const std::function<bool()>& done, double realSeconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (MainThreadQueue::Pending() > 0) {
            host.StepFrame();
        } else if (Clock::now() > deadline) {
            return false;
        } else {
            std::this_thread::yield();
        }
    }
    return true;
}

// What one benchmark run needs beside the servers.
struct Pipeline {
    static HostOptions Options() {
        HostOptions o;
        o.checkPictures = false;
        return o;
    }
    Pipeline() : host(Options()), client(HttpClient::CreateDefault()), web(client.get()) {
        MainThreadQueue::Clear();
        reachability.SetOverride(true);
    }
    ~Pipeline() { MainThreadQueue::Clear(); }

    HeadlessHost host;
    Reachability reachability;
    std::unique_ptr<HttpClient> client;
    WebServices web;
};

void BM_WebServicesRequests(benchmark::State& state) {
    const int inFlight = static_cast<int>(state.range(0));
    Pipeline pipeline;
    int answered = 0;
    int failed = 0;
    std::string lastError;
    const WebServices::Callback count = [&](RequestType, const std::string& answer, bool, const std::string& error) {
        if (error.empty() && !answer.empty()) {
            ++answered;
        } else {
            ++failed;
            lastError = error;
        }
    };
    int64_t total = 0;
    for (auto _ : state) {
        const int target = answered + failed + inFlight;
        for (int i = 0; i < inFlight; ++i) pipeline.web.SendRequest(RequestType::Login, kLoginBody, true, true, count);
        if (!PumpUntil(pipeline.host, [&] { return answered + failed >= target; }, 30)) {
            state.SkipWithError("requests did not complete within 30 s");
            break;
        }
        if (failed > 0) {
            state.SkipWithError(("a request failed: " + lastError).c_str());
            break;
        }
        total += inFlight;
    }
    state.SetItemsProcessed(total);
    state.counters["requests/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
    state.counters["in_flight"] = inFlight;
}

void BM_HeapPerPendingRequest(benchmark::State& state) {
    for (auto _ : state) {
        Pipeline pipeline;
        // One answered request first, so curl's one-time set-up is not charged to the pending ones.
        bool warmed = false;
        pipeline.web.SendRequest(RequestType::Login, kLoginBody, true, true,
                                 [&](RequestType, const std::string&, bool, const std::string&) { warmed = true; });
        PumpUntil(pipeline.host, [&] { return warmed; }, 10);
        pipeline.host.StepFrame();
        malloc_trim(0);
        const size_t heapBefore = HeapBytes();
        const size_t rssBefore = RssBytes();

        int ended = 0;
        for (int i = 0; i < kPendingRequests; ++i) {
            pipeline.web.SendRequest(RequestType::GetKycDetails, "{}", true, true,
                                     [&](RequestType, const std::string&, bool, const std::string&) { ++ended; });
        }
        // Let the worker connect and send every request: wait until the heap stops growing.
        size_t previous = 0;
        for (int settled = 0, round = 0; settled < 3 && round < 200; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            MainThreadQueue::Drain();
            const size_t now = HeapBytes();
            settled = now == previous ? settled + 1 : 0;
            previous = now;
        }
        const size_t heapAfter = HeapBytes();
        const size_t rssAfter = RssBytes();
        if (ended != 0 || pipeline.web.PendingRequests() != static_cast<size_t>(kPendingRequests)) {
            state.SkipWithError("the stalled requests did not stay pending");
            break;
        }
        const auto perRequest = [](size_t after, size_t before) {
            return after > before ? static_cast<double>(after - before) / kPendingRequests : 0.0;
        };
        state.counters["heap_B_per_request"] = perRequest(heapAfter, heapBefore);
        state.counters["rss_B_per_request"] = perRequest(rssAfter, rssBefore);
        state.counters["pending"] = static_cast<double>(pipeline.web.PendingRequests());
        state.counters["transfers"] = static_cast<double>(pipeline.client->InFlight());
    }
}

// A thousand sockets at once need more descriptors than the usual soft limit.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace
}  // namespace zentari

int main(int argc, char** argv) {
    using namespace zentari;
    RaiseDescriptorLimit();
    AnswerServer answer;
    StalledServer stalled;
    if (answer.Port() <= 0 || stalled.Port() <= 0) return 1;
    // The addresses are read once, on the first request, so they are fixed before any runs.
    const std::string api = "http://127.0.0.1:" + std::to_string(answer.Port());
    const std::string payment = "http://127.0.0.1:" + std::to_string(stalled.Port()) + "/zentari/restPhp/index.php";
    setenv("ZENTARI_BASE_URL", api.c_str(), 1);
    setenv("ZENTARI_PAYMENT_BASE_URL", payment.c_str(), 1);

    benchmark::RegisterBenchmark("BM_WebServicesRequests", BM_WebServicesRequests)
        ->Arg(1)
        ->Arg(8)
        ->Arg(64)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_HeapPerPendingRequest", BM_HeapPerPendingRequest)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
