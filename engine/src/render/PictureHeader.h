#pragma once
// A picture's size read from its file header (PNG's IHDR chunk, JPEG's start-of-frame marker), so that
// a picture can be laid out before (or without) its pixels are decoded, and a file declaring an absurd
// size is refused before any decoder allocates for it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace cw {

struct PictureSize {
    int width = 0, height = 0;
};

// The size a PNG or JPEG declares; empty for other formats or a header cut short.
std::optional<PictureSize> readPictureSize(const uint8_t* data, size_t size);
// The same for a file, reading only its header.
std::optional<PictureSize> readPictureSizeOfFile(const std::string& path);

} // namespace cw
