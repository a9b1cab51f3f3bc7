#pragma once
// The browser's side of the windowed run: the page owns the main loop, so a frame is run from its
// animation-frame callback instead of a loop of our own. Only the browser build has it.

#include "GameHooks.h"

#include <functional>

namespace cwapp {

#ifdef __EMSCRIPTEN__
// Calls `frame` once per animation frame until it returns false, then calls `finish` and tells the
// page the exit code (Module.cwFinished). `hooks` serve the page's state dump. Does not return.
[[noreturn]] void runBrowserLoop(std::function<bool()> frame, std::function<int()> finish,
                                 const GameHooks& hooks);
#endif

} // namespace cwapp
