/*
 * Hands push messages and registration answers straight to their handlers and reads the outcome
 * from the toast history and the token listener. Text that is not JSON, JSON that is not an object
 * and fields that are not strings must all be ignored without a toast.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

}  // namespace
}  // namespace zentari
