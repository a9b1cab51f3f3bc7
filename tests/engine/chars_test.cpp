// Reading floating-point numbers through strtod (the browser build's way) agrees with from_chars:
// what is accepted, how much is read, and what is refused.
#include "cw/base/Chars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

namespace {

// One input and its expected reading, shared by two tests. For refused rows only `ok` counts;
// `used` and `value` are not compared.
struct Case {
    const char* text;
    bool ok;      // a number was read
    size_t used;  // characters read
    double value; // when ok
};

// Several rows are texts that plain strtod reads differently: it skips leading space, takes a plus
// sign and reads hexadecimal. Here "0x1p3" must stop after the "0" with value 0, and "1e" must
// give 1 and leave the unfinished exponent unread.
const Case kCases[] = {
    {"0", true, 1, 0.0},
    {"1.5", true, 3, 1.5},
    {"-2.25", true, 5, -2.25},
    {"1e3", true, 3, 1000.0},
    {"3.5kg", true, 3, 3.5},
    {".5", true, 2, 0.5},
    {"5.", true, 2, 5.0},
    {"0x1p3", true, 1, 0.0},
    {"-0x10", true, 2, -0.0},
    {"inf", true, 3, INFINITY},
    {"-infinity", true, 9, -INFINITY},
    {"1e", true, 1, 1.0},
    {"", false, 0, 0},
    {"+1", false, 0, 0},
    {" 1", false, 0, 0},
    {"abc", false, 0, 0},
    {"-", false, 0, 0},
    {".", false, 0, 0},
};

TEST(Chars, StrtodReadingMatchesTheTable) {
    for (const Case& c : kCases) {
        const std::string s = c.text;
        // No row has the value -7, so finding it afterwards proves that nothing was written.
        double v = -7.0;
        auto r = cw::fromCharsViaStrtod(s.data(), s.data() + s.size(), v);
        EXPECT_EQ(r.ec == std::errc(), c.ok) << '"' << s << '"';
        if (c.ok) {
            EXPECT_EQ(size_t(r.ptr - s.data()), c.used) << '"' << s << '"';
            EXPECT_EQ(v, c.value) << '"' << s << '"';
            // -0.0 == 0.0 is true, so only the sign bit can tell that "-0x10" was read as minus
            // zero.
            EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << '"' << s << '"';
        } else {
            EXPECT_EQ(r.ptr, s.data()) << '"' << s << '"';
            EXPECT_EQ(v, -7.0) << "a refused text leaves the value alone: \"" << s << '"';
        }
    }
}

TEST(Chars, StrtodReadingAgreesWithFromChars) {
    for (const Case& c : kCases) {
        const std::string s = c.text;
        // Both start from the same value, so the final comparison also holds for refused texts,
        // where neither may write.
        double a = -7.0, b = -7.0;
        auto ra = cw::fromCharsViaStrtod(s.data(), s.data() + s.size(), a);
        auto rb = std::from_chars(s.data(), s.data() + s.size(), b);
        EXPECT_EQ(ra.ec, rb.ec) << '"' << s << '"';
        EXPECT_EQ(ra.ptr, rb.ptr) << '"' << s << '"';
        EXPECT_EQ(a, b) << '"' << s << '"';
    }
}

// Unlike a refused text, an overflowing number is consumed: 1e999 is beyond the largest double
// (about 1.8e308), so the end pointer passes all five characters although the value stays 4.
TEST(Chars, OutOfRangeIsReportedAndLeavesTheValue) {
    const std::string s = "1e999";
    double v = 4.0;
    auto r = cw::fromCharsViaStrtod(s.data(), s.data() + s.size(), v);
    EXPECT_EQ(r.ec, std::errc::result_out_of_range);
    EXPECT_EQ(r.ptr, s.data() + s.size());
    EXPECT_EQ(v, 4.0);
}

} // namespace
