// Per-frame cost of the action manager and the scheduler with many nodes, each running a sequence
// (and, for the scheduler, a repeating callback). Reported per node and frame.

#include "cw/cw.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kFrameCount = 60;

// A director with headless backends and one running scene holding `n` nodes.
struct World {
    explicit World(int n) {
        cw::setLogQuiet(true);
        if (cw::Director::exists()) cw::Director::destroy();
        cw::Director::create(cw::DirectorConfig{});
        scene = cw::Scene::create();
        cw::Director::instance()->runWithScene(scene);
        for (int i = 0; i < n; ++i) {
            cw::RefPtr<cw::Node> node = cw::Node::create();
            node->setPosition(float(i % 1024), float(i % 768));
            scene->addChild(node.get());
            nodes.push_back(node.get());
        }
    }
    ~World() { cw::Director::destroy(); }

    cw::RefPtr<cw::Scene> scene;
    std::vector<cw::Node*> nodes;
};

// A long sequence of the game's usual kind: move, scale with an ease, a wait and a callback, looped.
cw::RefPtr<cw::Action> typicalSequence(int* counter) {
    using namespace cw;
    return RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, {10, 0}), EaseBounceOut::create(ScaleTo::create(0.5f, 1.2f)),
                         DelayTime::create(0.25f), CallFunc::create([counter] { ++*counter; }),
                         MoveBy::create(0.5f, {-10, 0}), ScaleTo::create(0.25f, 1.0f)));
}

void BM_ActionsPerNodeFrame(benchmark::State& state) {
    World world(int(state.range(0)));
    int calls = 0;
    for (cw::Node* n : world.nodes)
        n->runAction(typicalSequence(&calls));
    cw::ActionManager& actions = cw::Director::instance()->actionManager();
    const float dt = 1.0f / 60.0f;
    double now = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFrameCount; ++f) {
            now += dt;
            actions.setTime(now);
            actions.update(dt);
        }
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * kFrameCount * state.range(0));
    state.counters["ns_per_node_frame"] =
        benchmark::Counter(double(state.iterations()) * kFrameCount * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActionsPerNodeFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SchedulerPerNodeFrame(benchmark::State& state) {
    World world(int(state.range(0)));
    int calls = 0;
    for (size_t i = 0; i < world.nodes.size(); ++i) {
        // Staggered intervals so that some callbacks are due in every frame.
        world.nodes[i]->schedule([&calls](float) { ++calls; }, 0.1f + float(i % 10) * 0.05f, "tick");
    }
    cw::Scheduler& scheduler = cw::Director::instance()->scheduler();
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        for (int f = 0; f < kFrameCount; ++f)
            scheduler.update(dt);
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * kFrameCount * state.range(0));
    state.counters["ns_per_node_frame"] =
        benchmark::Counter(double(state.iterations()) * kFrameCount * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SchedulerPerNodeFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

// The whole frame as the game sees it: scheduler, actions and bookkeeping through the director.
void BM_DirectorFramePerNode(benchmark::State& state) {
    World world(int(state.range(0)));
    int calls = 0;
    for (cw::Node* n : world.nodes) {
        n->runAction(typicalSequence(&calls));
        n->schedule([&calls](float) { ++calls; }, 0.5f, "tick");
    }
    cw::Director* d = cw::Director::instance();
    for (auto _ : state) {
        for (int f = 0; f < kFrameCount; ++f)
            d->stepFrame();
    }
    benchmark::DoNotOptimize(calls);
    state.counters["ns_per_node_frame"] =
        benchmark::Counter(double(state.iterations()) * kFrameCount * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DirectorFramePerNode)->Arg(10000)->Unit(benchmark::kMillisecond);

// Building and tearing down a scene of many nodes that run actions and callbacks (stays linear).
void BM_SceneTeardown(benchmark::State& state) {
    int calls = 0;
    for (auto _ : state) {
        World world(int(state.range(0)));
        for (cw::Node* n : world.nodes) {
            n->runAction(typicalSequence(&calls));
            n->scheduleOnce([&calls](float) { ++calls; }, 1.0f, "once");
        }
        world.scene->removeAllChildren();
        cw::Director::instance()->stepFrame();
    }
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_SceneTeardown)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
