/*
 * Tells PNG from JPEG by the leading bytes and returns the size the header declares, without
 * decoding pixels. A PNG is answered from its first 24 bytes. A JPEG goes to one segment walker
 * that fetches bytes through a callback, a bounded copy for memory or a seek and read for files. A
 * callback that returns false ends the walk with an empty result.
 */
#include "PictureHeader.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace cw {

namespace {

// Widened before shifting: a first byte of 0x80 or more would overflow a signed int at << 24.
uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
int be16(const uint8_t* p) {
    return p[0] << 8 | p[1];
}

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Start-of-frame markers carry the size; C4 (Huffman tables), C8 and CC (arithmetic coding
// conditioning) share the range but do not.
bool isStartOfFrame(uint8_t m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Walks JPEG segments through `read(offset, bytes, out)` until the frame header.
template <typename Read> std::optional<PictureSize> jpegSize(Read read) {
    uint8_t b[9];
    size_t at = 2;
    // Fill bytes use up turns too, so the walk stays bounded whatever the input holds.
    for (int segments = 0; segments < 4096; ++segments) {
        if (!read(at, 4, b)) return std::nullopt;
        if (b[0] != 0xFF) return std::nullopt;
        if (b[1] == 0xFF) { // fill byte
            ++at;
            continue;
        }
        const uint8_t marker = b[1];
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt; // no frame before the data
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // puts the next marker at 2 + 2 + 16 = 20.
        const int length = be16(b + 2);
        if (length < 2) return std::nullopt;
        if (isStartOfFrame(marker)) {
            if (!read(at, 9, b)) return std::nullopt;
            // The frame header stores height (bytes 5 and 6) before width (bytes 7 and 8).
            return PictureSize{be16(b + 7), be16(b + 5)};
        }
        at += 2 + size_t(length);
    }
    return std::nullopt;
}

} // namespace

std::optional<PictureSize> readPictureSize(const uint8_t* data, size_t size) {
    if (!data) return std::nullopt;
    if (size >= 24 && std::memcmp(data, kPngSignature, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        const uint32_t w = be32(data + 16), h = be32(data + 20);
        // PNG allows up to 2^31 - 1; anything past int is absurd anyway.
        return PictureSize{int(std::min<uint32_t>(w, INT32_MAX)), int(std::min<uint32_t>(h, INT32_MAX))};
    }
    if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8) {
        return jpegSize([&](size_t at, size_t n, uint8_t* out) {
            if (at + n > size) return false;
            std::memcpy(out, data + at, n);
            return true;
        });
    }
    return std::nullopt;
}

std::optional<PictureSize> readPictureSizeOfFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    uint8_t head[24];
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::optional<PictureSize> out;
    if (n >= 4 && head[0] == 0xFF && head[1] == 0xD8) {
        // The frame header may lie well past the bytes in head, so each read seeks to its absolute
        // offset.
        out = jpegSize([&](size_t at, size_t len, uint8_t* dst) {
            return std::fseek(f, long(at), SEEK_SET) == 0 && std::fread(dst, 1, len, f) == len;
        });
    } else {
        // Passing n keeps a short file from having unread bytes of head examined.
        out = readPictureSize(head, n);
    }
    std::fclose(f);
    return out;
}

} // namespace cw
