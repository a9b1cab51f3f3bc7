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
// When quiet, lines are kept but not printed (headless tests).
void setLogQuiet(bool quiet);

} // namespace cw
