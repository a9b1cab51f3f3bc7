#pragma once
// Standard base64 (A-Z a-z 0-9 + /, "=" padding optional); whitespace anywhere is skipped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cw {

// Decoded bytes, or nullopt on a character outside the alphabet or when more than `maxBytes` would come out.
std::optional<std::string> decodeBase64(std::string_view text, size_t maxBytes);

} // namespace cw
