#pragma once
// Reading a floating-point number from characters exactly as std::from_chars does (no leading blanks
// or '+', no hex prefix, "C" locale), also where the standard library has only the integer forms
// (the browser build's).

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace cw {

template <class T>
requires std::is_integral_v<T> std::from_chars_result fromChars(const char* first, const char* last,
                                                                T& value) {
    return std::from_chars(first, last, value);
}

// The same reading through strtod: what fromChars uses where the library lacks the floating-point
// from_chars. Kept visible so that it is tested against from_chars on the machines that have both.
inline std::from_chars_result fromCharsViaStrtod(const char* first, const char* last, double& value) {
    if (first == last || std::isspace((unsigned char)*first) || *first == '+')
        return {first, std::errc::invalid_argument};
    std::string text(first, last);
    // from_chars reads "0x1p3" as 0 followed by other characters; strtod would read it as hex.
    const size_t sign = text[0] == '-' ? 1 : 0;
    if (text.size() >= sign + 2 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X'))
        text.resize(sign + 1);
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
    value = v;
    return {ptr, std::errc()};
}

inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    return std::from_chars(first, last, value);
#else
    return fromCharsViaStrtod(first, last, value);
#endif
}

} // namespace cw
