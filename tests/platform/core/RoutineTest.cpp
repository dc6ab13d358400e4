/*
 * Drives coroutine routines on a headless host frame by frame and checks on which frame each wait
 * resumes, how nested routines hand control back, and how routines end. Routines are started on a
 * node or a component, run at once to their first wait, and then move only when a test steps the
 * host. They report through references to the test's locals, so a test compares logs, counters and
 * live frame counts between steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/headless/HeadlessHost.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

class RoutineTest : public ::testing::Test {
protected:
    // Must stay declared before node, which is a reference into this host's scene and is
    // initialised from it.
    HeadlessHost host;
    Node& node = host.GetScene().Root().CreateChild("Owner");
    uint64_t Frame() { return host.Loop().FrameCount(); }
};

// Records the frame on which each step of a routine ran.
Routine Steps(FrameLoop& loop, std::vector<uint64_t>& frames) {
    frames.push_back(loop.FrameCount());
    co_await NextFrame();
    frames.push_back(loop.FrameCount());
    co_await Wait(0.2);
    frames.push_back(loop.FrameCount());
    co_await EndOfFrame();
    frames.push_back(loop.FrameCount());
}

TEST_F(RoutineTest, WaitsResumeOnTheRightFrame) {
    std::vector<uint64_t> frames;
    node.StartRoutine(Steps(host.Loop(), frames));
    ASSERT_EQ(frames, (std::vector<uint64_t>{0}));  // runs at once up to its first wait
    host.StepFrame();
    EXPECT_EQ(frames, (std::vector<uint64_t>{0, 1}));
    // The wait was set on frame 1, and this brings the loop to frame 12, one short of the frame on
    // which it is due.
    host.AdvanceFrames(11);
    EXPECT_EQ(frames.size(), 2u) << "0.2 s is 12 frames, not 11";
    host.StepFrame();
    // Wait resumes on frame 13 (1 + 12); EndOfFrame resumes at the end of that same frame.
    EXPECT_EQ(frames, (std::vector<uint64_t>{0, 1, 13, 13}));
    EXPECT_EQ(host.Loop().LiveRoutines(), 0u);
}

TEST_F(RoutineTest, WaitZeroAndUntilNeverResumeInTheFrameThatSetThem) {
    int waits = 0, untils = 0;
    bool flag = false;
    // The counter is passed as a parameter, not captured: the lambda object dies at the end of
    // this statement while the coroutine lives on, so a captured reference would be read through a
    // dead object. Parameters are kept in the coroutine's own frame.
    node.StartRoutine([](int& n) -> Routine { co_await Wait(0); ++n; }(waits));
    node.StartRoutine([](int& n, bool& f) -> Routine { co_await Until([&f] { return f; }); ++n; }(untils, flag));
    EXPECT_EQ(waits, 0);
    host.StepFrame();
    EXPECT_EQ(waits, 1);
    // The condition is still false on these three frames, so the routine keeps waiting; once flag
    // is set, a single step is enough.
    host.AdvanceFrames(3);
    EXPECT_EQ(untils, 0);
    flag = true;
    host.StepFrame();
    EXPECT_EQ(untils, 1);
}

Routine Inner(std::vector<int>& log) {
    log.push_back(1);
    co_await Wait(0.1);
    log.push_back(2);
}

Routine Outer(std::vector<int>& log) {
    log.push_back(0);
    co_await Inner(log);
    log.push_back(3);
    co_await Inner(log);
    log.push_back(4);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheCallerContinues) {
    std::vector<int> log;
    node.StartRoutine(Outer(log));
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
    // 0.1 s is 6 frames. On the sixth, the first Inner logs 2 and ends, Outer logs 3, and the
    // second Inner starts and logs 1 before it waits again.
    host.Advance(0.1);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 1}));  // the caller continues in the same frame
    host.Advance(0.1);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 1, 2, 4}));
}

// Counts live coroutine frames through a guard local to each.
struct Alive {
    // Refers to the test's counter, which must outlive the coroutine, since the destructor writes
    // to it when the coroutine frame is freed.
    int& count;
    explicit Alive(int& c) : count(c) { ++count; }
    ~Alive() { --count; }
};

Routine Forever(int& alive, int& ticks) {
    Alive guard(alive);
    for (;;) {
        co_await NextFrame();
        ++ticks;
    }
}

// Holds a guard of its own besides the one in Forever, so a running nested routine counts as 2 and
// a leak of either frame shows up.
Routine NestedForever(int& alive, int& ticks) {
    Alive guard(alive);
    co_await Forever(alive, ticks);
}

struct StopCase {
    const char* name;
    bool nested;
    bool destroyOwner;  // else Stop() through the handle
};

class RoutineStopTest : public RoutineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStopTest, EndsTheRoutineAndFreesItsFrames) {
    const StopCase c = GetParam();
    int alive = 0, ticks = 0;
    Node& owner = node.CreateChild("Child");
    RoutineHandle h = owner.StartRoutine(c.nested ? NestedForever(alive, ticks) : Forever(alive, ticks));
    host.AdvanceFrames(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(alive, c.nested ? 2 : 1);
    if (c.destroyOwner) {
        owner.Destroy();
        EXPECT_TRUE(h.IsRunning()) << "destruction waits for the end of the frame";
        // The owner is still alive during this frame, so the routine ticks once more, from 3 to 4,
        // before the node and its routine go at the end.
        host.StepFrame();
        EXPECT_EQ(ticks, 4);
        EXPECT_EQ(node.ChildCount(), 0u);
    } else {
        h.Stop();
    }
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(alive, 0);
    // Three more frames without a new tick show that nothing is left scheduled in the loop.
    const int before = ticks;
    host.AdvanceFrames(3);
    EXPECT_EQ(ticks, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineStopTest,
                         ::testing::Values(StopCase{"Stop", false, false}, StopCase{"StopNested", true, false},
                                           StopCase{"DestroyOwner", false, true},
                                           StopCase{"DestroyOwnerNested", true, true}),
                         CaseName());

TEST_F(RoutineTest, RoutineThatStopsItselfFinishesItsStepSafely) {
    int alive = 0, after = 0;
    // The routine needs the handle's address before StartRoutine has returned the handle. That
    // works because its first step suspends at NextFrame, so the handle is filled in by the time
    // Stop is called through it.
    auto handle = std::make_shared<RoutineHandle>();
    *handle = node.StartRoutine([](RoutineHandle* self, int& a, int& n) -> Routine {
        Alive guard(a);
        co_await NextFrame();
        self->Stop();
        ++n;  // still runs: the frame goes at the next suspension
        co_await NextFrame();
        ++n;
    }(handle.get(), alive, after));
    host.AdvanceFrames(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(alive, 0);
}

TEST_F(RoutineTest, ComponentRoutinesEndWithTheComponentsNode) {
    struct Walker : Component {
        int* ticks;
        explicit Walker(int* t) : ticks(t) {}
        void Start() override {
            StartRoutine([](int* t) -> Routine {
                for (;;) {
                    co_await NextFrame();
                    ++*t;
                }
            }(ticks));
        }
    };
    int ticks = 0;
    Node& token = node.CreateChild("Token");
    token.AddComponent<Walker>(&ticks);
    // Start runs on the first frame, not inside AddComponent, so three frames give two ticks.
    host.AdvanceFrames(3);
    EXPECT_EQ(ticks, 2);  // started on frame 1, first resumed on frame 2
    node.Destroy();       // the parent: the whole subtree goes
    host.AdvanceFrames(3);
    // Destroy takes effect at the end of the next frame, which still allows one tick: 2 becomes 3,
    // and the two frames after it add none.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(host.Loop().LiveRoutines(), 0u);
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    int later = 0;
    node.StartRoutine([]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }());
    node.StartRoutine([](int& n) -> Routine {
        // 0.05 s is 3 frames, so this routine is still waiting when the other one throws on frame
        // 1, and must resume on frame 3 regardless.
        co_await Wait(0.05);
        ++n;
    }(later));
    host.AdvanceFrames(3);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(host.Loop().LiveRoutines(), 0u);
}

}  // namespace
}  // namespace zentari
