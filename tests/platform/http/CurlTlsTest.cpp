// TLS peers are verified: a certificate from an unknown authority is refused unless the CA
// bundle setting names it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/MainThreadQueue.h"
#include "platform/net/http/CurlHttpClient.h"
#include "support/ScratchFolder.h"

namespace zentari {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs the queued main-thread work on the calling thread until done() holds or the deadline
// passes. The condition is tested right after each drain and before the clock, so even a zero
// deadline gets one drain and one check.
template <class Pred>
bool PumpUntil(Pred done, std::chrono::milliseconds deadline = 15s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        MainThreadQueue::Drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
}

class CurlTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThreadQueue::Clear();
        ASSERT_TRUE(scratch_.Made());
        dir_ = scratch_.Path();
        // A throwaway self-signed certificate for 127.0.0.1.
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                                    " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                    (dir_ / "key.pem").string() + "' -out '" + (dir_ / "cert.pem").string() +
                                    "' >/dev/null 2>&1";
        // The skip leaves SetUp here with server_ empty and thread_ not started. GoogleTest still
        // calls TearDown, which is why it tests both before using them.
        if (std::system(command.c_str()) != 0) GTEST_SKIP() << "openssl command not available";
        server_.emplace((dir_ / "cert.pem").c_str(), (dir_ / "key.pem").c_str());
        ASSERT_TRUE(server_->is_valid());
        server_->Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        // Binding on this thread, before the listener starts, means port_ is known and no longer
        // changes once the other thread runs. The system picks a free port, so parallel runs do
        // not collide.
        port_ = server_->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!server_->is_running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        // The order matters: listen_after_bind() returns only once the server stops, so joining
        // first would wait forever.
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
        MainThreadQueue::Clear();
    }

    // Pumps the queue so that a response delivered through it can reach the callback. On timeout
    // the expectation fails and the result stays empty, which the tests' ASSERT_TRUE(response)
    // then catches.
    std::optional<HttpResponse> Fetch(CurlHttpClient& client) {
        HttpRequest request;
        request.url = "https://127.0.0.1:" + std::to_string(port_) + "/hello";
        std::optional<HttpResponse> result;
        client.Start(request, [&result](const HttpResponse& response) { result = response; });
        EXPECT_TRUE(PumpUntil([&] { return result.has_value(); }));
        return result;
    }

    // Members are destroyed in reverse order, so the folder with the key and certificate outlives
    // the server that was given their paths.
    TempFolder scratch_{"zentari-tls"};
    fs::path dir_;
    std::optional<httplib::SSLServer> server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(CurlTlsTest, UntrustedCertificateIsRefused) {
    CurlHttpClient client;
    // A refused handshake still produces a response: it reports a network failure, and its empty
    // body shows that "hello" never got through.
    auto response = Fetch(client);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->NetworkFailed());
    EXPECT_EQ(response->body, "");
}

TEST_F(CurlTlsTest, CertificateTrustedThroughTheBundleIsAccepted) {
    CurlHttpClient client((dir_ / "cert.pem").string());
    auto response = Fetch(client);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->error, "");
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, "hello");
}

}  // namespace
}  // namespace zentari
