#include <gtest/gtest.h>

#include "accounts/FacebookIntegration.h"
#include "platform/Node.h"
#include "platform/device/HeadlessFacebook.h"
#include "platform/headless/HeadlessHost.h"

namespace zentari {
namespace {

class Timer : public LoopOwner {};

TEST(FacebookIntegration, GameTimeStopsWhileTheSignInPagesCoverTheGame) {
    HeadlessHost host;
    HeadlessFacebook kit;
    Node& node = host.GetScene().Root().CreateChild("Facebook");
    node.AddComponent<FacebookIntegration>();
    host.StepFrame();
    ASSERT_EQ(FacebookIntegration::SharedInstance(), node.GetComponent<FacebookIntegration>());

    Timer timer;
    bool fired = false;
    timer.Invoke([&] { fired = true; }, 1.0);
    kit.LogInWithReadPermissions({"email"}, [](const FacebookLoginResult&) {});
    host.Advance(5.0);
    EXPECT_FALSE(fired) << "a turn timer or delay does not run on behind the sign-in pages";
    EXPECT_EQ(FrameLoop::instance->TimeScale(), 0.0);
    FacebookLoginResult cancelled;
    cancelled.cancelled = true;
    kit.CompleteLogin(cancelled);
    EXPECT_EQ(FrameLoop::instance->TimeScale(), 1.0);
    // None of the 5.0 spent behind the pages counted, so the 1.0 delay still has to pass in full;
    // 1.1 covers it.
    host.Advance(1.1);
    EXPECT_TRUE(fired);
}

TEST(FacebookIntegration, ASecondOneStaysInertAndTheSceneEndingUnfreezesTime) {
    HeadlessHost host;
    HeadlessFacebook kit;
    Node& first = host.GetScene().Root().CreateChild("First");
    first.AddComponent<FacebookIntegration>();
    Node& second = host.GetScene().Root().CreateChild("Second");
    second.AddComponent<FacebookIntegration>();
    host.StepFrame();
    EXPECT_EQ(FacebookIntegration::SharedInstance(), first.GetComponent<FacebookIntegration>());
    EXPECT_EQ(kit.initCalls, 1) << "only the first starts the kit";
    // Freezes time by hand, so that destroying the first component has something to undo.
    FacebookIntegration::OnVisibilityChanged(false);
    first.Destroy();
    host.StepFrame();
    EXPECT_EQ(FrameLoop::instance->TimeScale(), 1.0);
}

}  // namespace
}  // namespace zentari
