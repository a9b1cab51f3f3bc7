#pragma once
// CW_ASSERT(condition, message): an invariant of the engine's own state (not a caller's mistake, which
// is logged with logMisuse and survived). In debug builds a broken invariant prints the message with
// its place and aborts, so that tests and sanitizer runs stop at the fault; in release builds the
// check is compiled out.

namespace cw {
[[noreturn]] void assertFailed(const char* condition, const char* message, const char* file, int line);
}

#ifdef NDEBUG
#define CW_ASSERT(condition, message) ((void)0)
#else
#define CW_ASSERT(condition, message)                                                                        \
    ((condition) ? (void)0 : ::cw::assertFailed(#condition, message, __FILE__, __LINE__))
#endif
