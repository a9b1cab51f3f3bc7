// The engine's log: every line is kept (for tests and dumps) and printed to stderr unless quiet.

#include "cw/base/Log.h"
#include "cw/base/Assert.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace cw {

namespace {

// The full history is bounded so that a long autoplay run cannot grow without limit; when it is full
// the oldest half is dropped (tests look only at recent lines).
constexpr size_t kMaxAllLines = 100000;
constexpr size_t kRingLines = 1000;
constexpr size_t kMaxMisuseLines = 1000;

// The three stores shed lines differently when full: ring loses its single oldest line, all loses
// its older half, and misuse turns new lines away and so keeps the first ones.
struct LogState {
    std::mutex mutex;
    std::deque<std::string> ring;
    std::vector<std::string> all;
    std::vector<std::string> misuse;
    bool quiet = false;
};

LogState& state() {
    static LogState s;
    return s;
}

} // namespace

void log(const std::string& line) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.ring.push_back(line);
    if (s.ring.size() > kRingLines) s.ring.pop_front();
    // At 100000 lines the first 50000 go in one erase and the append below leaves 50001, so the
    // vector is not shifted on every call.
    if (s.all.size() >= kMaxAllLines) s.all.erase(s.all.begin(), s.all.begin() + kMaxAllLines / 2);
    s.all.push_back(line);
    if (!s.quiet) std::fprintf(stderr, "%s\n", line.c_str());
}

namespace {

std::string vformat(const char* fmt, va_list args) {
    char small[512];
    va_list copy;
    // The first vsnprintf uses up args, so the second pass for long text needs its own copy; each
    // return path must end it.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    if (n < 0) {
        va_end(copy);
        return fmt;
    }
    // n leaves out the terminator: 511 characters still fit in small, while 512 take a 513-byte
    // string that is then cut back to 512.
    if (size_t(n) < sizeof small) {
        va_end(copy);
        return std::string(small, size_t(n));
    }
    std::string big(size_t(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, copy);
    va_end(copy);
    big.resize(size_t(n));
    return big;
}

} // namespace

void logf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = vformat(fmt, args);
    va_end(args);
    log(line);
}

void logMisuse(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = vformat(fmt, args);
    va_end(args);
    {
        LogState& s = state();
        std::lock_guard lock(s.mutex);
        if (s.misuse.size() < kMaxMisuseLines) s.misuse.push_back(line);
    }
    // log() locks the same non-recursive mutex, so the block above has to release it first or this
    // call would deadlock.
    log(line);
}

std::vector<std::string> misuseLog() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.misuse;
}

// Writes straight to stderr, so the message appears even in quiet mode and when the failing thread
// already holds the log mutex.
void assertFailed(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: engine invariant broken: %s (%s)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

std::vector<std::string> recentLog(size_t max) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Asking for 10 lines when the ring holds 3 gives those 3, oldest first.
    size_t n = std::min(max, s.ring.size());
    return std::vector<std::string>(s.ring.end() - std::ptrdiff_t(n), s.ring.end());
}

const std::vector<std::string>& allLog() {
    return state().all;
}

void clearLog() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.all.clear();
    s.ring.clear();
    s.misuse.clear();
}

void setLogQuiet(bool quiet) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

} // namespace cw
