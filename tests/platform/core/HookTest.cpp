#include "platform/Hook.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zentari {
namespace {

struct Slots {
    Hook<void(const std::string&)> show;
    Hook<int()> count;
};

TEST(Hook, FillerEmptiesOnlyWhatItStillHolds) {
    struct Case {
        const char* name;
        bool newerFiller;   // a second scope fills the slot after the first
        bool plainAssign;   // someone assigns the slot directly after the first
        bool firstGoesFirst;
        std::string expectAfterFirstGoes;  // what a call shows then ("" = slot empty)
    };
    const Case cases[] = {
        {"alone", false, false, true, ""},
        {"newer filler survives the old one's end", true, false, true, "second"},
        {"plain assignment survives the filler's end", false, true, true, "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Slots slots;
        std::string shown;
        auto first = std::make_unique<HookScope>();
        first->Fill(slots.show, [&](const std::string& s) { shown = "first:" + s; });
        HookScope second;
        if (c.newerFiller) second.Fill(slots.show, [&](const std::string& s) { shown = s; });
        if (c.plainAssign) slots.show = [&](const std::string&) { shown = "plain"; };
        first.reset();
        if (c.expectAfterFirstGoes.empty()) {
            EXPECT_FALSE(slots.show);
        } else {
            ASSERT_TRUE(slots.show);
            slots.show("second");
            EXPECT_EQ(shown, c.expectAfterFirstGoes);
        }
    }
}

TEST(Hook, CopiesBelongToNobodyAndTheSlotMayGoFirst) {
    HookScope scope;
    {
        Slots slots;
        scope.Fill(slots.count, [] { return 3; });
        Slots copy = slots;  // carries the function, not the filler
        EXPECT_EQ(copy.count(), 3);
        slots = Slots{};  // reset, as a test does between cases
        EXPECT_FALSE(slots.count);
        EXPECT_TRUE(copy.count);
    }
    scope.Clear();  // the slot went first: nothing to empty, nothing touched
    EXPECT_EQ(scope.Count(), 0u);
}

TEST(Hook, ACallMayEmptyOrRefillItsOwnSlot) {
    Slots slots;
    auto token = std::make_shared<int>(7);
    int seen = 0;
    slots.count = [&slots, token, &seen] {
        slots.count = nullptr;  // the running function is kept alive until it returns
        seen = *token;
        return *token;
    };
    EXPECT_EQ(slots.count(), 7);
    EXPECT_EQ(seen, 7);
    EXPECT_FALSE(slots.count);
    EXPECT_THROW(slots.count(), std::bad_function_call);
}

}  // namespace
}  // namespace zentari
