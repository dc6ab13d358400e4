/*
 * Checks the toast queue by showing messages, moving a headless host's virtual time forward and
 * reading back what is current. A message can enter through the global instance or through the
 * fixture's reference, which are the same object. The queue gives each toast a start and an end on
 * the virtual clock, so the tests compare times and texts without real waiting. The sampling
 * helper works with absolute times, and these must be given in rising order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/headless/HeadlessHost.h"

namespace zentari {
namespace {

class ToastQueueTest : public ::testing::Test {
protected:
    HeadlessHost host;
    // Bound to the queue inside host, so host has to be declared first: members are initialised in
    // declaration order.
    ToastQueue& toasts = host.GetToasts();

    std::string Showing() {
        auto current = toasts.Current();
        return current ? current->text : "";
    }
    // What shows at each of the given virtual times (from now on, in order).
    std::vector<std::string> ShowingAt(const std::vector<double>& times) {
        std::vector<std::string> seen;
        for (double t : times) {
            // Advance takes a step, not a time, so the time already reached is subtracted: {1.9,
            // 2.05} from zero steps 1.9 and then 0.15.
            host.Advance(t - host.Loop().Time());
            seen.push_back(Showing());
        }
        return seen;
    }
};

TEST_F(ToastQueueTest, HostToastsAreTheInstanceForTheHostsLife) {
    EXPECT_EQ(Toasts::instance, &toasts);
}

TEST_F(ToastQueueTest, ShortToastShowsForTwoSecondsThenIsGone) {
    Toasts::instance->Show("Please enter valid amount");
    EXPECT_EQ(Showing(), "Please enter valid amount");
    EXPECT_EQ(toasts.NextChange(), TOAST_SHORT_SECONDS);
    EXPECT_EQ(ShowingAt({1.9, 2.05}), (std::vector<std::string>{"Please enter valid amount", ""}));
    EXPECT_EQ(toasts.NextChange(), std::nullopt);
}

TEST_F(ToastQueueTest, ToastsComingTogetherShowOneAfterAnotherWithTheirOwnLengths) {
    toasts.Show("first");
    toasts.Show("second", ToastLength::Long);
    toasts.Show("third");
    // first 0..2, second 2..5.5, third 5.5..7.5
    EXPECT_EQ(ShowingAt({0.5, 2.05, 5.4, 5.6, 7.4, 7.6}),
              (std::vector<std::string>{"first", "second", "second", "third", "third", ""}));
}

// A quick second press on a screen says its own message at once, not the first press's; another
// screen's toasts keep their turn.
TEST_F(ToastQueueTest, AScreensNewToastReplacesItsOwnShowingOrWaitingOne) {
    // Only the addresses matter: both values are 0, yet the two screens stay distinct owners.
    const int kyc = 0, wallet = 0;
    toasts.Show("Please enter valid account no.", ToastLength::Short, &kyc);
    host.Advance(0.5);
    toasts.Show("Please enter valid IFSC code.", ToastLength::Short, &kyc);
    EXPECT_EQ(Showing(), "Please enter valid IFSC code.");
    toasts.Show("Wallet says", ToastLength::Short, &wallet);
    toasts.Show("Wallet says again", ToastLength::Short, &wallet);  // replaces its waiting one
    toasts.Show("Anybody");                                          // no screen: queued as ever
    // The showing toast is not counted; the wallet's second one and "Anybody" wait.
    EXPECT_EQ(toasts.Waiting(), 2u);
    // IFSC 0.5..2.5, the wallet's second 2.5..4.5, then the last.
    EXPECT_EQ(ShowingAt({2.4, 2.6, 4.4, 4.6, 6.6}),
              (std::vector<std::string>{"Please enter valid IFSC code.", "Wallet says again", "Wallet says again",
                                        "Anybody", ""}));
    EXPECT_EQ(toasts.History().size(), 5u) << "every toast asked for is still kept";
}

TEST_F(ToastQueueTest, ToastAfterAQuietSpellStartsAtItsRequest) {
    toasts.Show("early");
    host.Advance(3.0);
    EXPECT_EQ(Showing(), "");
    toasts.Show("late");
    auto current = toasts.Current();
    ASSERT_TRUE(current);
    EXPECT_NEAR(current->shownAt, host.Loop().Time(), 1e-9);
    EXPECT_NEAR(current->endsAt - current->shownAt, TOAST_SHORT_SECONDS, 1e-9);
}

TEST_F(ToastQueueTest, ManyToastsPassedOverInOneLongStepStillKeepTheirSlots) {
    toasts.Show("a");
    toasts.Show("b");
    toasts.Show("c");
    host.Advance(4.5);  // a and b are over; c shows from 4 to 6
    auto current = toasts.Current();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->text, "c");
    // The start is 4.0, where b's slot ended, and not 4.5, when the step finished.
    EXPECT_NEAR(current->shownAt, 4.0, 1e-9);
}

TEST_F(ToastQueueTest, EveryToastIsKeptEmptyOnesShowNothingAndAFloodIsCapped) {
    toasts.Show("");
    EXPECT_EQ(Showing(), "");
    for (int i = 0; i < 20; ++i) toasts.Show("t" + std::to_string(i));
    // The empty toast is not recorded, or this would be 21. The cap limits only the waiting ones
    // and drops nothing from the history.
    EXPECT_EQ(toasts.History().size(), 20u);
    EXPECT_EQ(Showing(), "t0");
    EXPECT_EQ(toasts.Waiting(), ToastQueue::MAX_WAITING);
}

}  // namespace
}  // namespace zentari
