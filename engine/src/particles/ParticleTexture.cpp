/*
 * Turns the picture bytes stored in an emitter definition into a texture. Data passes through
 * base64 decoding if still needed, at most one round of decompression, a signature test and a size
 * test, and only then reaches the image decoder. Each stage works on the previous stage's output,
 * and the first failure ends the run with null and a message in error. The side limit is tested
 * again on the finished texture, which covers formats whose size could not be read beforehand.
 */
#include "ParticleTexture.h"

#include "render/PictureHeader.h"

#include "../plist/Base64.h"

#include <zlib.h>

#include <cstring>

namespace cw {

namespace {

constexpr size_t kMaxCompressed = 16u * 1024 * 1024;
constexpr size_t kMaxInflated = 64u * 1024 * 1024;
constexpr uint32_t kMaxSide = 4096; // an emitter's picture is a small sprite

// Appends the decompressed stream to out in chunks of up to 64 KiB. Each exit after a successful
// start must call inflateEnd(), which frees the state zlib allocated.
bool inflateBounded(const std::string& in, std::string& out, std::string& error) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK) { // 15 + 32: gzip or zlib header, detected
        error = "cannot start inflating";
        return false;
    }
    // zlib declares its input pointer as non-const, hence the cast.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    char buf[65536];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            error = std::string("inflate failed: ") + (z.msg ? z.msg : "corrupt data");
            inflateEnd(&z);
            return false;
        }
        out.append(buf, sizeof buf - z.avail_out);
        // Tested after each chunk, so a small input that expands enormously is stopped at most one
        // buffer past the limit.
        if (out.size() > kMaxInflated) {
            error = "inflated picture larger than 64 MiB";
            inflateEnd(&z);
            return false;
        }
        // Input is used up, yet zlib left room in the buffer and saw no end marker, so nothing
        // more can come. With a full buffer the loop must go round again, since output may still
        // be pending.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            error = "compressed data truncated";
            inflateEnd(&z);
            return false;
        }
    }
    inflateEnd(&z);
    return true;
}

bool startsWith(const std::string& s, const char* sig, size_t n) {
    // The length is passed in because the TIFF signatures contain a zero byte, where a string
    // comparison would stop.
    return s.size() >= n && std::memcmp(s.data(), sig, n) == 0;
}

// The caller must make sure that four bytes exist from at onwards. Bytes 00 00 01 00 give 256.
uint32_t be32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
           uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

} // namespace

RefPtr<Texture> decodeEmbeddedTexture(const std::string& data, bool alreadyDecoded, const std::string& name,
                                      std::string& error) {
    std::string bytes;
    if (alreadyDecoded) {
        bytes = data;
    } else {
        auto decoded = decodeBase64(data, kMaxCompressed);
        if (!decoded) {
            error = "textureImageData is not valid base64 (or too large)";
            return nullptr;
        }
        bytes = std::move(*decoded);
    }
    const bool gzip = startsWith(bytes, "\x1f\x8b", 2);
    // A zlib header is recognised by its first byte and by the first two bytes, read as one
    // number, being divisible by 31: 78 9C is 30876, or 31 * 996.
    const bool zlib = bytes.size() >= 2 && uint8_t(bytes[0]) == 0x78 &&
                      (uint8_t(bytes[0]) * 256 + uint8_t(bytes[1])) % 31 == 0;
    if (gzip || zlib) {
        std::string inflated;
        if (!inflateBounded(bytes, inflated, error)) return nullptr;
        bytes = std::move(inflated);
    }
    const bool png = startsWith(bytes, "\x89PNG\r\n\x1a\n", 8);
    const bool jpeg = startsWith(bytes, "\xff\xd8\xff", 3);
    const bool tiff = startsWith(bytes, "II*\0", 4) || startsWith(bytes, "MM\0*", 4);
    if (!png && !jpeg && !tiff) {
        error = "embedded picture is neither PNG, JPEG nor TIFF";
        return nullptr;
    }
    if (png) {
        // Refuse absurd dimensions before the decoder allocates for them.
        if (bytes.size() < 24) {
            error = "embedded PNG truncated";
            return nullptr;
        }
        // In a PNG the width follows the 8-byte signature and the length and type of the first
        // chunk, 4 bytes each, so it sits at 16 and the height at 20.
        uint32_t w = be32(bytes, 16), h = be32(bytes, 20);
        if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
            error = "embedded PNG is " + std::to_string(w) + "x" + std::to_string(h) + ", out of range";
            return nullptr;
        }
    }
    // Any size a header declares (PNG or JPEG) is checked before the decoder allocates for it.
    if (auto declared = readPictureSize(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
        // The signed values are tested for zero or less before the casts, which would turn
        // negatives into huge numbers.
        if (declared->width <= 0 || declared->height <= 0 || uint32_t(declared->width) > kMaxSide ||
            uint32_t(declared->height) > kMaxSide) {
            error = "embedded picture declares " + std::to_string(declared->width) + "x" +
                    std::to_string(declared->height) + ", out of range";
            return nullptr;
        }
    }
    RefPtr<Texture> t = Texture::loadMemory(bytes.data(), bytes.size(), name);
    if (!t) {
        error = "embedded picture cannot be decoded";
        return nullptr;
    }
    if (uint32_t(t->width()) > kMaxSide || uint32_t(t->height()) > kMaxSide) {
        error = "embedded picture too large";
        return nullptr;
    }
    return t;
}

} // namespace cw
