/*
 * Turns script text into a list of events sorted by time, or into an error text and no events.
 * readScript loads a file under a size cap and passes the text to parseScript, which drops
 * comments and blank lines, has parseLine fill one event from each remaining line, and sorts at
 * the end. Errors travel as strings, empty meaning success, and the first bad line ends the parse.
 */
#include "Script.h"
#include "cw/base/Chars.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cwapp {

namespace {

// The error text for an unknown callback in parseLine spells out these names again, so change both
// together.
const char* const kHostCallbacks[] = {"ScaleMyView", "isAdColonyAdAvailable", "AdColonyVideoShown",
                                      "saveShareCallback"};

// The whole word must be used up: "1.5x" stops at the x and fails. Infinities and NaN fail too, so
// callers can compare the result with plain range checks.
bool toNumber(const std::string& s, double& out) {
    auto r = cw::fromChars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Dropping "\r" matters because readScript opens files in binary mode, where CRLF lines keep it.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Parses one non-empty line; returns an error text or "".
std::string parseLine(const std::string& text, ScriptEvent& ev) {
    std::istringstream in(text);
    std::string timeWord, kind;
    in >> timeWord >> kind;
    if (!toNumber(timeWord, ev.time) || ev.time < 0) return "\"" + timeWord + "\" is not a time in seconds";
    if (ev.time >= kMaxScriptSeconds) return "\"" + timeWord + "\" is beyond the longest run (1e7 s)";
    if (kind.empty()) return "missing event after the time";
    std::vector<std::string> args;
    for (std::string w; in >> w;)
        args.push_back(w);

    using K = ScriptEvent::Kind;
    auto noArgs = [&](K k) -> std::string {
        ev.kind = k;
        return args.empty() ? "" : "\"" + kind + "\" takes no arguments";
    };
    if (kind == "tap" || kind == "down" || kind == "move" || kind == "up") {
        ev.kind = kind == "tap" ? K::Tap : kind == "down" ? K::Down : kind == "move" ? K::Move : K::Up;
        double x = 0, y = 0;
        if (args.size() != 2 || !toNumber(args[0], x) || !toNumber(args[1], y))
            return "\"" + kind + "\" wants two numbers X Y";
        // Beyond float range a coordinate would become an infinite touch.
        if (std::fabs(x) > FLT_MAX || std::fabs(y) > FLT_MAX)
            return "\"" + kind + "\" coordinates are out of range";
        ev.x = float(x);
        ev.y = float(y);
        return "";
    }
    if (kind == "back") return noArgs(K::Back);
    if (kind == "background") return noArgs(K::Background);
    if (kind == "foreground") return noArgs(K::Foreground);
    if (kind == "quit") return noArgs(K::Quit);
    if (kind == "host") {
        ev.kind = K::Host;
        // Arguments were split at whitespace, so ARG is a single word and a second one is refused.
        if (args.empty() || args.size() > 2) return "\"host\" wants NAME [ARG]";
        if (std::find(std::begin(kHostCallbacks), std::end(kHostCallbacks), args[0]) ==
            std::end(kHostCallbacks))
            return "unknown host callback \"" + args[0] +
                   "\" (ScaleMyView, isAdColonyAdAvailable, AdColonyVideoShown, saveShareCallback)";
        ev.name = args[0];
        if (args.size() == 2) ev.arg = args[1];
        return "";
    }
    if (kind == "screenshot" || kind == "dump") {
        ev.kind = kind == "dump" ? K::Dump : K::Screenshot;
        // The file name is the rest of the line, so it may hold spaces.
        size_t at = text.find(kind);
        // The time word has already passed as a number, so the first match is the event word
        // itself. In "2 dump my dump.txt" it is at 2, and the text from 6 on trims to "my
        // dump.txt".
        ev.file = trim(text.substr(at + kind.size()));
        if (ev.file.empty()) return "\"" + kind + "\" wants a FILE";
        return "";
    }
    return "unknown event \"" + kind + "\"";
}

} // namespace

ScriptParse parseScript(const std::string& text) {
    ScriptParse out;
    if (text.size() > kMaxScriptBytes) {
        out.error = "the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
        return out;
    }
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // The cut is made wherever "#" stands, so a file name or host argument cannot contain one.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty()) continue;
        ScriptEvent ev;
        ev.line = number;
        std::string err = parseLine(line, ev);
        if (!err.empty()) {
            out.events.clear();
            out.error = "line " + std::to_string(number) + ": " + err + ": " + line;
            return out;
        }
        // Tested before the push, so exactly kMaxScriptEvents events are accepted and the next one
        // is refused.
        if (out.events.size() == kMaxScriptEvents) {
            out.events.clear();
            out.error = "line " + std::to_string(number) + ": more than " + std::to_string(kMaxScriptEvents) +
                        " events";
            return out;
        }
        out.events.push_back(std::move(ev));
    }
    // ScriptPlayer takes the last element's time as the script's end, so the order matters beyond
    // playback.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return out;
}

ScriptParse readScript(const std::string& path) {
    ScriptParse out;
    std::error_code ec;
    // The error_code overload does not throw; a missing path gives false here and fails at the
    // open below.
    if (std::filesystem::is_directory(path, ec)) {
        out.error = "is a folder, not a script file";
        return out;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.error = "cannot be read";
        return out;
    }
    // Read in pieces up to one byte past the limit, so that an endless device file stops there.
    std::string text;
    char piece[65536];
    // A short last read sets the fail state but still reports its bytes through gcount, so the
    // tail is kept. After 128 full pieces the text is exactly 8 MiB; one more read is tried, and
    // any byte it brings makes parseScript refuse the text.
    while (text.size() <= kMaxScriptBytes && in.read(piece, sizeof piece).gcount() > 0)
        text.append(piece, size_t(in.gcount()));
    // Reaching the end also sets failbit, so only badbit tells a real read error apart.
    if (in.bad()) {
        out.error = "cannot be read";
        return out;
    }
    return parseScript(text);
}

} // namespace cwapp
