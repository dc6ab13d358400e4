/*
 * Drives a whole sign-in without a network or a browser: the headless view records the address the
 * kit opens, and the scripted client holds the token request until the test answers it. A test
 * starts the sign-in, reads the state from the opened address, reports the redirect page as
 * finished and then replies to the request. The order matters, since the state is made anew by the
 * kit and a reply needs a request to belong to. The visibility callback shows when the game is
 * covered and when it runs again.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/MainThreadQueue.h"
#include "platform/device/HeadlessWebView.h"
#include "platform/device/OAuthFacebookKit.h"
#include "platform/net/http/ScriptedHttpClient.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

constexpr const char* kProvider = "http://127.0.0.1:9/oauth";

// The value of a query parameter, percent-decoding only what these tests need.
std::string Param(const std::string& url, const std::string& key) {
    // The equals sign is part of the search, so "code_challenge" does not stop at
    // "code_challenge_method".
    const size_t at = url.find(key + "=");
    if (at == std::string::npos) return "";
    std::string value = url.substr(at + key.size() + 1);
    value = value.substr(0, value.find('&'));
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // An escape is decoded only when both digits are there: "%2F" becomes a slash and the
        // index skips the two digits. A cut-off escape at the end is copied as it stands.
        if (value[i] == '%' && i + 2 < value.size()) {
            out += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

class OAuthFacebookKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThreadQueue::Clear();
        kit.Init([](bool) {}, [this](bool shown) { visibility.push_back(shown); });
    }
    void TearDown() override { MainThreadQueue::Clear(); }

    // Starts a sign-in; returns the address the view opened.
    std::string StartLogin() {
        kit.LogInWithReadPermissions({"email"}, [this](const FacebookLoginResult& r) { result = r; });
        return view.openedUrls.empty() ? "" : view.openedUrls.back();
    }
    void Reply(int status, const std::string& body) {
        ASSERT_NE(http.Last(), nullptr);
        http.Reply(http.Last()->id, status, body);
        // The client's answer reaches the kit through the main thread queue, so without this the
        // result would still be empty.
        MainThreadQueue::Drain();
    }

    // The view and the client are declared before the kit, so they exist when it is built and are
    // destroyed after it.
    HeadlessWebView view;
    ScriptedHttpClient http;
    OAuthFacebookKit kit{{kProvider, "zentari-desktop", "http://127.0.0.1:9/graph"}};
    std::optional<FacebookLoginResult> result;
    std::vector<bool> visibility;
};

TEST_F(OAuthFacebookKitTest, TheChallengeIsTheStandardOne) {
    // The challenge is the SHA-256 of the verifier in URL-safe base64 without padding: 32 bytes
    // become 43 characters.
    EXPECT_EQ(OAuthFacebookKit::Challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST_F(OAuthFacebookKitTest, ACodeForOurStateBecomesASessionAndTheGamePausesMeanwhile) {
    const std::string url = StartLogin();
    ASSERT_EQ(url.rfind(std::string(kProvider) + "/authorize?", 0), 0u);
    EXPECT_EQ(Param(url, "redirect_uri"), std::string(kProvider) + "/done");
    EXPECT_EQ(Param(url, "scope"), "email");
    EXPECT_EQ(Param(url, "code_challenge_method"), "S256");
    EXPECT_EQ(visibility, std::vector<bool>{false}) << "the sign-in pages cover the game";
    view.FinishLoading(std::string(kProvider) + "/authorize?x");  // the provider's own pages are not the answer
    EXPECT_FALSE(result);
    // The address must be the provider's "/done" page and carry the state from this sign-in; only
    // then is the code traded.
    view.FinishLoading(std::string(kProvider) + "/done?code=C0DE&state=" + Param(url, "state"));
    EXPECT_FALSE(view.IsOpen());
    ASSERT_NE(http.Last(), nullptr);
    const std::string& body = http.Last()->request.body;
    EXPECT_NE(body.find("code=C0DE"), std::string::npos);
    // The form body has the same name=value shape as a query, so Param can read it. Hashing the
    // verifier sent now must give the challenge sent at the start.
    EXPECT_EQ(OAuthFacebookKit::Challenge(Param("?" + body, "code_verifier")), Param(url, "code_challenge"))
        << "the token request proves it started the sign-in";
    Reply(200, R"({"access_token":"tok-1","token_type":"bearer"})");
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->error.empty());
    EXPECT_FALSE(result->cancelled);
    EXPECT_TRUE(kit.IsLoggedIn());
    // One false when the view opens and one true at the end; an extra call would leave the game
    // paused or wake it too early.
    EXPECT_EQ(visibility, (std::vector<bool>{false, true}));

    std::optional<FacebookGraphResult> graph;
    kit.GraphRequest("me?,name", "GET", [&](const FacebookGraphResult& g) { graph = g; });
    EXPECT_EQ(http.Last()->request.url, "http://127.0.0.1:9/graph/me?fields=id%2Cname");
    bool bearer = false;
    for (const auto& [name, value] : http.Last()->request.headers) bearer |= name == "Authorization" && value == "Bearer tok-1";
    EXPECT_TRUE(bearer);
    Reply(200, R"({"id":"42","name":"Asha"})");
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->body, R"({"id":"42","name":"Asha"})");
    kit.LogOut();
    EXPECT_FALSE(kit.IsLoggedIn());
}

struct EndCase {
    const char* name;
    std::string finished;  // "" for the player closing the view
    bool sameState;
    int tokenStatus;  // 0 for no token request
    bool cancelled;
    bool error;
};

class SignInEndTest : public OAuthFacebookKitTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SignInEndTest, AnswersThatDoNotEndInASessionSayWhy) {
    const EndCase& c = GetParam();
    const std::string url = StartLogin();
    // Any text other than the kit's own state will do here, and the answer must then be refused
    // before its code is used.
    const std::string state = c.sameState ? Param(url, "state") : "forged";
    if (c.finished.empty()) {
        view.PressBack();
    } else {
        // "/done?code=C" needs an ampersand before the state, while "/done?" already ends in the
        // separator.
        const char* sep = c.finished.back() == '?' ? "" : "&";
        view.FinishLoading(std::string(kProvider) + c.finished + sep + "state=" + state);
    }
    // Only a code that came with the right state leads to a token request, so only that case has
    // one to answer.
    if (c.tokenStatus) Reply(c.tokenStatus, R"({"error":"invalid_grant"})");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->cancelled, c.cancelled);
    EXPECT_EQ(!result->error.empty(), c.error);
    EXPECT_FALSE(kit.IsLoggedIn());
    EXPECT_EQ(visibility, (std::vector<bool>{false, true})) << "the game runs again";
    EXPECT_FALSE(view.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SignInEndTest,
    ::testing::Values(EndCase{"the player cancels on the page", "/done?error=access_denied", true, 0, true, false},
                      EndCase{"the provider reports an error", "/done?error=server_error", true, 0, false, true},
                      EndCase{"an answer with another state", "/done?code=C", false, 0, false, true},
                      EndCase{"no code", "/done?", true, 0, false, true},
                      EndCase{"the code is refused", "/done?code=C", true, 400, false, true},
                      EndCase{"the player closes the view", "", true, 0, true, false}),
    CaseName());

TEST_F(OAuthFacebookKitTest, WithoutASessionGraphQueriesFail) {
    std::optional<FacebookGraphResult> graph;
    kit.GraphRequest("me?,name", "GET", [&](const FacebookGraphResult& g) { graph = g; });
    // The failure arrives inside the call, with no queue to drain, and no request is sent.
    ASSERT_TRUE(graph);
    EXPECT_FALSE(graph->error.empty());
    EXPECT_TRUE(http.sent().empty());
}

}  // namespace
}  // namespace zentari
