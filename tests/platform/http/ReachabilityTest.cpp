/*
 * Checks that a living Reachability object can force the network answer to false or true, that
 * clearing the override or destroying the object brings back the system's answer, and that the
 * static instance pointer follows the object's lifetime.
 */
#include "platform/Reachability.h"

#include <gtest/gtest.h>

namespace zentari {
namespace {

TEST(ReachabilityTest, OverrideDecidesWhileTheObjectLives) {
    const bool system = Reachability::SystemHasNetwork();
    EXPECT_EQ(Reachability::IsNetworkAvailableNow(), system);
    {
        Reachability reachability;
        EXPECT_EQ(Reachability::instance, &reachability);
        reachability.SetOverride(false);
        EXPECT_FALSE(Reachability::IsNetworkAvailableNow());
        reachability.SetOverride(true);
        EXPECT_TRUE(Reachability::IsNetworkAvailableNow());
        reachability.SetOverride(std::nullopt);
        EXPECT_EQ(Reachability::IsNetworkAvailableNow(), system);
    }
    EXPECT_EQ(Reachability::instance, nullptr);
    EXPECT_EQ(Reachability::IsNetworkAvailableNow(), system);
}

}  // namespace
}  // namespace zentari
