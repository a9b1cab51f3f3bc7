#include "Run.h"

#include "AutoplayHook.h"
#include "BrowserLoop.h"
#include "Dump.h"
#include "cw/base/Log.h"
#include "cw/director/Director.h"
#include "cw/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

namespace cwapp {

namespace {

// Events are due when the frame's time reaches theirs; the tolerance absorbs summing 1/60 steps.
constexpr double kTimeSlack = 1e-6;

// Game time the self-playing mode gets per day asked for when nothing else bounds a headless run
// (a day takes about two minutes of game time).
constexpr double kAutoplaySecondsPerDay = 3600;

cw::DirectorConfig baseConfig(const Options& o) {
    cw::DirectorConfig c;
    c.resourceDir = o.resources;
    c.saveDir = o.saveDir;
    c.store = cw::KeyValueStore::open(o.saveDir + "/settings.sqlite");
    auto host = std::make_unique<cw::Host>();
    host->setDeviceLanguage(o.language);
    host->setLogging(true);
    c.host = std::move(host);
    return c;
}

void startGame(const GameHooks& hooks, int w, int h) {
    if (hooks.libraryLoad) hooks.libraryLoad();
    if (hooks.rendererInit) hooks.rendererInit(w, h);
}

std::unique_ptr<AutoplayDriver> makeAutoplay(const Options& o) {
    if (!o.autoplay) return nullptr;
    AutoplayFactory f = registeredAutoplay();
    if (!f) {
        cw::log("Autoplay: this build has no automatic player; running normally");
        return nullptr;
    }
    return f(o);
}

} // namespace

void ScriptPlayer::runDue(double now) {
    cw::Director& d = *cw::Director::instance();
    if (pendingUp_) {
        d.touchEnded({upX_, upY_});
        pendingUp_ = false;
    }
    while (next_ < events_.size() && events_[next_].time <= now + kTimeSlack && !quit_) {
        const ScriptEvent& e = events_[next_++];
        using K = ScriptEvent::Kind;
        switch (e.kind) {
        case K::Tap:
            d.touchBegan({e.x, e.y});
            pendingUp_ = true;
            upX_ = e.x;
            upY_ = e.y;
            // The finger lifts in the next frame; a later event of this frame comes after the lift.
            return;
        case K::Down:
            d.touchBegan({e.x, e.y});
            break;
        case K::Move:
            d.touchMoved({e.x, e.y});
            break;
        case K::Up:
            d.touchEnded({e.x, e.y});
            break;
        case K::Back:
            d.keyBack();
            break;
        case K::Background:
            if (hooks_.didEnterBackground) hooks_.didEnterBackground();
            break;
        case K::Foreground:
            if (hooks_.willEnterForeground) hooks_.willEnterForeground();
            break;
        case K::Host:
            if (hooks_.hostCallback) hooks_.hostCallback(e.name, e.arg);
            break;
        case K::Screenshot:
            if (!takeScreenshot(d, e.file)) failed_ = true;
            break;
        case K::Dump:
            if (!writeDump(d, hooks_, e.file)) failed_ = true;
            break;
        case K::Quit:
            quit_ = true;
            break;
        }
    }
}

int runHeadless(const Options& o, const std::vector<ScriptEvent>& script, const GameHooks& hooks) {
    cw::DirectorConfig config = baseConfig(o);
    config.headless = true;
    config.audio = cw::createHeadlessAudioBackend();
    cw::Director* d = cw::Director::create(std::move(config));
    d->setFrameSize({1024, 768});
    startGame(hooks, 1024, 768);

    auto autoplay = makeAutoplay(o);
    ScriptPlayer player(script, hooks);
    // Ends at quit, at --seconds, one second after the last event, or when the player is done.
    double end = script.empty() ? 1.0 : player.lastEventTime() + 1.0;
    // The self-playing mode alone has a bound too, so that a day it cannot finish still ends the run.
    const bool autoplayBounded = autoplay && script.empty() && !o.seconds;
    if (autoplayBounded) end = kAutoplaySecondsPerDay * o.days.value_or(1);
    // Without a script, --seconds alone says how long the run is.
    if (o.seconds) end = script.empty() ? *o.seconds : std::min(end, *o.seconds);
    while (true) {
        player.runDue(d->time());
        if (player.quitRequested()) break;
        if (d->time() + kTimeSlack >= end) break;
        if (autoplay) {
            if (autoplay->finished()) break;
            autoplay->frame(*d);
        }
        d->stepFrame();
    }
    int code = player.exitCode();
    if (autoplayBounded && !autoplay->finished()) {
        std::cerr << "cartwhistle: the automatic player did not finish its " << o.days.value_or(1)
                  << " day(s) within " << end << " s of game time; the day is not finished\n";
        code = kExitDayNotFinished;
    }
    autoplay.reset();
    if (hooks.shutdown) hooks.shutdown();
    cw::Director::destroy();
    return code;
}

namespace {

// Full screen at the desktop's own size, and back. The window first covers the whole display itself
// (borderless, at the display's origin and size), then asks the window manager for its full-screen
// state: with a window manager that is the usual full screen; without one (a kiosk, a bare X server)
// the window still fills the screen, where a window manager's state alone would change nothing.
struct FullscreenToggle {
    bool on = false;
    SDL_Rect windowed{};

    void toggle(SDL_Window* window) {
        if (on) {
            SDL_SetWindowFullscreen(window, 0);
            SDL_SetWindowBordered(window, SDL_TRUE);
            SDL_SetWindowSize(window, windowed.w, windowed.h);
            SDL_SetWindowPosition(window, windowed.x, windowed.y);
            on = false;
            return;
        }
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.w, &windowed.h);
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(display, &screen) == 0) {
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowPosition(window, screen.x, screen.y);
            SDL_SetWindowSize(window, screen.w, screen.h);
        }
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            cw::logf("Window: no full-screen state from the window manager (%s)", SDL_GetError());
        on = true;
    }
};

// One window's game: handles the events of a frame, steps and draws it. The desktop calls frame() in
// a loop; the browser calls it from its animation-frame callback.
class WindowedRun {
  public:
    WindowedRun(const Options& o, const std::vector<ScriptEvent>& script, const GameHooks& hooks,
                SDL_Window* window, FullscreenToggle fullscreen, cw::Director* director)
        : o_(o), hooks_(hooks), window_(window), fullscreen_(fullscreen), d_(director),
          autoplay_(makeAutoplay(o)), player_(script, hooks), last_(SDL_GetPerformanceCounter()),
          freq_(double(SDL_GetPerformanceFrequency())) {}

    // False when the run is over (quit, --seconds reached, or the automatic player done).
    bool frame() {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (!handle(ev)) return false;
        player_.runDue(d_->time());
        if (player_.quitRequested()) return false;
        if (o_.seconds && d_->time() + kTimeSlack >= *o_.seconds) return false;
        if (autoplay_) {
            if (autoplay_->finished()) return false;
            autoplay_->frame(*d_);
        }
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = std::clamp(double(now - last_) / freq_, 0.0, 0.1);
        last_ = now;
        d_->mainLoopStep(float(dt));
        drew_ = d_->isAnimating();
        if (drew_) d_->drawFrame();
        return true;
    }
    // Whether the last frame drew (the desktop loop rests a little when it did not).
    bool drew() const { return drew_; }

    // Ends the game; returns the exit code.
    int finish() {
        int code = player_.exitCode();
        autoplay_.reset();
        if (hooks_.shutdown) hooks_.shutdown();
        cw::Director::destroy();
        SDL_DestroyWindow(window_);
        SDL_Quit();
        return code;
    }

  private:
    // A finger position (0..1 across the window) in design units, through the same fit as the mouse.
    cw::Vec2 fingerToDesign(float x, float y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        return d_->windowToDesign({x * float(ww), y * float(wh)});
    }

    void goBackground(bool on) {
        if (on == background_) return;
        background_ = on;
        if (on && hooks_.didEnterBackground) hooks_.didEnterBackground();
        if (!on && hooks_.willEnterForeground) hooks_.willEnterForeground();
    }

    // False on quit.
    bool handle(const SDL_Event& ev) {
        switch (ev.type) {
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN:
            if (ev.key.repeat) break;
            if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_BACKSPACE ||
                ev.key.keysym.sym == SDLK_AC_BACK)
                d_->keyBack();
            else if (ev.key.keysym.sym == SDLK_F11)
                fullscreen_.toggle(window_);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            d_->touchBegan(d_->windowToDesign({float(ev.button.x), float(ev.button.y)}));
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            d_->touchMoved(d_->windowToDesign({float(ev.motion.x), float(ev.motion.y)}));
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                break;
            mouseDown_ = false;
            d_->touchEnded(d_->windowToDesign({float(ev.button.x), float(ev.button.y)}));
            break;
        case SDL_FINGERDOWN:
            if (fingerDown_) break; // one finger is the finger; others are ignored
            fingerDown_ = true;
            finger_ = ev.tfinger.fingerId;
            d_->touchBegan(fingerToDesign(ev.tfinger.x, ev.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (fingerDown_ && ev.tfinger.fingerId == finger_)
                d_->touchMoved(fingerToDesign(ev.tfinger.x, ev.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (fingerDown_ && ev.tfinger.fingerId == finger_) {
                fingerDown_ = false;
                d_->touchEnded(fingerToDesign(ev.tfinger.x, ev.tfinger.y));
            }
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                d_->setFrameSize({float(ev.window.data1), float(ev.window.data2)});
                break;
            // The game pauses only when it cannot be seen: a window merely without focus (a parent
            // clicking elsewhere on the desktop) goes on playing.
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                goBackground(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
                goBackground(false);
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
        return true;
    }

    const Options& o_;
    const GameHooks& hooks_;
    SDL_Window* window_;
    FullscreenToggle fullscreen_;
    cw::Director* d_;
    std::unique_ptr<AutoplayDriver> autoplay_;
    ScriptPlayer player_;
    Uint64 last_;
    const double freq_;
    bool background_ = false, mouseDown_ = false, fingerDown_ = false, drew_ = false;
    SDL_FingerID finger_ = 0;
};

} // namespace

int runWindowed(const Options& o, const std::vector<ScriptEvent>& script, const GameHooks& hooks) {
#ifndef __EMSCRIPTEN__
    const bool driverForced = std::getenv("SDL_VIDEODRIVER") != nullptr;
    const bool haveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!driverForced && !haveDisplay) {
        std::cerr << "cartwhistle: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                     "run with --headless to play without a window\n";
        return 1;
    }
#else
    const bool driverForced = true; // the browser's canvas is always there
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "cartwhistle: cannot open a window (" << SDL_GetError()
                  << "); run with --headless to play without a window\n";
        return 1;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverForced && driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
        std::cerr << "cartwhistle: no display found (SDL chose the " << driver
                  << " video driver); run with --headless to play without a window\n";
        SDL_Quit();
        return 1;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window = SDL_CreateWindow("Cartwhistle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          o.windowWidth, o.windowHeight, flags);
    FullscreenToggle fullscreen;
    if (window && o.fullscreen) fullscreen.toggle(window);
    if (!window) {
        std::cerr << "cartwhistle: cannot open a window (" << SDL_GetError()
                  << "); run with --headless to play without a window\n";
        SDL_Quit();
        return 1;
    }
    auto renderer = cw::SdlRenderer::createForWindow(window, true);
    if (!renderer) {
        std::cerr << "cartwhistle: cannot draw in the window (" << SDL_GetError() << ")\n";
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    cw::log(std::string("Renderer: ") + renderer->driverName());

    cw::DirectorConfig config = baseConfig(o);
    config.headless = false;
    config.renderer = std::move(renderer);
    config.audio = cw::createMixerAudioBackend();
    cw::Director* d = cw::Director::create(std::move(config));
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    d->setFrameSize({float(ww), float(wh)});
    startGame(hooks, ww, wh);

    auto run = std::make_shared<WindowedRun>(o, script, hooks, window, fullscreen, d);
#ifdef __EMSCRIPTEN__
    // The browser owns the loop: frames come from its animation-frame callback; this does not return.
    runBrowserLoop([run] { return run->frame(); }, [run] { return run->finish(); }, hooks);
#endif
    while (run->frame())
        if (!run->drew()) SDL_Delay(16);
    return run->finish();
}

} // namespace cwapp
