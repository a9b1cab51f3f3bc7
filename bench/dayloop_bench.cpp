// The self-playing first day, headless from the splash to the second day's hub, without drawing and
// with a software-rendered frame drawn after every step. Reported per run: game seconds simulated per
// wall second, the slowest frame's update (input, scheduler, actions, scene changes) and draw, and the
// process's peak resident memory so far (ru_maxrss: it covers everything run before in the process).
// Each run has a new director, whose caches (sound lengths, emitters, fonts) start empty.
//
//   cw_bench --benchmark_filter=FirstDay

#include "Autoplay.h"
#include "GameEntry.h"
#include "GameGlobals.h"

#include "cw/base/Log.h"
#include "cw/render/SdlRenderer.h"
#include "cw/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double peakRssMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // KiB on Linux
}

void BM_FirstDay(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    cw::setLogQuiet(true);
    double gameSeconds = 0, wallSeconds = 0, worstUpdate = 0, worstDraw = 0;
    int64_t frames = 0;
    bool finished = true;
    std::string worstDrawIn, worstUpdateIn;
    for (auto _ : state) {
        ResetGameGlobals();
        cw::clearLog();
        auto harness = std::make_unique<cw::testing::Harness>(cw::testing::HarnessOptions{.seed = 1});
        if (draw) harness->director().setRenderer(cw::SdlRenderer::createHeadless(1024, 768));
        Game_LibraryLoad();
        Game_RendererInit(1024, 768);
        autoplay::Autoplay player(1);
        const auto start = Clock::now();
        const int bound = 20 * 60 * 60; // 20 game minutes
        int f = 0;
        for (; f < bound && !player.finished(); ++f) {
            auto t = Clock::now();
            player.frame(harness->director());
            harness->director().stepFrame();
            if (double ms = msSince(t); ms > worstUpdate) {
                worstUpdate = ms;
                worstUpdateIn = autoplay::Autoplay::sceneClass(harness->director().getRunningScene());
            }
            if (draw) {
                t = Clock::now();
                harness->director().drawFrame();
                if (double ms = msSince(t); ms > worstDraw) {
                    worstDraw = ms;
                    worstDrawIn = autoplay::Autoplay::sceneClass(harness->director().getRunningScene());
                }
            }
        }
        wallSeconds += msSince(start) / 1000.0;
        gameSeconds += harness->director().time();
        frames += f;
        finished = finished && player.finished();
        Game_Shutdown();
        harness.reset();
    }
    if (!finished) state.SkipWithError("the first day did not finish within 20 game minutes");
    state.counters["game_s_per_wall_s"] = gameSeconds / std::max(wallSeconds, 1e-9);
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.counters["worst_update_ms"] = worstUpdate;
    state.counters["worst_draw_ms"] = worstDraw;
    state.counters["peak_rss_MiB"] = peakRssMiB();
    state.SetLabel("slowest update in " + (worstUpdateIn.empty() ? "a transition" : worstUpdateIn) +
                   (draw ? ", slowest draw in " + (worstDrawIn.empty() ? "a transition" : worstDrawIn) : ""));
}

BENCHMARK(BM_FirstDay)->ArgName("draw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
