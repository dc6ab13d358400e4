/*
 * Checks that callbacks bound to a LifeScope stop working once the scope ends, and that farewells
 * run at that moment unless cancelled. The second test covers the same rule for components while a
 * node tree is being destroyed.
 */
#include "platform/LifeScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/headless/HeadlessHost.h"

namespace zentari {
namespace {

TEST(LifeScope, BoundCallbacksAndFarewellsEndWithTheScope) {
    int calls = 0, farewells = 0;
    std::function<void(int)> bound;
    LifeWatch kept, dropped;
    {
        LifeScope scope;
        bound = scope.Bind([&](int n) { calls += n; });
        kept = scope.OnEnd([&] { ++farewells; });
        // Adds 100 so that a farewell that ran despite Cancel would be plain in the total.
        dropped = scope.OnEnd([&] { farewells += 100; });
        dropped.Cancel();
        bound(2);
        EXPECT_EQ(calls, 2);
    }
    bound(5);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(farewells, 1);

    LifeScope ended;
    ended.End();
    // Binding to an ended scope still gives a callable function, but calling it does nothing.
    auto late = ended.Bind([&] { ++calls; });
    late();
    EXPECT_EQ(calls, 2);
    auto now = ended.OnEnd([&] { ++farewells; });  // runs at once
    EXPECT_EQ(farewells, 2);
}

// Calls a callback scoped to a component further down the tree while it is being destroyed.
class Probe : public Component {
public:
    std::function<void()>* callback = nullptr;
    ~Probe() override {
        if (callback) (*callback)();
    }
};

TEST(LifeScope, NodeReleasesEveryComponentBelowBeforeDestroyingAny) {
    HeadlessHost host;
    bool ran = false;
    // Declared outside the block because the probe's destructor calls it through a pointer while
    // the tree goes down.
    std::function<void()> scoped;
    {
        Node root("root");
        Node& parent = root.CreateChild("parent");
        auto& probe = parent.AddComponent<Probe>();  // destroyed before the child node
        auto& target = parent.CreateChild("child").AddComponent<Component>();
        scoped = target.Scoped([&ran] { ran = true; });
        probe.callback = &scoped;
        scoped();
        ASSERT_TRUE(ran);
        // Reset after proving that the callback works, so a later true can only come from the
        // destruction.
        ran = false;
    }
    EXPECT_FALSE(ran) << "a component below was still live while its parent's components were destroyed";
    scoped();
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace zentari
