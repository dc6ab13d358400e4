// The desktop's social sign-in against devserver's stand-in provider, with the browsing web view
// of the headless host: the sign-in page is filled and sent like a player would, and the kit ends
// with a session whose identity query names that player.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "DevServerProcess.h"
#include "platform/Http.h"
#include "platform/MainThreadQueue.h"
#include "support/RealTimePump.h"
#include "platform/device/BrowsingWebView.h"
#include "platform/device/OAuthFacebookKit.h"

namespace zentari {
namespace {

// Unlike a suite-wide server, each test here starts its own devserver, so no provider state
// carries over from one test to the next.
class FacebookDevServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = DevServerProcess::Unavailable(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(server.Start({}));
        base = "http://127.0.0.1:" + std::to_string(server.ApiPort());
        http = HttpClient::CreateDefault();
        view = std::make_unique<BrowsingWebView>();
        // The sign-in and graph addresses both point at the port this server was given, so the kit
        // can be made only after Start.
        kit = std::make_unique<OAuthFacebookKit>(
            OAuthFacebookKit::Settings{base + "/oauth", "zentari-desktop", base + "/graph"});
        kit->Init([](bool) {});
    }
    void TearDown() override {
        // Taken down in the reverse of the order of creation, the kit before the web view and the
        // HTTP client; the queue is emptied last.
        kit.reset();
        view.reset();
        http.reset();
        MainThreadQueue::Clear();
    }
    // Starts the sign-in and waits for the provider's page.
    void OpenSignIn() {
        // result stays empty until the kit answers, so the tests can wait on has_value for success
        // and cancellation alike.
        kit->LogInWithReadPermissions({"email"}, [this](const FacebookLoginResult& r) { result = r; });
        // The body is checked as well because a view that has not begun to load isn't loading
        // either.
        ASSERT_TRUE(PumpUntil([&] { return !view->IsLoading() && !view->CurrentBody().empty(); }, 10));
        ASSERT_NE(view->CurrentBody().find("Sign in to continue"), std::string::npos) << view->CurrentBody();
    }

    DevServerProcess server;
    std::string base;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<BrowsingWebView> view;
    std::unique_ptr<OAuthFacebookKit> kit;
    std::optional<FacebookLoginResult> result;
};

TEST_F(FacebookDevServerTest, ContinueSignsInAndTheGraphNamesThePlayer) {
    OpenSignIn();
    // The name has letters outside ASCII, so it must survive the form's encoding and the graph's
    // JSON to match below.
    ASSERT_TRUE(view->SubmitForm("Continue", {{"name", "Zoë Ünal"}}));
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }, 10));
    EXPECT_TRUE(result->error.empty()) << result->error;
    EXPECT_TRUE(kit->IsLoggedIn());
    EXPECT_FALSE(view->IsOpen());
    std::optional<FacebookGraphResult> graph;
    kit->GraphRequest("me?,name", "GET", [&](const FacebookGraphResult& g) { graph = g; });
    ASSERT_TRUE(PumpUntil([&] { return graph.has_value(); }, 10));
    ASSERT_TRUE(graph->error.empty()) << graph->error;
    const auto me = nlohmann::json::parse(graph->body);
    EXPECT_EQ(me["name"], "Zoë Ünal");
    EXPECT_FALSE(me["id"].get<std::string>().empty());
}

TEST_F(FacebookDevServerTest, CancelEndsWithoutASession) {
    OpenSignIn();
    // Cancelling still delivers a result, with cancelled set; the wait would time out otherwise.
    ASSERT_TRUE(view->SubmitForm("Cancel"));
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }, 10));
    EXPECT_TRUE(result->cancelled);
    EXPECT_FALSE(kit->IsLoggedIn());
}

}  // namespace
}  // namespace zentari
