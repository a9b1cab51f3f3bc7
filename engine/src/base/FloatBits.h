#pragma once
// The bit pattern of a float, for comparisons and keys that must tell -0 from 0 and see every last
// bit. (std::bit_cast is missing from the browser build's standard library.)

#include <cstdint>
#include <cstring>

namespace cw {

inline uint32_t floatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

} // namespace cw
