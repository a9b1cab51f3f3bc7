// Heap allocations per frame when nothing happens: the main screen and the supermarket hub at rest (the
// family ready for shopping), each settled for a while first, then counted over 20 game seconds (long
// enough for every timer the scenes run), updates only and updates with a software-rendered frame.
// Every operator new in the
// process is counted; the goal is zero. With CW_ALLOC_TRACE=1 the call stacks of the first counted
// allocations are printed (CW_ALLOC_TRACE=N: the first N). Build with symbols (RelWithDebInfo); the
// engine's and game's frames show as library offsets to feed to addr2line.
//
//   cw_alloc_bench

#include "Autoplay.h"
#include "GameEntry.h"
#include "GameGlobals.h"
#include "LevelScreen.h"

#include "cw/base/Log.h"
#include "cw/render/SdlRenderer.h"
#include "cw/testing/Harness.h"

// The program's operator new counts (and can trace) every allocation.
#include "helpers/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

enum Where { MainScreen = 0, Hub = 1 };

// The hub is at rest once the family stands ready for shopping (the carrier picked, its hint over).
bool hubReady(cw::Scene* scene) {
    if (!scene) return false;
    for (const auto& child : scene->getChildren())
        if (auto* hub = dynamic_cast<LevelScreen*>(child.get())) return hub->isReady();
    return false;
}

void BM_IdleAllocations(benchmark::State& state) {
    const int where = int(state.range(0));
    const bool draw = state.range(1) != 0;
    cw::setLogQuiet(true);
    ResetGameGlobals();
    auto harness = std::make_unique<cw::testing::Harness>(cw::testing::HarnessOptions{.seed = 1});
    if (draw) harness->director().setRenderer(cw::SdlRenderer::createHeadless(1024, 768));
    Game_LibraryLoad();
    Game_RendererInit(1024, 768);
    cw::Director& d = harness->director();
    const std::string wanted = where == MainScreen ? "MainScreen" : "LevelScreen";
    {
        autoplay::Autoplay player(1);
        for (int f = 0; f < 60 * 600; ++f) {
            if (autoplay::Autoplay::sceneClass(d.getRunningScene()) == wanted && !d.isInTransition() &&
                (where == MainScreen || hubReady(d.getRunningScene())))
                break;
            if (where == Hub) player.frame(d);
            d.stepFrame();
        }
    }
    if (autoplay::Autoplay::sceneClass(d.getRunningScene()) != wanted) {
        state.SkipWithError(("never reached " + wanted).c_str());
        return;
    }
    auto frame = [&] {
        d.stepFrame();
        if (draw) d.drawFrame();
    };
    for (int f = 0; f < 60 * 10; ++f) // settle: walk-ins, first animations
        frame();
    long allocations = 0;
    int64_t frames = 0;
    const char* trace = std::getenv("CW_ALLOC_TRACE");
    const int traceCount = trace ? (std::atoi(trace) > 1 ? std::atoi(trace) : 40) : 0;
    for (auto _ : state) {
        cwtest::AllocationScope scope;
        cwtest::gTraceLeft = traceCount;
        for (int f = 0; f < 60 * 20; ++f)
            frame();
        cwtest::gTraceLeft = 0;
        allocations += scope.count();
        frames += 60 * 20;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(std::max<int64_t>(frames, 1));
    state.counters["allocs"] = double(allocations);
    state.SetLabel(wanted + (draw ? ", drawn" : ""));
    Game_Shutdown();
    harness.reset();
}

BENCHMARK(BM_IdleAllocations)
    ->ArgNames({"where", "draw"})
    ->Args({MainScreen, 0})
    ->Args({MainScreen, 1})
    ->Args({Hub, 0})
    ->Args({Hub, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
