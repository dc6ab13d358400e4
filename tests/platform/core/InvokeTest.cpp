/*
 * Checks the delayed and repeating calls that a node schedules on the frame loop, along with
 * cancelling, destruction and the time the loop reports for its next work. The tests count calls
 * or record the frame number at which they ran. Frames advance at 60 a second here, so a delay of
 * 0.5 s lands on frame 30.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/MainThreadQueue.h"
#include "platform/headless/HeadlessHost.h"

namespace zentari {
namespace {

class InvokeTest : public ::testing::Test {
protected:
    HeadlessHost host;
    Node& node = host.GetScene().Root().CreateChild("Owner");
    uint64_t Frame() { return host.Loop().FrameCount(); }
};

TEST_F(InvokeTest, InvokeRunsOnceAtItsDelay) {
    std::vector<uint64_t> at;
    node.Invoke([&] { at.push_back(Frame()); }, 0.5);
    host.Advance(2);
    EXPECT_EQ(at, (std::vector<uint64_t>{30}));
}

TEST_F(InvokeTest, RepeatingInvokeKeepsItsPeriodWithoutDrift) {
    std::vector<uint64_t> at;
    node.InvokeRepeating([&] { at.push_back(Frame()); }, 0.2, 0.2);
    host.Advance(60.0);  // 300 calls of a 0.2 s pump
    ASSERT_EQ(at.size(), 300u);
    // A period of 0.2 s is 12 frames, so the 300th call falls on frame 3600. Adding up rounded
    // periods could slip by a frame, so the exact frame is checked for every call.
    for (size_t i = 0; i < at.size(); ++i) EXPECT_EQ(at[i], 12 * (i + 1)) << "call " << i;
}

TEST_F(InvokeTest, LongFrameRunsTheMissedCalls) {
    int calls = 0;
    node.InvokeRepeating([&] { ++calls; }, 0.0, 0.2);
    host.Loop().Step(1.0);  // a stalled frame: due at 0, 0.2, ... 1.0
    EXPECT_EQ(calls, 6);
    host.StepFrame();
    // The next call is due at 1.2 s, so an ordinary frame after the stall adds nothing.
    EXPECT_EQ(calls, 6);
}

TEST_F(InvokeTest, CancelByHandleAndByOwner) {
    int a = 0, b = 0, c = 0;
    InvokeHandle ha = node.InvokeRepeating([&] { ++a; }, 0.1, 0.1);
    node.InvokeRepeating([&] { ++b; }, 0.1, 0.1);
    Node& other = host.GetScene().Root().CreateChild("Other");
    other.InvokeRepeating([&] { ++c; }, 0.1, 0.1);
    host.Advance(0.1);
    node.CancelInvoke(ha);
    EXPECT_FALSE(ha.IsPending());
    host.Advance(0.1);
    // Without a handle this cancels what is scheduled on this node and leaves the other node's
    // calls running. So a stops after 0.1 s with 1 call, b after 0.2 s with 2, and c goes on for
    // 0.7 s and reaches 7.
    node.CancelInvoke();
    host.Advance(0.5);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 7);
}

TEST_F(InvokeTest, NothingRunsOnADestroyedObject) {
    struct Victim {
        bool alive = true;
    };
    // Shared with the lambdas, so a call made after the destruction could still read the flag and
    // be counted.
    auto victim = std::make_shared<Victim>();
    int ranOnDead = 0;
    Node& owner = node.CreateChild("Victim");
    owner.InvokeRepeating([&ranOnDead, v = victim] { if (!v->alive) ++ranOnDead; }, 0, 0);
    owner.Invoke([&ranOnDead, v = victim] { if (!v->alive) ++ranOnDead; }, 1.0);
    // The invoke itself destroys its owner: it runs out this frame, then nothing more.
    owner.Invoke([&owner] { owner.Destroy(); }, 0.5);
    host.Advance(0.5);
    victim->alive = false;
    host.Advance(2);
    EXPECT_EQ(ranOnDead, 0);
    // The call due at 1.0 s was still waiting when its owner went, so it must have been dropped
    // and not just skipped.
    EXPECT_EQ(host.Loop().PendingInvokes(), 0u);
}

TEST_F(InvokeTest, StepDrainsTheHandOverQueueFirst) {
    std::vector<std::string> order;
    // Scheduled before the posted one, so the expected order cannot come from the order of these
    // two lines.
    node.Invoke([&] { order.push_back("invoke"); }, 0);
    MainThreadQueue::Post([&] { order.push_back("posted"); });
    host.StepFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "invoke"}));
}

}  // namespace
}  // namespace zentari

namespace zentari {
namespace {

// The window host sleeps until NextWakeTime; a wrong answer either spins the CPU or misses a timer.
TEST(NextWakeTimeTest, NamesTheEarliestScheduledWork) {
    HeadlessHost host;
    Node& node = host.GetScene().Root().CreateChild("Owner");
    FrameLoop& loop = host.Loop();
    EXPECT_TRUE(std::isinf(loop.NextWakeTime())) << "nothing scheduled";

    InvokeHandle late = node.Invoke([] {}, 3.0);
    node.Invoke([] {}, 1.5);
    EXPECT_DOUBLE_EQ(loop.NextWakeTime(), loop.Time() + 1.5);

    auto waiter = [](double seconds) -> Routine { co_await Wait(seconds); };
    // The routine runs to its Wait at once, so its wake time is known before a frame is stepped.
    node.StartRoutine(waiter(0.5));
    EXPECT_NEAR(loop.NextWakeTime(), loop.Time() + 0.5, 1e-9);

    // The counter never gets past 100 here, so the condition stays pending until Stop.
    auto poller = [](int* polls) -> Routine { co_await Until([polls] { return ++*polls > 100; }); };
    int polls = 0;
    RoutineHandle polling = node.StartRoutine(poller(&polls));
    EXPECT_DOUBLE_EQ(loop.NextWakeTime(), loop.Time()) << "a condition is checked every frame";
    polling.Stop();
    host.StepFrame();
    // With the poller gone, the earliest work is the 0.5 s wait, which lies ahead of the current
    // time.
    EXPECT_GT(loop.NextWakeTime(), loop.Time());
}

}  // namespace
}  // namespace zentari
