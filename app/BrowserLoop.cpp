// The browser's main loop through emscripten's loop callback; the back key from the page (the
// browser's back gesture arrives as an SDL back key press, handled like Escape); and the state dump
// (the same JSON as a script's dump) for the page's tests.
#ifdef __EMSCRIPTEN__

#include "BrowserLoop.h"
#include "Dump.h"
#include "cw/director/Director.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace cwapp {

namespace {

const GameHooks* gHooks = nullptr;
bool gRunning = false;

struct BrowserLoop {
    std::function<bool()> frame;
    std::function<int()> finish;
};

void oneFrame(void* arg) {
    auto* loop = static_cast<BrowserLoop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    gRunning = false;
    int code = loop->finish();
    delete loop;
    EM_ASM(
        {
            if (Module.cwFinished) Module.cwFinished($0);
        },
        code);
}

} // namespace

void runBrowserLoop(std::function<bool()> frame, std::function<int()> finish, const GameHooks& hooks) {
    gHooks = &hooks;
    gRunning = true;
    auto* loop = new BrowserLoop{std::move(frame), std::move(finish)};
    // 0 frames per second: paced by the browser's animation frames.
    emscripten_set_main_loop_arg(oneFrame, loop, 0, 1);
    std::abort(); // not reached: the call above unwinds into the browser
}

} // namespace cwapp

extern "C" {

// The page's back gesture (history) as the back key.
EMSCRIPTEN_KEEPALIVE void cw_web_back() {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.state = SDL_PRESSED;
    ev.key.keysym.sym = SDLK_AC_BACK;
    ev.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&ev);
}

// The state dump as JSON text (empty once the game has ended); valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* cw_web_state() {
    static std::string text;
    text.clear();
    if (cwapp::gRunning && cw::Director::instance())
        text = cwapp::dumpState(*cw::Director::instance(), *cwapp::gHooks).dump();
    return text.c_str();
}
}

#endif
