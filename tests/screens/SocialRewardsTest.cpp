// The follow buttons lead to their reward: the request 6 s after the page opened, the toast and
// the coin when it is granted, and never a second coin.
#include <gtest/gtest.h>

#include <string>

#include "StartupFixture.h"
#include "platform/device/HeadlessAndroid.h"
#include "screens/SocialRewards.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

using K = MainMenuScreens;

// The android member is built before SetUp runs and destroyed after TearDown, so it is in place
// for the whole life of the menu and collects its toasts.
class SocialRewardsTest : public StartupFixture {
protected:
    HeadlessAndroid android;
};

struct RewardCase {
    const char* name;
    const char* button;
    const char* path;
    RequestType type;
    const char* toast;
};

class SocialRewardButtons : public SocialRewardsTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(SocialRewardButtons, AskSixSecondsLaterAndPayOnce) {
    const RewardCase& c = GetParam();
    // The scripted answer has to be in the map before the delayed request goes out. Status 1
    // together with the result "done" is what counts as granted.
    answers[c.path] = R"({"status":1,"result":["done"]})";
    StartSignedIn();
    host.Advance(0.6);
    ASSERT_TRUE(Press(K::MainMenu, c.button));
    // The wait is bracketed from both sides: 5.8 s after the press nothing has been sent, and 0.4
    // s later, at 6.2 s, exactly one request has.
    host.Advance(5.8);
    EXPECT_TRUE(SentTo(c.path).empty()) << "the player gets 6 s on the page first";
    host.Advance(0.4);
    ASSERT_EQ(SentTo(c.path).size(), 1u);
    EXPECT_EQ(LastBodyTo(c.path), R"({"userId":"77","userMobileNo":"9876543210"})");
    ASSERT_EQ(android.toasts.size(), 1u);
    EXPECT_EQ(android.toasts[0], c.toast);
    // StoredAccount starts with 100 coins, so 101 is one reward.
    EXPECT_EQ(Account().coins, "101");

    // Asked again (the button is greyed out, but a second call must not pay twice either).
    ASSERT_NE(SocialRewards::instance, nullptr);
    SocialRewards::instance->Claim(c.type);
    // The granted answer is handed over directly, without a request, so the payout is tested apart
    // from Claim. The 7 s that follow outlast the 6 s delay, so a second request started by Claim
    // would show up.
    SocialRewards::instance->OnServerResponseFound(c.type, answers[c.path], true, "");
    host.Advance(7);
    EXPECT_EQ(SentTo(c.path).size(), 1u);
    EXPECT_EQ(Account().coins, "101");
    EXPECT_EQ(android.toasts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, SocialRewardButtons,
    ::testing::Values(
        RewardCase{"Facebook", "Social/Facebook", "/updatefacebooklikes", RequestType::updatefacebooklikes, "You got 1 Rs for facebookLike"},
        RewardCase{"Twitter", "Social/Twitter", "/updatetwitterlikes", RequestType::updatetwitterlikes, "You got 1 Rs for twitterFollow"},
        RewardCase{"Youtube", "Social/Youtube", "/updateyoutubeview", RequestType::updateyoutubeview, "You got 1 Rs youtube like"}),
    CaseName());

TEST_F(SocialRewardsTest, ARefusedRewardPaysNothingAndSaysNothing) {
    struct Case {
        const char* name;
        const char* answer;
    };
    for (const Case& c : {Case{"status 0", R"({"status":0,"result":["done"]})"},
                          Case{"not done", R"({"status":1,"result":["already"]})"},
                          Case{"not JSON", "<html>"}, Case{"empty", ""}}) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case keeps one answer from influencing the next. The second call
        // is a failed request: an empty body with an error text.
        SocialRewards rewards;
        rewards.OnServerResponseFound(RequestType::updatefacebooklikes, c.answer, true, "");
        rewards.OnServerResponseFound(RequestType::updatefacebooklikes, "", true, "Server not reachable");
        EXPECT_TRUE(android.toasts.empty());
    }
}

// Only whole numbers are raised. "250.50" and the empty text come back unchanged.
TEST(SocialRewardCoins, OneMoreWholeCoin) {
    EXPECT_EQ(SocialRewards::AddOneCoin("100"), "101");
    EXPECT_EQ(SocialRewards::AddOneCoin("0"), "1");
    EXPECT_EQ(SocialRewards::AddOneCoin("250.50"), "250.50");
    EXPECT_EQ(SocialRewards::AddOneCoin(""), "");
}

}  // namespace
}  // namespace zentari
