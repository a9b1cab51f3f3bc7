// Sprite drawing: N moving, alpha-blended 32 x 32 sprites from one texture at 1024 x 768, with and
// without rotation, through the engine and through a minimal raw-SDL loop doing the fastest thing SDL
// offers for the same picture (RenderCopy / RenderCopyEx per sprite). Software target and, where the
// offscreen video driver gives one, GL. Compare Engine*/N with Raw*/N for the ratio.
// Also the engine's per-frame cost without drawing (actions + scheduler) per sprite.

#include "cw/actions/IntervalActions.h"
#include "cw/base/Log.h"
#include "cw/base/Random.h"
#include "cw/cw.h"
#include "cw/render/SdlRenderer.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

enum Target { Software = 0, Gl = 1, GlUnbatched = 2 };

SDL_Surface* spriteSurface() {
    // A soft disc: alpha varies, so blending really happens.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
            uint8_t a = uint8_t(std::clamp(1.0f - d, 0.0f, 1.0f) * 255);
            static_cast<uint32_t*>(s->pixels)[y * 32 + x] = SDL_MapRGBA(s->format, 255, 200, 80, a);
        }
    return s;
}

struct Positions {
    std::vector<float> x, y, vx, vy;
    explicit Positions(int n) {
        cw::seedRandom(42);
        for (int i = 0; i < n; ++i) {
            x.push_back(float(cw::random32() % 1024));
            y.push_back(float(cw::random32() % 768));
            vx.push_back(float(int(cw::random32() % 7) - 3));
            vy.push_back(float(int(cw::random32() % 7) - 3));
        }
    }
    void step(size_t i) {
        x[i] += vx[i];
        y[i] += vy[i];
        if (x[i] < 0 || x[i] > 1024) vx[i] = -vx[i];
        if (y[i] < 0 || y[i] > 768) vy[i] = -vy[i];
    }
};

// The GL renderer lives in a 1024 x 768 window: on the display when there is one (e.g. under Xvfb, to
// compare with the SFML bunnymark), else a hidden window of the offscreen video driver.
struct GlWindow {
    SDL_Window* window = nullptr;
    GlWindow() {
        const bool display = std::getenv("DISPLAY") != nullptr;
        if (!display) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window =
            SDL_CreateWindow("bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | (display ? 0 : SDL_WINDOW_HIDDEN));
    }
    ~GlWindow() {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

void rawSdl(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool rotate = state.range(1) != 0;
    const bool gl = state.range(2) == Gl;
    std::unique_ptr<GlWindow> win;
    SDL_Surface* target = nullptr;
    SDL_Renderer* r = nullptr;
    if (gl) {
        win = std::make_unique<GlWindow>();
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        if (win->window) r = SDL_CreateRenderer(win->window, -1, SDL_RENDERER_ACCELERATED);
    } else {
        target = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
        r = SDL_CreateSoftwareRenderer(target);
    }
    if (!r) {
        state.SkipWithError("no renderer");
        return;
    }
    SDL_Surface* pic = spriteSurface();
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r, pic);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    Positions p(n);
    double angle = 0;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        angle += 1;
        for (int i = 0; i < n; ++i) {
            p.step(size_t(i));
            SDL_FRect dst{p.x[size_t(i)] - 16, 768 - p.y[size_t(i)] - 16, 32, 32};
            if (rotate)
                SDL_RenderCopyExF(r, tex, nullptr, &dst, angle + i, nullptr, SDL_FLIP_NONE);
            else
                SDL_RenderCopyF(r, tex, nullptr, &dst);
        }
        if (gl)
            SDL_RenderPresent(r);
        else
            SDL_RenderFlush(r);
    }
    state.counters["ns_per_sprite"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    SDL_DestroyTexture(tex);
    SDL_FreeSurface(pic);
    SDL_DestroyRenderer(r);
    if (target) SDL_FreeSurface(target);
}

// A director with N sprites on one texture; `draw` picks the renderer.
struct EngineScene {
    std::vector<cw::RefPtr<cw::Sprite>> sprites;
    explicit EngineScene(int n, std::unique_ptr<cw::Renderer> renderer) {
        cw::setLogQuiet(true);
        cw::DirectorConfig c;
        c.renderer = std::move(renderer);
        cw::Director::create(std::move(c));
        auto tex = cw::Texture::fromSurface(spriteSurface(), "disc");
        auto scene = cw::Scene::create();
        for (int i = 0; i < n; ++i) {
            auto s = cw::Sprite::createWithTexture(tex);
            scene->addChild(s);
            sprites.push_back(s);
        }
        cw::Director::instance()->runWithScene(scene);
        cw::Director::instance()->stepFrame();
    }
    ~EngineScene() {
        sprites.clear();
        cw::Director::destroy();
    }
};

void engine(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool rotate = state.range(1) != 0;
    const bool gl = state.range(2) != Software;
    std::unique_ptr<GlWindow> win;
    std::unique_ptr<cw::SdlRenderer> renderer;
    if (gl) {
        win = std::make_unique<GlWindow>();
        if (win->window) renderer = cw::SdlRenderer::createForWindow(win->window, false);
        if (renderer && state.range(2) == GlUnbatched) renderer->setBatching(false);
    } else {
        renderer = cw::SdlRenderer::createHeadless(1024, 768);
    }
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    state.SetLabel(renderer->driverName());
    {
        EngineScene scene(n, std::move(renderer));
        Positions p(n);
        float angle = 0;
        for (auto _ : state) {
            angle += 1;
            for (int i = 0; i < n; ++i) {
                p.step(size_t(i));
                scene.sprites[size_t(i)]->setPosition(p.x[size_t(i)], p.y[size_t(i)]);
                if (rotate) scene.sprites[size_t(i)]->setRotation(angle + float(i));
            }
            cw::Director::instance()->drawFrame();
        }
    }
    state.counters["ns_per_sprite"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One frame of the engine without drawing: every sprite runs a rotate-forever action.
void engineFrameNoDraw(benchmark::State& state) {
    const int n = int(state.range(0));
    EngineScene scene(n, nullptr);
    for (auto& s : scene.sprites)
        s->runAction(cw::RepeatForever::create(cw::RotateBy::create(1.0f, 90.0f)));
    for (auto _ : state)
        cw::Director::instance()->stepFrame();
    state.counters["ns_per_sprite"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int target : {Software, Gl})
        for (int rotate : {0, 1})
            for (int n : {1000, 10000, 50000})
                b->Args({n, rotate, target});
    b->ArgNames({"n", "rotate", "gl"})->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

} // namespace

BENCHMARK(rawSdl)->Apply(sizes);
BENCHMARK(engine)->Apply(sizes);
// The GL renderer drawing quad by quad (no geometry batching), for comparison.
BENCHMARK(engine)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1}, {GlUnbatched}})
    ->ArgNames({"n", "rotate", "gl"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(engineFrameNoDraw)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
