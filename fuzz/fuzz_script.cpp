// The script reader on arbitrary text: it returns events or an error, never crashes or hangs, and
// what it returns keeps its promises (time order, times below the cap, finite coordinates).
#include "Script.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    cwapp::ScriptParse p = cwapp::parseScript(text);
    if (!p.error.empty() && !p.events.empty()) __builtin_trap();
    if (p.events.size() > cwapp::kMaxScriptEvents) __builtin_trap();
    for (size_t i = 0; i < p.events.size(); ++i) {
        const cwapp::ScriptEvent& e = p.events[i];
        if (!(e.time >= 0 && e.time < cwapp::kMaxScriptSeconds)) __builtin_trap();
        if (!std::isfinite(e.x) || !std::isfinite(e.y)) __builtin_trap();
        if (i > 0 && p.events[i - 1].time > e.time) __builtin_trap();
        if (e.line < 1) __builtin_trap();
    }
    return 0;
}
