/*
 * Exercises the headless doubles for device services such as the web view, share sheet and gallery
 * picker. Each double registers itself in its interface's static instance pointer, and the test
 * plays the player or the system by calling methods that complete a pending request. Those methods
 * return whether there was anything to complete, which is how the tests show that a callback runs
 * once. The fixture tests add a HeadlessHost, where scripted outcomes are delivered by StepFrame
 * instead of by a direct call.
 */
#include <gtest/gtest.h>

#include "platform/device/HeadlessAndroid.h"
#include "platform/device/HeadlessAnalytics.h"
#include "platform/device/HeadlessFacebook.h"
#include "platform/device/HeadlessGalleryPicker.h"
#include "platform/device/HeadlessPush.h"
#include "platform/device/HeadlessShareSheet.h"
#include "platform/device/HeadlessWebView.h"
#include "platform/headless/HeadlessHost.h"

namespace zentari {
namespace {

TEST(StandInServices, EachInstanceLivesExactlyAsLongAsItsObject) {
    {
        // All seven live side by side in this block, so leaving it must set every pointer back to
        // null; a pointer left behind would dangle.
        HeadlessAndroid android;
        HeadlessWebView web;
        HeadlessShareSheet share;
        HeadlessGalleryPicker gallery;
        HeadlessFacebook facebook;
        HeadlessAnalytics analytics;
        HeadlessPush push;
        EXPECT_EQ(AndroidServices::instance, &android);
        EXPECT_EQ(WebView::instance, &web);
        EXPECT_EQ(ShareSheet::instance, &share);
        EXPECT_EQ(GalleryPicker::instance, &gallery);
        EXPECT_EQ(FacebookKit::instance, &facebook);
        EXPECT_EQ(AnalyticsService::instance, &analytics);
        EXPECT_EQ(PushService::instance, &push);
    }
    EXPECT_EQ(AndroidServices::instance, nullptr);
    EXPECT_EQ(WebView::instance, nullptr);
    EXPECT_EQ(ShareSheet::instance, nullptr);
    EXPECT_EQ(GalleryPicker::instance, nullptr);
    EXPECT_EQ(FacebookKit::instance, nullptr);
    EXPECT_EQ(AnalyticsService::instance, nullptr);
    EXPECT_EQ(PushService::instance, nullptr);
}

TEST(StandInServices, WebViewReportsFinishedPagesOnlyWhileOpen) {
    HeadlessWebView web;
    std::vector<std::string> finished;
    web.SetPageFinishedListener([&](const std::string& url) {
        finished.push_back(url);
        // Closing from inside the listener means the view changes state while it is still
        // reporting a page, and the later after-close page must then go unreported.
        if (url.find("close") != std::string::npos) web.Close();  // a listener may close the view
    });
    web.FinishLoading("http://before-open");
    web.Open("http://pay.test/start");
    web.Open("http://pay.test/again");  // reuses the open view
    web.FinishLoading("http://pay.test/step");
    web.FinishLoading("http://pay.test/close");
    web.FinishLoading("http://pay.test/after-close");
    // Pages finished before Open and after Close are missing here. The second Open found the view
    // already open, so openCount stays at 1.
    EXPECT_EQ(finished, (std::vector<std::string>{"http://pay.test/step", "http://pay.test/close"}));
    EXPECT_EQ(web.openCount, 1);
    EXPECT_EQ(web.closeCount, 1);
    EXPECT_FALSE(web.IsOpen());
}

TEST(StandInServices, ScriptedResultsReachTheCallbacksOnce) {
    HeadlessShareSheet share;
    int closed = 0;
    share.ShareText("invite", [&](bool, const std::string&) { ++closed; });
    EXPECT_TRUE(share.CloseSheet());
    // The first close used up the pending callback, so there is nothing left to report to.
    EXPECT_FALSE(share.CloseSheet());
    EXPECT_EQ(closed, 1);

    HeadlessGalleryPicker gallery;
    std::vector<std::optional<std::vector<uint8_t>>> picks;
    const auto keep = [&](std::optional<std::vector<uint8_t>> bytes, const std::string&) { picks.push_back(bytes); };
    gallery.PickImage(true, keep);
    // Two picks are pending at once and are answered oldest first: Deliver settles the first,
    // Cancel the second, and a further Cancel finds none.
    gallery.PickImage(true, keep);
    EXPECT_TRUE(gallery.Deliver({1, 2, 3}));
    EXPECT_TRUE(gallery.Cancel());
    EXPECT_FALSE(gallery.Cancel());
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0], (std::vector<uint8_t>{1, 2, 3}));
    // A cancelled pick hands over no value at all, which differs from an empty picture.
    EXPECT_EQ(picks[1], std::nullopt);

    HeadlessFacebook facebook;
    std::vector<bool> shown;
    // The second callback hears whether the game is visible: false when the login page opens, true
    // when CompleteLogin ends it.
    facebook.Init([](bool) {}, [&](bool gameShown) { shown.push_back(gameShown); });
    EXPECT_TRUE(facebook.IsInitialized());
    facebook.LogInWithReadPermissions({"email"}, [](const FacebookLoginResult&) {});
    FacebookLoginResult ok;
    ok.userId = "10221";
    EXPECT_TRUE(facebook.CompleteLogin(ok));
    EXPECT_TRUE(facebook.IsLoggedIn());
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));  // the kit's pages covered, then uncovered the game

    HeadlessAndroid android;
    android.onDevice = false;
    android.ShowToast("off device");
    EXPECT_TRUE(android.toasts.empty());
}

TEST(StandInServices, WebViewClosedByThePlayerTellsTheClosedListenerOnly) {
    HeadlessWebView web;
    std::vector<std::string> closes;
    // An empty error means the player closed the view; mapping it to a word keeps the two kinds of
    // close apart in the list.
    web.SetClosedListener([&](const std::string& error) { closes.push_back(error.empty() ? "player" : error); });
    // Nothing is open yet, so the press is not taken and no close is recorded.
    EXPECT_FALSE(web.PressBack());
    web.Open("http://pay.test/start");
    web.Close();  // the game's own close is not reported back
    web.Open("http://pay.test/start");
    EXPECT_TRUE(web.PressBack());
    web.Open("http://pay.test/start");
    EXPECT_TRUE(web.PressBack("The browser stopped unexpectedly."));
    EXPECT_EQ(closes, (std::vector<std::string>{"player", "The browser stopped unexpectedly."}));
    EXPECT_FALSE(web.IsOpen());
}

// The headless host's own forms: the sheet closes by itself, scripted picks arrive on the next frame.
class HostFormsTest : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so frames and toast history do not carry
    // over.
    HeadlessHost host;
};

TEST_F(HostFormsTest, HeadlessShareSheetRecordsTheTextAndClosesOnTheNextFrame) {
    auto sheet = host.CreateShareSheet();
    std::vector<std::string> outcomes;
    sheet->ShareText("Room code: 4411.", [&](bool shared, const std::string& error) {
        // The error is appended without a separator, so an exact match on "shared" also proves
        // that it was empty.
        outcomes.push_back(std::string(shared ? "shared" : "not shared") + error);
    });
    EXPECT_TRUE(outcomes.empty());  // never from inside the call
    host.StepFrame();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"shared"}));
    // The cast is unchecked and holds only because the headless host creates the headless form.
    EXPECT_EQ(static_cast<HeadlessShareSheet&>(*sheet).sharedTexts, (std::vector<std::string>{"Room code: 4411."}));
}

TEST_F(HostFormsTest, ScriptedGalleryAnswersComeInOrderOnTheNextFrame) {
    auto picker = host.CreateGalleryPicker();
    auto& gallery = static_cast<HeadlessGalleryPicker&>(*picker);
    // Three answers are scripted for the four picks below, so one frame settles three in order and
    // leaves the last pending. The four bytes here become "picture of 4".
    gallery.ScriptNextPick({0x89, 'P', 'N', 'G'});
    gallery.ScriptNextCancel();
    gallery.ScriptNextCancel("no gallery");
    std::vector<std::string> got;
    const auto keep = [&](std::optional<std::vector<uint8_t>> bytes, const std::string& error) {
        got.push_back(bytes ? "picture of " + std::to_string(bytes->size()) : "none:" + error);
    };
    for (int i = 0; i < 4; ++i) gallery.PickImage(true, keep);
    EXPECT_TRUE(got.empty());
    host.StepFrame();
    EXPECT_EQ(got, (std::vector<std::string>{"picture of 4", "none:", "none:no gallery"}));
    EXPECT_TRUE(gallery.IsPicking());  // the fourth waits for the test
    EXPECT_TRUE(gallery.Cancel());
    // Cancel reached the callback directly, with no further StepFrame.
    EXPECT_EQ(got.back(), "none:");
}

TEST_F(HostFormsTest, AndroidToastsReachTheHostsToasts) {
    HeadlessAndroid android;
    // No length is given, so this also pins the default to ToastLength::Short.
    android.ShowToast("Copied");
    ASSERT_EQ(host.GetToasts().History().size(), 1u);
    EXPECT_EQ(host.GetToasts().History()[0].text, "Copied");
    EXPECT_EQ(host.GetToasts().History()[0].length, ToastLength::Short);
}

}  // namespace
}  // namespace zentari
