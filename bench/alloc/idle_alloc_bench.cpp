// Heap allocations per frame when nothing happens: the main screen and the supermarket hub at rest,
// each settled for a while first, then counted over 20 game seconds (long enough for every timer the
// scenes run), updates only and updates with a software-rendered frame. Every operator new in the
// process is counted; the goal is zero. With CW_ALLOC_TRACE=1 the call stacks of the first counted
// allocations are printed (build with symbols, e.g. RelWithDebInfo, and -rdynamic is not needed for the
// engine's and game's own frames to show as addresses to feed to addr2line).
//
//   cw_alloc_bench

#include "Autoplay.h"
#include "GameEntry.h"
#include "GameGlobals.h"

#include "cw/base/Log.h"
#include "cw/render/SdlRenderer.h"
#include "cw/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<uint64_t> gAllocations{0};
std::atomic<int> gTraceLeft{0};

void count() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gTraceLeft.load(std::memory_order_relaxed) > 0 && gTraceLeft.fetch_sub(1) > 0) {
        void* frames[12];
        const int n = backtrace(frames, 12);
        std::fprintf(stderr, "allocation:\n");
        backtrace_symbols_fd(frames, n, 2);
    }
}
} // namespace

void* operator new(std::size_t n) {
    count();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    count();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

enum Where { MainScreen = 0, Hub = 1 };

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
            if (autoplay::Autoplay::sceneClass(d.getRunningScene()) == wanted && !d.isInTransition()) break;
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
    uint64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        if (std::getenv("CW_ALLOC_TRACE")) gTraceLeft = 40;
        const uint64_t before = gAllocations.load(std::memory_order_relaxed);
        for (int f = 0; f < 60 * 20; ++f)
            frame();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        gTraceLeft = 0;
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
