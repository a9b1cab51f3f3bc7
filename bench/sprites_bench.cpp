// Sprite drawing: N moving, alpha-blended 32 x 32 sprites from one texture at 1024 x 768, plain, or
// rotated and each tinted its own colour, through the engine and through minimal raw-SDL loops doing
// the fastest things SDL offers for the same picture: RenderCopy / RenderCopyEx (with the texture's
// colour mod) per sprite, and all sprites as one RenderGeometry call. Software target and GL (in a
// window on the display when there is one, e.g. under Xvfb, else SDL's offscreen driver). Times are
// wall-clock: on GL the driver's own threads do the drawing, so the main thread's CPU time would
// leave most of the work out. Compare engine/N with the faster raw loop for the ratio.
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
#include <memory>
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

// The tint of sprite i in the rotated case: every sprite its own colour, so no two neighbours share
// one modulation.
SDL_Color tintOf(int i) {
    return SDL_Color{uint8_t(128 + i * 37 % 128), uint8_t(128 + i * 59 % 128), uint8_t(128 + i * 83 % 128),
                     255};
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
        // Made as the game makes its window (no SDL_WINDOW_OPENGL): the renderer picks its GL buffers.
        window = SDL_CreateWindow("bench", 0, 0, 1024, 768, display ? 0 : SDL_WINDOW_HIDDEN);
    }
    ~GlWindow() {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// A raw SDL renderer on the target the benchmark names, with the disc texture.
struct RawTarget {
    std::unique_ptr<GlWindow> win;
    SDL_Surface* target = nullptr;
    SDL_Renderer* r = nullptr;
    SDL_Surface* pic = nullptr;
    SDL_Texture* tex = nullptr;
    explicit RawTarget(bool gl) {
        if (gl) {
            win = std::make_unique<GlWindow>();
            SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
            if (win->window) r = SDL_CreateRenderer(win->window, -1, SDL_RENDERER_ACCELERATED);
        } else {
            target = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
            r = SDL_CreateSoftwareRenderer(target);
        }
        if (!r) return;
        pic = spriteSurface();
        tex = SDL_CreateTextureFromSurface(r, pic);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    ~RawTarget() {
        if (tex) SDL_DestroyTexture(tex);
        if (pic) SDL_FreeSurface(pic);
        if (r) SDL_DestroyRenderer(r);
        if (target) SDL_FreeSurface(target);
    }
    void present(bool gl) {
        if (gl)
            SDL_RenderPresent(r);
        else
            SDL_RenderFlush(r);
    }
};

void setSpriteCounter(benchmark::State& state, int n) {
    state.counters["ns_per_sprite"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One RenderCopy (RenderCopyEx with colour mod when rotated and tinted) per sprite.
void rawSdl(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool rotate = state.range(1) != 0;
    const bool gl = state.range(2) == Gl;
    RawTarget t(gl);
    if (!t.tex) {
        state.SkipWithError("no renderer");
        return;
    }
    Positions p(n);
    double angle = 0;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(t.r, 0, 0, 0, 255);
        SDL_RenderClear(t.r);
        angle += 1;
        for (int i = 0; i < n; ++i) {
            p.step(size_t(i));
            SDL_FRect dst{p.x[size_t(i)] - 16, 768 - p.y[size_t(i)] - 16, 32, 32};
            if (rotate) {
                const SDL_Color c = tintOf(i);
                SDL_SetTextureColorMod(t.tex, c.r, c.g, c.b);
                SDL_RenderCopyExF(t.r, t.tex, nullptr, &dst, angle + i, nullptr, SDL_FLIP_NONE);
            } else {
                SDL_RenderCopyF(t.r, t.tex, nullptr, &dst);
            }
        }
        t.present(gl);
    }
    setSpriteCounter(state, n);
}

// Every sprite as two triangles of one RenderGeometry call per frame, corners rotated on the CPU.
void rawSdlGeometry(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool rotate = state.range(1) != 0;
    const bool gl = state.range(2) == Gl;
    RawTarget t(gl);
    if (!t.tex) {
        state.SkipWithError("no renderer");
        return;
    }
    Positions p(n);
    std::vector<SDL_Vertex> vertices(size_t(n) * 4);
    std::vector<int> indices;
    indices.reserve(size_t(n) * 6);
    for (int i = 0; i < n; ++i)
        for (int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(i * 4 + k);
    const float cornerX[4] = {-16, 16, 16, -16}, cornerY[4] = {-16, -16, 16, 16};
    const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    float angle = 0;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(t.r, 0, 0, 0, 255);
        SDL_RenderClear(t.r);
        angle += 1;
        for (int i = 0; i < n; ++i) {
            p.step(size_t(i));
            const float cx = p.x[size_t(i)], cy = 768 - p.y[size_t(i)];
            float cs = 1, sn = 0;
            SDL_Color c{255, 255, 255, 255};
            if (rotate) {
                const float rad = (angle + float(i)) * 3.14159265f / 180.0f;
                cs = std::cos(rad);
                sn = std::sin(rad);
                c = tintOf(i);
            }
            for (int k = 0; k < 4; ++k)
                vertices[size_t(i) * 4 + size_t(k)] = {
                    {cx + cornerX[k] * cs - cornerY[k] * sn, cy + cornerX[k] * sn + cornerY[k] * cs},
                    c,
                    {u[k], v[k]}};
        }
        SDL_RenderGeometry(t.r, t.tex, vertices.data(), n * 4, indices.data(), n * 6);
        t.present(gl);
    }
    setSpriteCounter(state, n);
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
        if (rotate)
            for (int i = 0; i < n; ++i) {
                const SDL_Color c = tintOf(i);
                scene.sprites[size_t(i)]->setColor({c.r, c.g, c.b});
            }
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
    setSpriteCounter(state, n);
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
    b->ArgNames({"n", "rotate_tint", "gl"})->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
}

} // namespace

BENCHMARK(rawSdl)->Apply(sizes);
BENCHMARK(rawSdlGeometry)->Apply(sizes);
BENCHMARK(engine)->Apply(sizes);
// The GL renderer drawing quad by quad (no geometry batching), for comparison.
BENCHMARK(engine)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1}, {GlUnbatched}})
    ->ArgNames({"n", "rotate_tint", "gl"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(engineFrameNoDraw)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
