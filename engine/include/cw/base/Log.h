#pragma once
// The engine's log: one line per message, kept in a ring of the last lines (for dumps and tests) and
// written to stderr unless quiet. Free-form text; printf-style formatting through logf.

#include <string>
#include <vector>

namespace cw {

void log(const std::string& line);
void logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The last `max` lines, oldest first.
std::vector<std::string> recentLog(size_t max = 200);
// All lines since start (or since clearLog), for tests that look for a message.
const std::vector<std::string>& allLog();
void clearLog();
// A caller's misuse of the engine (a null child, an action on nothing, a track out of range...): logged
// like logf and also kept apart, so that the game's tests fail on it. The engine goes on as documented.
void logMisuse(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Misuse lines since start (or since clearLog).
std::vector<std::string> misuseLog();
// When quiet, lines are kept but not printed (headless tests).
void setLogQuiet(bool quiet);

} // namespace cw
