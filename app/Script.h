#pragma once
// Event scripts: one event a line, "T kind args", T in seconds of game time from the start.
//   T tap X Y | T down X Y | T move X Y | T up X Y     (design units, origin bottom-left, y up)
//   T back | T background | T foreground
//   T host NAME [ARG]                                    (a callback from the host into the game)
//   T screenshot FILE | T dump FILE | T quit
// "#" starts a comment. An event runs in the first frame whose game time is at or after T.

#include <string>
#include <vector>

namespace cwapp {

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

} // namespace cwapp
