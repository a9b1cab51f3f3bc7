// The game as a whole process, one run per iteration (nothing cached between runs): a self-played
// first day, `cartwhistle --autoplay --days 1`, headless, or in a 1024 x 768 window on the GL or the
// software renderer (windows need a display: run under xvfb-run; vsync off so frames are not paced).
// Reported: game seconds per wall second and the process's peak resident memory.
//
//   cw_bench --benchmark_filter=DayProcess
//   taskset -c 0,1 env LP_NUM_THREADS=2 xvfb-run -s "-screen 0 1024x768x24" cw_bench
//   --benchmark_filter=DayProcess

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

enum Target { Headless = 0, GlWindow = 1, SoftwareWindow = 2 };

struct RunResult {
    bool ok = false;
    double wallSeconds = 0, cpuSeconds = 0, gameSeconds = 0, peakMiB = 0;
};

// Runs the game, reading its output for the game time at which the day was played.
RunResult runDay(int target, const std::string& saveDir) {
    int out[2];
    RunResult r;
    if (pipe(out) != 0) return r;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        if (target == SoftwareWindow) setenv("SDL_RENDER_DRIVER", "software", 1);
        if (target != Headless) setenv("SDL_RENDER_VSYNC", "0", 1);
        std::vector<const char*> args = {CW_CARTWHISTLE_EXE, "--autoplay", "--days",     "1",
                                         "--seed",           "1",          "--save-dir", saveDir.c_str()};
        if (target == Headless) args.push_back("--headless");
        args.push_back(nullptr);
        execv(CW_CARTWHISTLE_EXE, const_cast<char* const*>(args.data()));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        text.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return r;
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.peakMiB = double(usage.ru_maxrss) / 1024.0;
    // The game's own processor time (user and system) changes less with the machine's load than wall time.
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    r.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    const size_t at = text.find("day 1 played (game time ");
    if (at == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return r;
    r.gameSeconds = std::atof(text.c_str() + at + 24);
    r.ok = true;
    return r;
}

void BM_DayProcess(benchmark::State& state) {
    const int target = int(state.range(0));
    if (target != Headless && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    const std::string save =
        std::filesystem::temp_directory_path() / ("cw_bench_day_" + std::to_string(getpid()));
    double game = 0, wall = 0, cpu = 0, peak = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(save);
        std::filesystem::create_directories(save);
        RunResult r = runDay(target, save);
        if (!r.ok) {
            state.SkipWithError("the day did not run to its end");
            break;
        }
        game += r.gameSeconds;
        wall += r.wallSeconds;
        cpu += r.cpuSeconds;
        peak = std::max(peak, r.peakMiB);
    }
    std::filesystem::remove_all(save);
    state.counters["game_s_per_wall_s"] = game / std::max(wall, 1e-9);
    state.counters["game_s_per_cpu_s"] = game / std::max(cpu, 1e-9);
    state.counters["peak_rss_MiB"] = peak;
}

BENCHMARK(BM_DayProcess)
    ->ArgName("target")
    ->Arg(Headless)
    ->Arg(GlWindow)
    ->Arg(SoftwareWindow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
