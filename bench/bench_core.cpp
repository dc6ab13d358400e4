// Frame cost of the platform core: a 500-node scene (update + draw traversal), 1,000 live
// routines, 1,000 live tweens.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Component.h"
#include "platform/headless/HeadlessHost.h"

namespace zentari {
namespace {

// Each spinner advances its node's rotation by 90 times the frame's dt, so the update traversal
// has real work to do on the nodes that carry one.
struct Spinner : Component {
    void Update(float dt) override { GetNode().rotation += 90 * dt; }
};

HostOptions Options() {
    HostOptions o;
    o.checkPictures = false;
    return o;
}

// 500 nodes: 20 panels of 24 children, each with a picture, every fifth with text and a component.
void BuildScene(Node& root) {
    // The count includes the panels themselves: 20 panels plus 20 x 24 items make 500 nodes.
    // Changing either loop bound changes what the 500 in the benchmark's name stands for.
    for (int p = 0; p < 20; ++p) {
        Node& panel = root.CreateChild("Panel" + std::to_string(p));
        panel.position = {static_cast<float>(p * 10 - 100), 0};
        // Panels get the orders 0, 1, 2, 0, 1, 2 and so on, so drawing order differs from the
        // order of creation.
        panel.order = p % 3;
        for (int c = 0; c < 24; ++c) {
            Node& n = panel.CreateChild("Item" + std::to_string(c));
            n.position = {0, static_cast<float>(c * 40 - 480)};
            n.picture.emplace().path = "art/item.png";
            // Picks items 0, 5, 10, 15 and 20: five in each panel, 100 spinners and 100 texts in
            // the scene.
            if (c % 5 == 0) {
                n.text.emplace().content = "label";
                n.AddComponent<Spinner>();
            }
        }
    }
}

void BM_SceneFrame500(benchmark::State& state) {
    HeadlessHost host(Options());
    BuildScene(host.GetScene().Root());
    // Declared outside the loop so that the frames share one vector; the counter after the loop
    // reads the size the last frame left in it.
    std::vector<DrawItem> items;
    for (auto _ : state) {
        host.StepFrame();
        host.GetScene().CollectDrawList(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["drawn"] = static_cast<double>(items.size());
}
BENCHMARK(BM_SceneFrame500);

// Never ends by itself. It keeps a reference to the caller's counter, which must therefore outlive
// every resumption.
Routine Ticker(int& ticks) {
    for (;;) {
        co_await NextFrame();
        ++ticks;
        co_await Wait(0.05);
    }
}

void BM_Routines1000(benchmark::State& state) {
    HeadlessHost host(Options());
    Node& owner = host.GetScene().Root().CreateChild("Owner");
    int ticks = 0;
    for (int i = 0; i < 1000; ++i) owner.StartRoutine(Ticker(ticks));
    for (auto _ : state) host.StepFrame();
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_Routines1000);

void BM_Tweens1000(benchmark::State& state) {
    HeadlessHost host(Options());
    Node& root = host.GetScene().Root();
    std::vector<Node*> nodes;
    for (int i = 0; i < 1000; ++i) nodes.push_back(&root.CreateChild("T"));
    int frame = 0;
    for (auto _ : state) {
        // Keep 1,000 live: restart each node's tween once it ends (one second long).
        if (frame++ % 60 == 0) {
            // Restarting is left out of the timing, so the figure covers stepped frames only. The
            // first pass (frame 0) starts the tweens, then frames 60, 120 and so on renew them.
            state.PauseTiming();
            for (size_t i = 0; i < nodes.size(); ++i) {
                // Ends whatever is left of the old tween first, so that a node doesn't carry two
                // and push the count above 1,000.
                Tweens::Kill(*nodes[i]);
                Tweens::Scale(*nodes[i], i % 2 ? 1.4f : 1.0f, 1.0f).SetEase(Ease::OutBack);
            }
            state.ResumeTiming();
        }
        host.StepFrame();
    }
}
BENCHMARK(BM_Tweens1000);

}  // namespace
}  // namespace zentari

BENCHMARK_MAIN();
