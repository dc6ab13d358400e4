#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/ToastQueue.h"

#include "platform/device/DesktopPush.h"
#include "platform/headless/HeadlessHost.h"

namespace zentari {
namespace {

TEST(DesktopPush, OnlyWellFormedMessagesShowAndTheyShowAsToastsWithoutANotificationService) {
    HeadlessHost host;
    DesktopPush push("");  // no channel: only the message handling is under test
    std::string token;
    push.SetTokenListener([&](const std::string& t) { token = t; });
    const struct {
        const char* json;
        const char* shown;  // "" for nothing
    } cases[] = {
        {R"({"title":"Tonight","body":"Double prizes"})", "Tonight: Double prizes"},
        {R"({"body":"Only a body"})", "Only a body"},
        {R"({"title":"Only a title"})", "Only a title"},
        {R"({"title":5,"body":["x"]})", ""},
        {R"([])", ""},
        {"not json", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Clearing the history for each case ties the single expected toast to this message.
        host.GetToasts().ClearHistory();
        push.OnPush(c.json);
        if (*c.shown) {
            ASSERT_EQ(host.GetToasts().History().size(), 1u);
            EXPECT_EQ(host.GetToasts().History()[0].text, c.shown);
        } else {
            EXPECT_TRUE(host.GetToasts().History().empty());
        }
    }
    // A token must be a string; the number 7 is not turned into text and passed on.
    push.OnRegistered(R"({"token":7})");
    EXPECT_EQ(token, "");
    push.OnRegistered(R"({"token":"abc"})");
    EXPECT_EQ(token, "abc");
}

// 50,000 messages of one sender in 5 s, then one of another: the other shows at once, the flood
// costs one message now and its newest one later, and the toasts keep a bounded history.
TEST(DesktopPush, AFloodOfOneSenderShowsItsNewestAndNeverBuriesAnotherSender) {
    HeadlessHost host;
    DesktopPush push("");
    const double frame = HeadlessHost::kFrameSeconds;
    const int perFrame = static_cast<int>(50000 * frame / 5) + 1;
    int sent = 0;
    for (int f = 0; f < static_cast<int>(5 / frame); ++f) {
        for (int i = 0; i < perFrame; ++i)
            push.OnPush(R"({"title":"Spam","body":"offer )" + std::to_string(sent++) + R"("})");
        host.StepFrame();
    }
    push.OnPush(R"({"title":"Match","body":"Your table is ready"})");
    const auto& history = host.GetToasts().History();
    EXPECT_LE(history.size(), ToastQueue::MAX_HISTORY);
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back().text, "Match: Your table is ready");
    size_t spam = 0;
    for (const auto& toast : history) spam += toast.text.rfind("Spam", 0) == 0 ? 1 : 0;
    EXPECT_LE(spam, 2u);

    host.Advance(DesktopPush::SENDER_INTERVAL + 1);
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back().text, "Spam: offer " + std::to_string(sent - 1));
    host.Advance(DesktopPush::SENDER_INTERVAL * 3);
    EXPECT_EQ(history.back().text, "Spam: offer " + std::to_string(sent - 1)) << "nothing more waits";
}

TEST(DesktopPush, ASenderIsItsTopicWhenTheMessageNamesOne) {
    HeadlessHost host;
    DesktopPush push("");
    push.OnPush(R"({"topic":"news","title":"A","body":"1"})");
    push.OnPush(R"({"topic":"news","title":"B","body":"2"})");  // same sender, too soon
    push.OnPush(R"({"topic":"offers","title":"A","body":"3"})");
    std::vector<std::string> shown;
    for (const auto& toast : host.GetToasts().History()) shown.push_back(toast.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"A: 1", "A: 3"}));
}

}  // namespace
}  // namespace zentari
