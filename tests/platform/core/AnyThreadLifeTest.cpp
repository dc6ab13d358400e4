// Callbacks of platform host objects that arrive on other threads: checked where they arrive and
// again on the frame thread. The owners here live on the heap, so a callback that reached a
// destroyed owner is a use after free that AddressSanitizer reports.
#include "platform/AnyThreadLife.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/MainThreadQueue.h"

namespace zentari {
namespace {

// A host object that hears from a background thread.
struct Listener {
    std::vector<std::string> heard;
    std::thread::id heardOn;
    AnyThreadLife life;
    std::function<void(const std::string&)> Callback() {
        return life.Posting([this](const std::string& line) {
            heard.push_back(line);
            heardOn = std::this_thread::get_id();
        });
    }
};

class AnyThreadLifeTest : public ::testing::Test {
protected:
    void SetUp() override { MainThreadQueue::Clear(); }
    void TearDown() override { MainThreadQueue::Clear(); }
    static void OnOtherThread(const std::function<void()>& fn) { std::thread(fn).join(); }
};

TEST_F(AnyThreadLifeTest, CallFromAnotherThreadRunsOnTheFrameThreadWithItsArguments) {
    auto owner = std::make_unique<Listener>();
    auto callback = owner->Callback();
    OnOtherThread([&] {
        std::string line = "picked /tmp/a.png";
        callback(line);
        line = "changed after the call";
    });
    EXPECT_TRUE(owner->heard.empty());  // nothing runs on the calling thread
    MainThreadQueue::Drain();
    EXPECT_EQ(owner->heard, (std::vector<std::string>{"picked /tmp/a.png"}));
    EXPECT_EQ(owner->heardOn, std::this_thread::get_id());
}

TEST_F(AnyThreadLifeTest, CallArrivingAfterTheOwnerIsGoneIsDroppedBeforeItIsPosted) {
    auto owner = std::make_unique<Listener>();
    auto callback = owner->Callback();
    owner.reset();
    OnOtherThread([&] { callback("late"); });
    EXPECT_EQ(MainThreadQueue::Pending(), 0u);
    EXPECT_EQ(MainThreadQueue::Drain(), 0u);
}

TEST_F(AnyThreadLifeTest, CallPostedBeforeTheOwnerWentIsDroppedOnTheFrameThread) {
    auto owner = std::make_unique<Listener>();
    auto callback = owner->Callback();
    OnOtherThread([&] { callback("in flight"); });
    EXPECT_EQ(MainThreadQueue::Pending(), 1u);
    owner.reset();
    MainThreadQueue::Drain();  // would touch the freed owner
}

TEST_F(AnyThreadLifeTest, OwnerGoingWhileAnotherThreadKeepsCallingLosesNoCheck) {
    auto owner = std::make_unique<Listener>();
    bool ownerGone = false;  // frame thread only, like the calls that reach the owner
    int reachedAfterGoing = 0;
    auto callback = owner->life.Posting([&, heard = &owner->heard](const std::string& line) {
        if (ownerGone) ++reachedAfterGoing;
        heard->push_back(line);
    });
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::thread caller([&] {
        while (!stop.load()) {
            callback("line");
            calls.fetch_add(1);
        }
    });
    const auto waitForCalls = [&](int more) {
        const int target = calls.load() + more;
        while (calls.load() < target) std::this_thread::yield();
    };
    // Some calls have come through before the owner goes (the queue may hold many more).
    while (calls.load() < 50 || owner->heard.empty()) MainThreadQueue::Drain();
    ownerGone = true;
    owner.reset();
    // The call under way when the owner went may still post; once it is done, the frame thread
    // drops whatever was posted.
    waitForCalls(2);
    MainThreadQueue::Drain();
    // From then on a call sees the ended owner where it arrives and posts nothing.
    waitForCalls(1000);
    EXPECT_EQ(MainThreadQueue::Pending(), 0u);
    stop.store(true);
    caller.join();
    MainThreadQueue::Drain();
    EXPECT_EQ(reachedAfterGoing, 0);
}

TEST_F(AnyThreadLifeTest, PostAndBindRunOnlyWhileTheOwnerLives) {
    int posted = 0, bound = 0;
    std::function<void(int)> callback;
    {
        AnyThreadLife life;
        life.Post([&] { ++posted; });
        callback = life.Bind([&](int n) { bound += n; });
        callback(2);
        MainThreadQueue::Drain();
        EXPECT_EQ(posted, 1);
        life.Post([&] { posted += 10; });  // still queued when the owner goes
    }
    MainThreadQueue::Drain();
    callback(5);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(bound, 2);

    AnyThreadLife ended;
    ended.End();
    EXPECT_FALSE(ended.Token().Alive());
    ended.Post([&] { ++posted; });
    EXPECT_EQ(MainThreadQueue::Pending(), 0u);
}

}  // namespace
}  // namespace zentari
