#pragma once
// Event scripts: one event a line, "T kind args", T in seconds of game time from the start.
//   T tap X Y | T down X Y | T move X Y | T up X Y     (design units, origin bottom-left, y up)
//   T back | T background | T foreground
//   T host NAME [ARG]                                    (a callback from the host into the game)
//   T screenshot FILE | T dump FILE | T quit
// "#" starts a comment. An event runs in the first frame whose game time is at or after T.

#include <cstddef>
#include <string>
#include <vector>

namespace cwapp {

// Limits that keep a script from exhausting the machine: the file's size, the number of events, and
// the times (the same cap as --seconds). A script beyond them is refused with a clear error.
constexpr size_t kMaxScriptBytes = size_t(8) << 20;
constexpr size_t kMaxScriptEvents = 500000;
constexpr double kMaxScriptSeconds = 1e7;

struct ScriptEvent {
    enum class Kind { Tap, Down, Move, Up, Back, Background, Foreground, Host, Screenshot, Dump, Quit };
    double time = 0;
    Kind kind = Kind::Quit;
    float x = 0, y = 0;
    std::string name, arg; // host callback
    std::string file;      // screenshot, dump
    int line = 0;
};

struct ScriptParse {
    std::vector<ScriptEvent> events; // in time order (file order for equal times)
    std::string error;               // "line N: ..." on failure
};

ScriptParse parseScript(const std::string& text);
// Reads and parses the script file at `path`; a folder, an unreadable file or one larger than
// kMaxScriptBytes gives an error (the file is never read past that size).
ScriptParse readScript(const std::string& path);

} // namespace cwapp
