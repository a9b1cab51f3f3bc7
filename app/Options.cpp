/*
 * Turns the argument list and a few environment variables into an Options value or an error text,
 * without printing or exiting. parseOptions walks the arguments once, stops at the first error,
 * then fills a resource folder, save folder or language that is still empty from the environment
 * or fixed fallbacks. Callers must look at the error before using the options, because these
 * defaults are filled in even after a failure. When an option is repeated, the later value
 * replaces the earlier one.
 */
#include "Options.h"
#include "cw/base/Chars.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace cwapp {

namespace {

// getenv returns null for an unset variable, which must not reach std::string. Unset and empty
// both come out as empty text, and parseOptions treats them alike.
std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The numbers must fill the text on both sides of the first x: 1024x768 passes, 1024x768x2 stops
// at the second x and fails, and x768 fails on its empty left side. w and h may already have
// changed when the result is false.
bool parseWindow(const std::string& s, int& w, int& h) {
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    auto a = std::from_chars(s.data(), s.data() + x, w);
    auto b = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
    return a.ec == std::errc() && a.ptr == s.data() + x && b.ec == std::errc() &&
           b.ptr == s.data() + s.size() && w >= 64 && h >= 48 && w <= 16384 && h <= 16384;
}

// The whole text must be consumed, so 12abc is refused. Callers parse into a local and copy it
// only on success, which leaves the option unset otherwise.
template <class T> bool parseNumber(const std::string& s, T& out) {
    auto r = cw::fromChars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

} // namespace

Environment Environment::fromProcess() {
    // The order must match the five strings declared in Environment; a swap would still compile.
    return {envOr("XDG_DATA_HOME"), envOr("HOME"), envOr("LC_ALL"), envOr("LC_MESSAGES"), envOr("LANG")};
}

std::string languageFromLocale(const std::string& locale) {
    // isalpha and tolower are undefined for negative values other than EOF, hence the casts to
    // unsigned char.
    if (locale.size() < 2 || !std::isalpha((unsigned char)locale[0]) ||
        !std::isalpha((unsigned char)locale[1]))
        return "";
    if (locale.size() > 2 && std::isalpha((unsigned char)locale[2])) return ""; // "POSIX", "eng" ...
    std::string code{char(std::tolower((unsigned char)locale[0])),
                     char(std::tolower((unsigned char)locale[1]))};
    return code;
}

std::string usageText() {
    // The defaults named in this text are set elsewhere, the window size in Options and the save
    // folder and language in parseOptions, so they must be changed together.
    return "Usage: cartwhistle [options]\n"
           "A panda family goes shopping: a supermarket game for children.\n"
           "\n"
           "  --help               show this help and exit\n"
           "  --version            show the version and exit\n"
           "  --resources DIR      resource folder (default: the art pack of the build)\n"
           "  --save-dir DIR       where settings are saved (default: $XDG_DATA_HOME/cartwhistle\n"
           "                       or ~/.local/share/cartwhistle)\n"
           "  --language CODE      two-letter device language (default: from LC_ALL/LC_MESSAGES/LANG, else "
           "en)\n"
           "  --window WxH         window size in pixels (default 1024x768)\n"
           "  --fullscreen         start full screen (F11 toggles)\n"
           "  --seed N             seed the random source (reproducible runs)\n"
           "  --headless           run without a window or sound device, frames of exactly 1/60 s\n"
           "  --script FILE        play the events of FILE (one per line: T tap X Y, T back, T dump FILE "
           "...)\n"
           "  --seconds T          stop after T seconds of game time\n"
           "  --autoplay           let the automatic player play\n"
           "  --days N             number of days the automatic player plays\n"
           "\n"
           "In a window the mouse is the finger; Escape or Backspace is the back key.\n";
}

ParseResult parseOptions(const std::vector<std::string>& args, const Environment& env) {
    ParseResult r;
    Options& o = r.options;
    // Moves i onto the value it takes, so the loop does not read that value as an option; from
    // then on the option's name is at i - 1.
    auto value = [&](size_t& i, std::string& out) {
        if (i + 1 >= args.size()) {
            r.error = "option " + args[i] + " needs a value";
            return false;
        }
        out = args[++i];
        // An empty folder or file name would silently mean the default (or nothing).
        if (out.empty() &&
            (args[i - 1] == "--resources" || args[i - 1] == "--save-dir" || args[i - 1] == "--script")) {
            r.error = "option " + args[i - 1] + " needs a name, not an empty text";
            return false;
        }
        return true;
    };
    for (size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--resources") {
            if (value(i, v)) o.resources = v;
        } else if (a == "--save-dir") {
            if (value(i, v)) o.saveDir = v;
        } else if (a == "--language") {
            if (value(i, v)) {
                o.language = languageFromLocale(v);
                // The length test refuses longer locale names: de_DE would yield de but is still
                // an error, while DE is accepted as de.
                if (o.language.empty() || v.size() != 2)
                    r.error = "--language wants a two-letter code, not \"" + v + "\"";
            }
        } else if (a == "--window") {
            // When the value is missing, parseWindow is skipped, so the message set by value is
            // kept.
            if (value(i, v) && !parseWindow(v, o.windowWidth, o.windowHeight))
                r.error = "--window wants WIDTHxHEIGHT (e.g. 1024x768), not \"" + v + "\"";
        } else if (a == "--seed") {
            uint64_t s = 0;
            if (value(i, v)) {
                // seed is an optional, so --seed 0 counts as a given seed and differs from leaving
                // the option out.
                if (parseNumber(v, s))
                    o.seed = s;
                else
                    r.error = "--seed wants a whole number, not \"" + v + "\"";
            }
        } else if (a == "--script") {
            if (value(i, v)) o.script = v;
        } else if (a == "--seconds") {
            double t = 0;
            if (value(i, v)) {
                // NaN fails the first comparison and infinity the second, so neither becomes a run
                // length; 0 is accepted.
                if (parseNumber(v, t) && t >= 0 && t < 1e7)
                    o.seconds = t;
                else
                    r.error = "--seconds wants a number of seconds, not \"" + v + "\"";
            }
        } else if (a == "--days") {
            int d = 0;
            if (value(i, v)) {
                // Zero and negative counts are refused, so days is either unset or at least 1.
                if (parseNumber(v, d) && d > 0)
                    o.days = d;
                else
                    r.error = "--days wants a positive whole number, not \"" + v + "\"";
            }
        } else {
            r.error = "unknown option \"" + a + "\" (see --help)";
        }
    }
    if (o.resources.empty()) o.resources = CW_DEFAULT_RESOURCES;
    if (o.saveDir.empty()) {
        if (!env.xdgDataHome.empty())
            o.saveDir = env.xdgDataHome + "/cartwhistle";
        else if (!env.home.empty())
            o.saveDir = env.home + "/.local/share/cartwhistle";
        else
            o.saveDir = "./cartwhistle-save";
    }
    if (o.language.empty()) {
        for (const std::string* loc : {&env.lcAll, &env.lcMessages, &env.lang}) {
            if (loc->empty()) continue;
            // A locale that is set but unusable ends the search too: LC_ALL=C with
            // LANG=de_DE.UTF-8 gives en, not de.
            o.language = languageFromLocale(*loc);
            break; // the first one set decides, as for message catalogues
        }
        if (o.language.empty()) o.language = "en";
    }
    return r;
}

} // namespace cwapp
