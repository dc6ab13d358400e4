// The curl client against an in-process server that can stall, drop, fail and redirect.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/MainThreadQueue.h"
#include "platform/net/http/CurlHttpClient.h"
#include "platform/Digest.h"
#include "support/MappedLibraries.h"
#include "support/ScratchFolder.h"

namespace zentari {
namespace {

using namespace std::chrono_literals;

// Drains the frame queue until the condition holds; the deadline only guards against a hang.
template <class Pred>
bool PumpUntil(Pred done, std::chrono::milliseconds deadline = 15s) {
    // Completions run inside Drain on the calling thread, so the condition can read plain
    // variables without a lock. Draining comes before the check, and the check before the
    // deadline, so an answer already queued counts even when time is up. A false result means the
    // deadline passed; callers assert on it.
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        MainThreadQueue::Drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
}

// A gate the stalling handler waits on until the test opens it.
struct Gate {
    // The mutex guards open. The two counters are atomic because the test thread polls them
    // without taking the lock.
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    std::atomic<int> entered{0};
    std::atomic<int> left{0};

    // Counting entered before blocking tells the test that its request has reached the server. The
    // predicate lets a handler through at once if the gate was opened earlier, and the 20 s limit
    // frees the server thread even if nobody opens it.
    void Wait() {
        ++entered;
        std::unique_lock lock(mutex);
        cv.wait_for(lock, 20s, [this] { return open; });
        ++left;
    }
    void Open() {
        {
            // The flag changes under the lock so that a waiter cannot check it, miss the change
            // and then sleep through the notification. The gate does not close again, so opening
            // it twice is harmless.
            std::lock_guard lock(mutex);
            open = true;
        }
        cv.notify_all();
    }
};

// Works with any server type that offers Post and Get in this form. The stall handler keeps a
// reference to the gate, so the server must have stopped before the gate is destroyed; TearDown
// sees to that.
template <class ServerT>
void AddRoutes(ServerT& server, Gate& gate) {
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("X-Content-Type-Seen", req.get_header_value("Content-Type"));
        res.set_content(req.body, "application/octet-stream");
    });
    server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("method=GET;type=" + req.get_header_value("Content-Type"), "text/plain");
    });
    // The digits in the path become the status: /status/404 answers 404 with "body of 404".
    server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::atoi(req.matches[1].str().c_str());
        res.set_content("body of " + req.matches[1].str(), "text/plain");
    });
    // The target answers with different text, so a client that followed the redirect would be
    // noticed by its body as well as its status.
    server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/echo", 302);
        res.set_content("moved", "text/plain");
    });
    server.Get("/stall", [&gate](const httplib::Request&, httplib::Response& res) {
        gate.Wait();
        res.set_content("late", "text/plain");
    });
    server.Get("/drop", [](const httplib::Request&, httplib::Response& res) {
        // Promises 1000 bytes, then closes the connection without sending them.
        res.set_content_provider(1000, "text/plain",
                                 [](size_t, size_t, httplib::DataSink&) { return false; });
    });
    // The length, 3 MiB or 3,145,728 bytes, is announced in the headers, so a client can know it
    // before the body arrives.
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(3u * 1024u * 1024u, 'x'), "text/plain");
    });
    server.Get("/bigchunked", [](const httplib::Request&, httplib::Response& res) {
        // Chunked transfer announces no total length, so a size limit can act only on the bytes as
        // they arrive. Each call sends 64 KiB; after 48 calls sent reaches 3 MiB and the next call
        // ends the body. The lambda is mutable because it keeps its own count.
        res.set_chunked_content_provider("text/plain", [sent = size_t{0}](size_t, httplib::DataSink& sink) mutable {
            static const std::string block(64u * 1024u, 'y');
            if (sent >= 3u * 1024u * 1024u) {
                sink.done();
                return true;
            }
            sent += block.size();
            return sink.write(block.data(), block.size());
        });
    });
}

// The response stays unset until the callback has run, and calls reveals a callback that runs
// twice. Send stores a reference to this object, so it must outlive any completion that can still
// run.
struct Outcome {
    std::optional<HttpResponse> response;
    int calls = 0;
};

class CurlHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThreadQueue::Clear();
        AddRoutes(server_, gate_);
        // Binding separately from listening makes the port known before the thread starts, so Url
        // is usable straight away and no fixed port can clash.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Listening begins on the other thread, so the test waits until the server really runs;
        // TearDown's stop then has a running server to end.
        ASSERT_TRUE(WaitRunning());
    }
    void TearDown() override {
        // The gate opens first because a handler still waiting on it would hold up the server's
        // shutdown, and with it the join, for up to 20 s. The queue is cleared last so that no
        // completion leaks into the next test.
        gate_.Open();
        server_.stop();
        if (thread_.joinable()) thread_.join();
        MainThreadQueue::Clear();
    }
    bool WaitRunning() {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!server_.is_running()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    HttpRequestId Send(CurlHttpClient& client, HttpRequest request, Outcome& outcome) {
        // The callback only records what it got, by reference, and runs when the queue is drained,
        // not on the transfer thread.
        return client.Start(std::move(request), [&outcome](const HttpResponse& response) {
            outcome.response = response;
            ++outcome.calls;
        });
    }
    HttpRequest Get(const std::string& path) {
        HttpRequest request;
        request.url = Url(path);
        return request;
    }

    httplib::Server server_;
    Gate gate_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(CurlHttpClientTest, PostSendsBodyBytesAndItsOneHeader) {
    CurlHttpClient client;
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = Url("/echo");
    // The explicit length keeps the zero byte: 14 characters of JSON, the zero and "tail" make 19.
    // Without it the string would end after the JSON, and the test could not show that the body is
    // sent by length.
    request.body = std::string("{\"a\":\"\\u00e9\"}\0tail", 19);
    request.headers = {{"Content-Type", "application/json"}};
    Outcome outcome;
    Send(client, request, outcome);
    ASSERT_TRUE(PumpUntil([&] { return outcome.calls > 0; }));
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->error, "");
    EXPECT_EQ(outcome.response->status, 200);
    EXPECT_EQ(outcome.response->reason, "OK");
    EXPECT_EQ(outcome.response->body, request.body);
    // A transfer whose callback has run no longer counts as in flight.
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(CurlHttpClientTest, GetCarriesTheHeaderWithoutABody) {
    CurlHttpClient client;
    HttpRequest request = Get("/echo");
    request.headers = {{"Content-Type", "application/json"}};
    Outcome outcome;
    Send(client, request, outcome);
    ASSERT_TRUE(PumpUntil([&] { return outcome.calls > 0; }));
    EXPECT_EQ(outcome.response->body, "method=GET;type=application/json");
}

TEST_F(CurlHttpClientTest, ErrorStatusesArriveAsAnswersWithTheirReason) {
    struct Case {
        int status;
        const char* reason;
    };
    // The reason is the text of the status line. The 204 is a success without a body, included to
    // show that its reason arrives too.
    const Case cases[] = {{400, "Bad Request"}, {404, "Not Found"}, {500, "Internal Server Error"},
                          {503, "Service Unavailable"}, {204, "No Content"}};
    CurlHttpClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Outcome outcome;
        Send(client, Get("/status/" + std::to_string(c.status)), outcome);
        ASSERT_TRUE(PumpUntil([&] { return outcome.calls > 0; }));
        // The error field is for transfers that failed; a 500 is still a complete answer, so it
        // stays empty.
        EXPECT_EQ(outcome.response->error, "");
        EXPECT_EQ(outcome.response->status, c.status);
        EXPECT_EQ(outcome.response->reason, c.reason);
    }
}

TEST_F(CurlHttpClientTest, RedirectIsNotFollowed) {
    CurlHttpClient client;
    Outcome outcome;
    Send(client, Get("/redirect"), outcome);
    ASSERT_TRUE(PumpUntil([&] { return outcome.calls > 0; }));
    EXPECT_EQ(outcome.response->status, 302);
    EXPECT_EQ(outcome.response->body, "moved");
}

TEST_F(CurlHttpClientTest, DroppedConnectionIsANetworkFailure) {
    CurlHttpClient client;
    Outcome outcome;
    Send(client, Get("/drop"), outcome);
    ASSERT_TRUE(PumpUntil([&] { return outcome.calls > 0; }));
    EXPECT_TRUE(outcome.response->NetworkFailed());
    // The server had already begun a response that promised 1000 bytes, yet neither its status nor
    // a partial body is handed on.
    EXPECT_EQ(outcome.response->status, 0);
    EXPECT_EQ(outcome.response->body, "");
}

TEST_F(CurlHttpClientTest, RefusedConnectionIsANetworkFailure) {
    CurlHttpClient client;
    HttpRequest request;
    // Relies on nothing listening on port 1 of this machine, so that the connection is refused.
    request.url = "http://127.0.0.1:1/nothing";
    Outcome outcome;
    Send(client, request, outcome);
    ASSERT_TRUE(PumpUntil([&] { return outcome.calls > 0; }));
    EXPECT_TRUE(outcome.response->NetworkFailed());
}

// A failure reads as a sentence for the player, not the HTTP library's own text
// ("Failed to connect to 127.0.0.1 port 1 after 0 ms: Couldn't connect to server").
TEST_F(CurlHttpClientTest, FailuresAreWordedForThePlayer) {
    struct Case {
        const char* name;
        HttpRequest request;
        std::string_view error;
    };
    HttpRequest refused;
    refused.url = "http://127.0.0.1:1/nothing";
    HttpRequest stalled = Get("/stall");
    // Far shorter than the gate's 20 s, so the client gives up before the server answers.
    stalled.timeoutSeconds = 0.3f;
    HttpRequest otherScheme;
    otherScheme.url = "file:///etc/hostname";
    // Each row causes a different kind of failure and expects its own wording. The stalled handler
    // stays blocked until TearDown, which does not matter to the last row because it needs no
    // server.
    const Case cases[] = {
        {"refused", refused, HTTP_UNREACHABLE},
        {"dropped", Get("/drop"), HTTP_CONNECTION_LOST},
        {"stalled", stalled, HTTP_TIMED_OUT},
        {"other scheme", otherScheme, HTTP_FAILED},
    };
    CurlHttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome;
        Send(client, c.request, outcome);
        ASSERT_TRUE(PumpUntil([&] { return outcome.calls > 0; }));
        EXPECT_EQ(outcome.response->error, c.error);
    }
}

TEST_F(CurlHttpClientTest, OversizedAnswerIsRefused) {
    CurlHttpClient client;
    // The first path announces its length and the second does not, so the limit has to hold both
    // with and without advance notice. Both bodies are 3 MiB against a limit of 1 MiB, and what
    // was received before the refusal is dropped.
    for (const char* path : {"/big", "/bigchunked"}) {
        SCOPED_TRACE(path);
        HttpRequest request = Get(path);
        request.maxResponseBytes = 1024u * 1024u;
        Outcome outcome;
        Send(client, request, outcome);
        ASSERT_TRUE(PumpUntil([&] { return outcome.calls > 0; }));
        EXPECT_EQ(outcome.response->error, HTTP_TOO_LARGE);
        EXPECT_EQ(outcome.response->body, "");
    }
    // The same 3 MiB under a 4 MiB limit arrives whole, which shows that the limit, not the size
    // itself, caused the refusal.
    HttpRequest roomy = Get("/big");
    roomy.maxResponseBytes = 4u * 1024u * 1024u;
    Outcome outcome;
    Send(client, roomy, outcome);
    ASSERT_TRUE(PumpUntil([&] { return outcome.calls > 0; }));
    EXPECT_EQ(outcome.response->status, 200);
    EXPECT_EQ(outcome.response->body.size(), 3u * 1024u * 1024u);
}

// A large download goes to its file as it arrives, private and hashed on the way, and is not kept
// in the answer; a refused one leaves no file.
TEST_F(CurlHttpClientTest, BodyFileReceivesTheAnswerPrivatelyWithItsHash) {
    CurlHttpClient client;
    const std::filesystem::path folder = ScratchFolder("body_file");
    std::filesystem::remove_all(folder);
    const std::string path = (folder / "sub" / "package.part").string();
    HttpRequest request = Get("/bigchunked");
    request.maxResponseBytes = 4u * 1024u * 1024u;
    request.bodyFile = path;
    Outcome outcome;
    Send(client, request, outcome);
    ASSERT_TRUE(PumpUntil([&] { return outcome.calls > 0; }));
    EXPECT_EQ(outcome.response->status, 200);
    EXPECT_TRUE(outcome.response->body.empty());
    const std::string expected(3u * 1024u * 1024u, 'y');
    EXPECT_EQ(outcome.response->bodyFileBytes, expected.size());
    EXPECT_EQ(outcome.response->bodyFileSha256, Sha256Hex(expected));
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), expected.size());
    const auto mode = std::filesystem::status(path).permissions();
    EXPECT_EQ(mode & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    request.maxResponseBytes = 1024u * 1024u;
    Outcome refused;
    Send(client, request, refused);
    ASSERT_TRUE(PumpUntil([&] { return refused.calls > 0; }));
    EXPECT_EQ(refused.response->error, HTTP_TOO_LARGE);
    EXPECT_FALSE(std::filesystem::exists(path));
    std::filesystem::remove_all(folder);
}

// A line that stops sending is given up after the low-speed time, not held open.
TEST_F(CurlHttpClientTest, LowSpeedLimitEndsAStalledDownload) {
    CurlHttpClient client;
    HttpRequest request = Get("/stall");
    request.lowSpeedBytes = 1024;
    request.lowSpeedSeconds = 1;
    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    Send(client, request, outcome);
    ASSERT_TRUE(PumpUntil([&] { return outcome.calls > 0; }));
    EXPECT_EQ(outcome.response->error, HTTP_TIMED_OUT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST_F(CurlHttpClientTest, OnlyHttpSchemesAreFetched) {
    CurlHttpClient client;
    HttpRequest request;
    request.url = "file:///etc/hostname";
    Outcome outcome;
    Send(client, request, outcome);
    ASSERT_TRUE(PumpUntil([&] { return outcome.calls > 0; }));
    EXPECT_TRUE(outcome.response->NetworkFailed());
    // An empty body shows that nothing of the local file was read.
    EXPECT_EQ(outcome.response->body, "");
}

TEST_F(CurlHttpClientTest, SafetyTimeoutEndsAStalledTransfer) {
    CurlHttpClient client;
    HttpRequest request = Get("/stall");
    // Nobody opens the gate during this test, so the timeout is what has to end the transfer.
    request.timeoutSeconds = 0.3f;
    Outcome outcome;
    Send(client, request, outcome);
    ASSERT_TRUE(PumpUntil([&] { return outcome.calls > 0; }));
    EXPECT_TRUE(outcome.response->NetworkFailed());
}

TEST_F(CurlHttpClientTest, AbandonedTransferNeverCompletes) {
    CurlHttpClient client;
    Outcome stalled;
    const HttpRequestId id = Send(client, Get("/stall"), stalled);
    // Waiting for the handler makes sure that the transfer is under way, so Abandon acts on a
    // running request and not on one still to be started.
    ASSERT_TRUE(PumpUntil([&] { return gate_.entered.load() > 0; }));
    client.Abandon(id);
    // The count falls within Abandon itself, without a Drain in between.
    EXPECT_EQ(client.InFlight(), 0u);
    gate_.Open();
    // The handler has now been released, so its late answer has had its chance to come through.
    ASSERT_TRUE(PumpUntil([&] { return gate_.left.load() > 0; }));
    // A later transfer completing shows the client has moved on past the abandoned one.
    Outcome later;
    Send(client, Get("/echo"), later);
    ASSERT_TRUE(PumpUntil([&] { return later.calls > 0; }));
    MainThreadQueue::Drain();
    EXPECT_EQ(stalled.calls, 0);
    client.Abandon(id);  // twice, or unknown: ignored
    client.Abandon(9999);
}

TEST_F(CurlHttpClientTest, ConcurrentTransfersEachCompleteOnce) {
    CurlHttpClient client;
    Outcome stalled;
    Send(client, Get("/stall"), stalled);
    // The slow request must hold its place on the server before the quick ones start, or the test
    // would not show them overtaking it.
    ASSERT_TRUE(PumpUntil([&] { return gate_.entered.load() > 0; }));
    Outcome quick[5];
    for (auto& outcome : quick) Send(client, Get("/echo"), outcome);
    ASSERT_TRUE(PumpUntil([&] {
        for (auto& outcome : quick) {
            if (outcome.calls == 0) return false;
        }
        return true;
    }));
    EXPECT_EQ(stalled.calls, 0);  // the slow one does not hold up the others
    gate_.Open();
    ASSERT_TRUE(PumpUntil([&] { return stalled.calls > 0; }));
    EXPECT_EQ(stalled.response->body, "late");
    // One more drain gives a duplicate completion the chance to show up before the counts are
    // compared with 1.
    MainThreadQueue::Drain();
    for (auto& outcome : quick) EXPECT_EQ(outcome.calls, 1);
}

TEST_F(CurlHttpClientTest, DestroyingTheClientDropsEveryPendingCompletion) {
    // Both outcomes live outside the block so that they are still valid when the queue is drained
    // after the client has gone.
    Outcome stalled;
    Outcome finished;
    {
        CurlHttpClient client;
        Send(client, Get("/stall"), stalled);
        Send(client, Get("/echo"), finished);
        // Let the quick answer reach the frame queue without running it.
        const auto end = std::chrono::steady_clock::now() + 15s;
        // PumpUntil cannot be used here because it drains the queue, and the point is to destroy
        // the client while a finished answer is still waiting in it.
        while (MainThreadQueue::Pending() == 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_GT(MainThreadQueue::Pending(), 0u);
    }  // joins the worker while one transfer still stalls
    // The gate was still shut when the client was destroyed, so its destructor did not depend on
    // the server answering.
    gate_.Open();
    MainThreadQueue::Drain();
    EXPECT_EQ(stalled.calls, 0);
    EXPECT_EQ(finished.calls, 0);
}

// libcurl and the libraries under it are opened by the client's transfer thread, not at start.
TEST_F(CurlHttpClientTest, LibcurlIsOpenedByTheTransferThreadNotBeforeMain) {
    // The first check means something only in a process where no client has worked yet, since an
    // earlier transfer would already have opened the library.
    FreshProcessChecks([this](const Check& check) {
        check(!LibraryMapped("libcurl"), "libcurl is not linked");
        CurlHttpClient client;
        Outcome outcome;
        Send(client, Get("/echo"), outcome);
        check(PumpUntil([&] { return outcome.calls > 0; }), "the request is answered");
        // Testing the optional first keeps the status from being read when no answer came.
        check(outcome.response && outcome.response->status == 200, "with its status");
        check(LibraryMapped("libcurl"), "libcurl is open once the client has worked");
    });
}

// A client can go while its thread is still opening libcurl: nothing is called back, nothing hangs.
TEST_F(CurlHttpClientTest, AClientDestroyedAtOnceEndsCleanly) {
    Outcome outcome;
    for (int i = 0; i < 20; ++i) {
        CurlHttpClient client;
        // Odd rounds destroy a client with a request just started, even rounds one that was given
        // no work, so ten of each are covered.
        if (i % 2) Send(client, Get("/echo"), outcome);
    }
    // The loop does not drain, so a completion that a destroyed client left in the queue would run
    // here and raise the count.
    MainThreadQueue::Drain();
    EXPECT_EQ(outcome.calls, 0);
}

TEST_F(CurlHttpClientTest, InstanceIsSetAndClearedByTheClient) {
    // The fixture makes no client of its own, so the pointer must be null here; clients from
    // earlier tests have to have cleared it.
    EXPECT_EQ(HttpClient::instance, nullptr);
    {
        CurlHttpClient client;
        EXPECT_EQ(HttpClient::instance, &client);
    }
    EXPECT_EQ(HttpClient::instance, nullptr);
}

}  // namespace
}  // namespace zentari
