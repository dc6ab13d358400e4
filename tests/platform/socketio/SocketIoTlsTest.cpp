/*
 * Connects a Socket.IO client over TLS to a peer process on this machine and checks when the
 * connection is accepted or refused. SetUp makes a throwaway key and certificate with openssl and
 * starts the peer with them, so each test can dial the peer's port. Callbacks write into locals of
 * the test, which pumps until one of them has changed. Trust comes from handing the certificate to
 * the client as caBundle.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "PeerProcess.h"
#include "support/RealTimePump.h"
#include "platform/MainThreadQueue.h"
#include "platform/SocketIo.h"
#include "support/ScratchFolder.h"

namespace zentari {
namespace {

// A wss peer whose self-signed certificate names only the address 127.0.0.1.
class SocketIoTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThreadQueue::Clear();
        // A skip returns from SetUp and keeps the test body from running, but TearDown still runs,
        // so it has to cope with a peer that was never started.
        if (auto why = PeerProcess::Unavailable(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(scratch.Made());
        const std::filesystem::path& folder = scratch.Path();
        cert = (folder / "cert.pem").string();
        std::string key = (folder / "key.pem").string();
        // -nodes leaves the key without a passphrase, so nobody is asked for one. The
        // subjectAltName holds an IP entry and no DNS name, which is what makes "localhost" a
        // mismatch later.
        std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=zentari-test -addext "
                              "subjectAltName=IP:127.0.0.1 -keyout '" +
                              key + "' -out '" + cert + "' > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0) GTEST_SKIP() << "openssl could not make a test certificate";
        ASSERT_TRUE(peer.Start({"--cert", cert, "--key", key}));
    }
    void TearDown() override {
        peer.Stop();
        MainThreadQueue::Clear();
        // The clients are locals of the test bodies and are already destroyed here, so this waits
        // for threads still winding down.
        EXPECT_TRUE(SocketIoClient::WaitForNetworkThreads(5)) << "a network thread outlived its client";
    }

    std::string Url(const std::string& host) const { return "https://" + host + ":" + std::to_string(peer.Port()); }

    PeerProcess peer;
    TempFolder scratch{"zentari-sio-tls"};
    std::string cert;
};

TEST_F(SocketIoTlsTest, ConnectsWhenThePeerIsTrustedAndNamed) {
    SocketIoClient client;
    std::string welcome;
    std::string error;
    client.On("welcome", [&](const std::string& json) { welcome = json; });
    client.OnConnectError([&](const std::string& text) { error = text; });
    SocketIoOptions options;
    options.reconnection = false;
    options.caBundle = cert;
    client.Connect(Url("127.0.0.1"), options);
    // Waiting for either outcome lets a refused handshake end the wait at once, and the next check
    // then shows its text.
    ASSERT_TRUE(PumpUntil([&] { return !welcome.empty() || !error.empty(); })) << "no answer";
    EXPECT_EQ(error, "");
    EXPECT_NE(welcome.find("sid"), std::string::npos);
    EXPECT_TRUE(client.IsConnected());
}

TEST_F(SocketIoTlsTest, RefusesPeersItCannotVerify) {
    struct Case {
        const char* name;
        const char* host;
        bool trustCert;
    } cases[] = {
        {"certificate not trusted", "127.0.0.1", false},
        {"certificate names another host", "localhost", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SocketIoClient client;
        int connects = 0;
        std::string error;
        client.OnConnect([&] { ++connects; });
        client.OnConnectError([&](const std::string& text) { error = text; });
        SocketIoOptions options;
        options.reconnection = false;
        // The second row trusts the certificate, so the host name is the one thing left to refuse.
        if (c.trustCert) options.caBundle = cert;
        client.Connect(Url(c.host), options);
        ASSERT_TRUE(PumpUntil([&] { return !error.empty(); }));
        EXPECT_NE(error.find("TLS"), std::string::npos) << error;
        EXPECT_EQ(connects, 0);
    }
}

}  // namespace
}  // namespace zentari
