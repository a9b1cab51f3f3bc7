// Every frame of a self-played first day (splash to the second day's hub), update and draw together,
// on one of three targets: nothing drawn (headless), SDL's software renderer on an offscreen surface,
// or the GL renderer in a 1024 x 768 window (X11 when DISPLAY is set, e.g. under Xvfb; SDL's offscreen
// driver otherwise). One iteration, fresh caches. Reported: the 95th and 99th percentile frame of the
// hub (LevelScreen), the aquarium (AquariumView) and the cash counter (Phase_11_CaseCounter) where the
// day visits them, the median frame, and the worst frame of the whole day with the scene it was in
// (scene builds included). Each also as process CPU time (`cpu_` counters: the main thread and the GL
// driver's threads together), which a machine busy with other work inflates far less than wall time.
//
//   taskset -c 0,1 env LP_NUM_THREADS=2 xvfb-run -s "-screen 0 1024x768x24" \
//       cw_bench --benchmark_filter=DayFrames
//
// With CW_DAYFRAMES_SLOWEST=N the N slowest frames are listed on stderr (frame number, scene, wall ms
// of the update and of the draw), to see which scene builds or draws make them.

#include "AquariumView.h"
#include "Autoplay.h"
#include "GameEntry.h"
#include "GameGlobals.h"

#include "cw/base/Log.h"
#include "cw/render/SdlRenderer.h"
#include "cw/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

enum Target { Headless = 0, Software = 1, GlWindow = 2 };

double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// Gives the harness's director the renderer of `target`; false (and the benchmark skipped) when there is
// no GL renderer in a window.
bool attachTarget(benchmark::State& state, int target, cw::testing::Harness& harness, SDL_Window*& window,
                  std::string& driver) {
    if (target == Software) {
        harness.director().setRenderer(cw::SdlRenderer::createHeadless(1024, 768));
        driver = "software";
    } else if (target == GlWindow) {
        if (!window) {
            if (!std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
                // Made as the game makes its window: the renderer picks its GL buffers.
                window = SDL_CreateWindow("cartwhistle bench", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, 1024, 768, 0);
        }
        auto r = window ? cw::SdlRenderer::createForWindow(window, false) : nullptr;
        if (!r || !r->batchesQuads()) {
            state.SkipWithError("no GL renderer in a window");
            return false;
        }
        driver = std::string(r->driverName()) + " on " + SDL_GetCurrentVideoDriver();
        harness.director().setRenderer(std::move(r));
    }
    return true;
}

void closeWindow(SDL_Window* window) {
    if (!window) return;
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// One frame of the game (self-played when a player is given), update and draw, in wall and process CPU
// milliseconds.
struct FrameTime {
    double ms = 0, cpu = 0;
    double updateMs = 0, drawMs = 0; // wall: the update, and the draw with the window's events
};
FrameTime playFrame(autoplay::Autoplay* player, cw::testing::Harness& harness, bool draw,
                    SDL_Window* window) {
    const auto t = Clock::now();
    const double cpu0 = processCpuMs();
    if (player) player->frame(harness.director());
    harness.director().stepFrame();
    const auto drawStart = Clock::now();
    if (draw) harness.director().drawFrame();
    if (window) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
        }
    }
    const auto end = Clock::now();
    const auto msBetween = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    return {msBetween(t, end), processCpuMs() - cpu0, msBetween(t, drawStart), msBetween(drawStart, end)};
}

void BM_DayFrames(benchmark::State& state) {
    const int target = int(state.range(0));
    cw::setLogQuiet(true);
    SDL_Window* window = nullptr;
    std::map<std::string, std::vector<double>> perScene, perSceneCpu;
    std::vector<double> all, allCpu;
    double worst = 0, worstCpu = 0;
    std::string worstIn, worstCpuIn;
    std::string driver = "none";
    struct SlowFrame {
        int frame;
        std::string scene;
        double updateMs, drawMs;
    };
    std::vector<SlowFrame> frames;
    const char* slowestEnv = std::getenv("CW_DAYFRAMES_SLOWEST");
    const size_t slowest = slowestEnv ? size_t(std::strtoul(slowestEnv, nullptr, 10)) : 0;
    for (auto _ : state) {
        ResetGameGlobals();
        cw::clearLog();
        auto harness = std::make_unique<cw::testing::Harness>(cw::testing::HarnessOptions{.seed = 1});
        if (!attachTarget(state, target, *harness, window, driver)) break;
        Game_LibraryLoad();
        Game_RendererInit(1024, 768);
        autoplay::Autoplay player(1);
        const int bound = 20 * 60 * 60;
        for (int f = 0; f < bound && !player.finished(); ++f) {
            const FrameTime t = playFrame(&player, *harness, target != Headless, window);
            const double ms = t.ms, cpu = t.cpu;
            std::string scene = autoplay::Autoplay::sceneClass(harness->director().getRunningScene());
            if (scene.empty()) scene = "a transition";
            if (slowest > 0) frames.push_back({f, scene, t.updateMs, t.drawMs});
            all.push_back(ms);
            perScene[scene].push_back(ms);
            if (ms > worst) {
                worst = ms;
                worstIn = scene;
            }
            allCpu.push_back(cpu);
            perSceneCpu[scene].push_back(cpu);
            if (cpu > worstCpu) {
                worstCpu = cpu;
                worstCpuIn = scene;
            }
        }
        if (!player.finished()) state.SkipWithError("the first day did not finish within 20 game minutes");
        Game_Shutdown();
        harness.reset();
    }
    closeWindow(window);
    for (const char* scene : {"LevelScreen", "AquariumView", "Phase_11_CaseCounter"}) {
        auto it = perScene.find(scene);
        if (it == perScene.end()) continue;
        state.counters[std::string(scene) + "_p95_ms"] = percentile(it->second, 0.95);
        state.counters[std::string(scene) + "_p99_ms"] = percentile(it->second, 0.99);
        state.counters[std::string("cpu_") + scene + "_p95_ms"] = percentile(perSceneCpu[scene], 0.95);
        state.counters[std::string("cpu_") + scene + "_p99_ms"] = percentile(perSceneCpu[scene], 0.99);
    }
    if (slowest > 0) {
        std::sort(frames.begin(), frames.end(), [](const SlowFrame& a, const SlowFrame& b) {
            return a.updateMs + a.drawMs > b.updateMs + b.drawMs;
        });
        for (size_t i = 0; i < std::min(slowest, frames.size()); ++i)
            std::fprintf(stderr, "frame %6d  %-24s update %7.2f ms  draw %7.2f ms\n", frames[i].frame,
                         frames[i].scene.c_str(), frames[i].updateMs, frames[i].drawMs);
    }
    state.counters["cpu_median_ms"] = percentile(allCpu, 0.5);
    state.counters["cpu_worst_ms"] = worstCpu;
    state.counters["median_ms"] = percentile(all, 0.5);
    state.counters["worst_ms"] = worst;
    state.counters["over_16.7ms"] =
        double(std::count_if(all.begin(), all.end(), [](double ms) { return ms > 16.7; }));
    state.SetLabel(driver + "; worst frame in " + worstIn + ", by CPU time in " + worstCpuIn);
}

BENCHMARK(BM_DayFrames)
    ->ArgName("target")
    ->Arg(Headless)
    ->Arg(Software)
    ->Arg(GlWindow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The aquarium, which a first day does not reach: a bag of fish on the list and the tank pushed over a
// stand-in hub, its creatures swimming untouched for 20 s. Steady frames only (from the second one on):
// p95 and p99, median and worst, wall and process CPU time.
void BM_AquariumFrames(benchmark::State& state) {
    const int target = int(state.range(0));
    cw::setLogQuiet(true);
    SDL_Window* window = nullptr;
    std::vector<double> frames, framesCpu;
    std::string driver = "none";
    for (auto _ : state) {
        ResetGameGlobals();
        cw::clearLog();
        Items_To_Get[9][3] = 3;
        Items_To_Get[1][2] = 2;
        Total_Scroll_Item = 2;
        auto harness = std::make_unique<cw::testing::Harness>(cw::testing::HarnessOptions{.seed = 1});
        if (!attachTarget(state, target, *harness, window, driver)) break;
        Game_LibraryLoad();
        Game_RendererInit(1024, 768);
        harness->run(cw::Scene::create());
        harness->stepFrames(1);
        harness->director().pushScene(AquariumView::scene());
        for (int f = 0; f < 20 * 60; ++f) {
            const FrameTime t = playFrame(nullptr, *harness, target != Headless, window);
            if (f == 0) continue; // the tank's build
            frames.push_back(t.ms);
            framesCpu.push_back(t.cpu);
        }
        Game_Shutdown();
        harness.reset();
    }
    closeWindow(window);
    state.counters["AquariumView_p95_ms"] = percentile(frames, 0.95);
    state.counters["AquariumView_p99_ms"] = percentile(frames, 0.99);
    state.counters["cpu_AquariumView_p95_ms"] = percentile(framesCpu, 0.95);
    state.counters["cpu_AquariumView_p99_ms"] = percentile(framesCpu, 0.99);
    state.counters["median_ms"] = percentile(frames, 0.5);
    state.counters["worst_ms"] = percentile(frames, 1.0);
    state.counters["frames"] = double(frames.size());
    state.SetLabel(driver);
}

BENCHMARK(BM_AquariumFrames)
    ->ArgName("target")
    ->Arg(Headless)
    ->Arg(Software)
    ->Arg(GlWindow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The hub's draw alone, one frame drawn over and over: the self-played first day runs (undrawn) until
// the hub has been up for `seconds` s, then that frame is drawn each iteration. Drawing the same frame
// again and again shows what the draw itself costs, and its minimum over many draws is hardly moved by
// the machine's other load. Software target (1) or GL window (2).
void BM_HubDraw(benchmark::State& state) {
    const int target = int(state.range(0));
    const double seconds = double(state.range(1));
    cw::setLogQuiet(true);
    SDL_Window* window = nullptr;
    std::string driver;
    ResetGameGlobals();
    cw::clearLog();
    auto harness = std::make_unique<cw::testing::Harness>(cw::testing::HarnessOptions{.seed = 1});
    if (!attachTarget(state, target, *harness, window, driver)) return;
    Game_LibraryLoad();
    Game_RendererInit(1024, 768);
    autoplay::Autoplay player(1);
    int inHub = 0;
    for (int f = 0; f < 20 * 60 * 60 && inHub < int(seconds * 60); ++f) {
        playFrame(&player, *harness, false, window);
        const bool hub =
            autoplay::Autoplay::sceneClass(harness->director().getRunningScene()) == "LevelScreen";
        inHub = hub ? inHub + 1 : 0;
    }
    if (inHub == 0) state.SkipWithError("the hub was not reached");
    for (int i = 0; i < 10; ++i) // pictures uploaded, driver warmed up
        harness->director().drawFrame();
    std::vector<double> draws;
    for (auto _ : state) {
        const auto t = Clock::now();
        harness->director().drawFrame();
        if (window) {
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) {
            }
        }
        draws.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
    state.counters["min_ms"] = percentile(draws, 0);
    state.counters["median_ms"] = percentile(draws, 0.5);
    state.SetLabel(driver);
    Game_Shutdown();
    harness.reset();
    closeWindow(window);
}

BENCHMARK(BM_HubDraw)
    ->ArgNames({"target", "seconds"})
    ->ArgsProduct({{Software, GlWindow}, {3, 20}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();

} // namespace
