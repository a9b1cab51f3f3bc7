// The option parser on arbitrary argument lists (the input split at NUL bytes): it accepts or names an
// error, never crashes, and accepted options are usable (folders named, a two-letter language, sizes
// and times in range).
#include "Options.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size && args.size() <= 64; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += char(data[i]);
    }
    if (!args.empty() && args.back().empty()) args.pop_back();
    // The environment too comes from the input when it starts with "ENV": XDG, HOME, LC_ALL, LANG.
    cwapp::Environment env{"/xdg", "/home/kid", "", "", "de_DE.UTF-8"};
    if (args.size() >= 5 && args[0] == "ENV") {
        env = {args[1], args[2], args[3], "", args[4]};
        args.erase(args.begin(), args.begin() + 5);
    }
    cwapp::ParseResult r = cwapp::parseOptions(args, env);
    if (!r.error.empty()) return 0;
    const cwapp::Options& o = r.options;
    if (o.saveDir.empty() || o.resources.empty()) __builtin_trap();
    if (o.language.size() != 2 || !std::islower((unsigned char)o.language[0]) ||
        !std::islower((unsigned char)o.language[1]))
        __builtin_trap();
    if (o.windowWidth < 64 || o.windowHeight < 48 || o.windowWidth > 16384 || o.windowHeight > 16384)
        __builtin_trap();
    if (o.seconds && !(*o.seconds >= 0 && *o.seconds < 1e7)) __builtin_trap();
    if (o.days && *o.days <= 0) __builtin_trap();
    return 0;
}
