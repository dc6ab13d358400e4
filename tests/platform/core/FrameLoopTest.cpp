#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/Component.h"
#include "platform/MainThreadQueue.h"
#include "platform/headless/HeadlessHost.h"

namespace zentari {
namespace {

struct Plain : Component {
    int starts = 0;
    void Start() override { ++starts; }
};
struct Ticking : Component {
    int updates = 0;
    void Update(float) override { ++updates; }
};
struct TickingChild : Ticking {};  // inherits the override

TEST(FrameLoopTest, EveryComponentStartsAndOnlyOverridersOfUpdateAreUpdated) {
    HeadlessHost host;
    Node& root = host.GetScene().Root();
    Plain& plain = root.CreateChild("plain").AddComponent<Plain>();
    Ticking& ticking = root.CreateChild("ticking").AddComponent<Ticking>();
    TickingChild& child = root.CreateChild("child").AddComponent<TickingChild>();
    Node& hidden = root.CreateChild("hidden");
    Ticking& asleep = hidden.AddComponent<Ticking>();
    hidden.SetActive(false);
    host.AdvanceFrames(3);
    EXPECT_EQ(plain.starts, 1);
    EXPECT_TRUE(plain.Started());
    EXPECT_EQ(ticking.updates, 3);
    EXPECT_EQ(child.updates, 3);
    EXPECT_EQ(asleep.updates, 0);
    hidden.SetActive(true);
    host.AdvanceFrames(2);
    EXPECT_EQ(asleep.updates, 2);
}

TEST(FrameLoopTest, HandOverQueueRunsWhatOtherThreadsPostedOnceInOrder) {
    MainThreadQueue::Clear();
    EXPECT_EQ(MainThreadQueue::Drain(), 0u);
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) MainThreadQueue::Post([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    EXPECT_EQ(MainThreadQueue::Pending(), 100u);
    // A task posted while draining waits for the next drain.
    MainThreadQueue::Post([&] { MainThreadQueue::Post([&] { ran.push_back(-1); }); });
    EXPECT_EQ(MainThreadQueue::Drain(), 101u);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
    EXPECT_EQ(MainThreadQueue::Pending(), 1u);
    EXPECT_EQ(MainThreadQueue::Drain(), 1u);
    EXPECT_EQ(ran.back(), -1);
    EXPECT_EQ(MainThreadQueue::Drain(), 0u);
}

// A sleeping host is woken once for everything handed over before it drains, not once per task:
// a burst of network messages costs one wake-up.
TEST(FrameLoopTest, HandOverQueueWakesTheHostOncePerBatch) {
    MainThreadQueue::Clear();
    static std::atomic<int> wakes{0};
    wakes = 0;
    MainThreadQueue::SetWakeHook([] { ++wakes; });
    int ran = 0;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) MainThreadQueue::Post([&ran] { ++ran; });
    });
    worker.join();
    EXPECT_EQ(wakes, 1);
    // Posted while draining: the host must come round again.
    MainThreadQueue::Post([&] { MainThreadQueue::Post([&ran] { ++ran; }); });
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(MainThreadQueue::Drain(), 51u);
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(MainThreadQueue::Drain(), 1u);
    MainThreadQueue::Post([] {});
    EXPECT_EQ(wakes, 3);
    MainThreadQueue::SetWakeHook(nullptr);
    MainThreadQueue::Clear();
    EXPECT_EQ(ran, 51);
}

// A window host sleeps while idle and then steps once over the whole sleep. Work handed over during
// that sleep (a network answer raising a toast, say) must run at the frame's own time, or whatever it
// times from "now" has already run out by the time the frame is drawn.
TEST(FrameLoopTest, HandedOverWorkRunsAtTheTimeOfTheFrameThatTakesIt) {
    MainThreadQueue::Clear();
    HeadlessHost host;
    FrameLoop& loop = host.Loop();
    host.AdvanceFrames(1);
    double seenAt = -1;
    bool fired = false;
    MainThreadQueue::Post([&] {
        seenAt = loop.Time();
        loop.Invoke(&host, [&] { fired = true; }, 3.5);
    });
    loop.Step(60.0);  // the idle wake-up
    EXPECT_DOUBLE_EQ(seenAt, loop.Time());
    EXPECT_FALSE(fired) << "a 3.5 s wait posted during a 60 s sleep ended in the frame that began it";
    loop.Step(3.0);
    EXPECT_FALSE(fired);
    loop.Step(0.6);
    EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace zentari
