/*
 * Decodes base64 by collecting six bits per character and emitting a byte whenever eight are
 * ready, failing on a foreign character, data after padding or output beyond the limit.
 */
#include "Base64.h"

namespace cw {

std::optional<std::string> decodeBase64(std::string_view text, size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size() / 4 * 3 + 3, maxBytes));
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '+')
            v = 62;
        else if (ch == '/')
            v = 63;
        else if (ch == '=') {
            padding = true;
            continue;
        } else if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r')
            continue;
        else
            return std::nullopt;
        if (padding) return std::nullopt; // data after the padding
        // For "TW" the values 19 and 22 make 1238 in 12 bits; the top eight give 77, "M", and four
        // bits wait for the next character.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            if (out.size() >= maxBytes) return std::nullopt;
            out.push_back(char((acc >> bits) & 0xff));
        }
    }
    // Leftover bits that do not fill a byte are dropped.
    return out;
}

} // namespace cw
