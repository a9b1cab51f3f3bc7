#include "SoundHeader.h"

#include "cw/base/Log.h"

#include <cstdio>
#include <cstring>

namespace cw::audio {

namespace {

// A sound file larger than this is not read just to learn its length.
constexpr size_t kMaxFileBytes = 64u << 20;

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[1] << 8 | p[0]);
}

// --- MP3 ---

struct Mp3Frame {
    int bytes = 0;   // whole frame, header included
    int samples = 0; // per channel
    int rate = 0;
    int channels = 0;
    int sideInfo = 0; // bytes of side information after the header (layer III)
};

std::optional<Mp3Frame> mp3Frame(const uint8_t* p, size_t left) {
    if (left < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
    const int version = (p[1] >> 3) & 3; // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layer = (p[1] >> 1) & 3;   // 1: III, 2: II, 3: I
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static const int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int layerNumber = 4 - layer; // 1, 2 or 3
    const int bitrate = kBitrates[mpeg1 ? 0 : 1][layerNumber - 1][bitrateIndex] * 1000;
    Mp3Frame f;
    f.rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = (p[2] >> 1) & 1;
    f.channels = (p[3] >> 6) == 3 ? 1 : 2;
    if (layerNumber == 1) {
        f.samples = 384;
        f.bytes = (12 * bitrate / f.rate + padding) * 4;
    } else if (layerNumber == 2 || mpeg1) {
        f.samples = 1152;
        f.bytes = 144 * bitrate / f.rate + padding;
    } else {
        f.samples = 576;
        f.bytes = 72 * bitrate / f.rate + padding;
    }
    if (layerNumber == 3) f.sideInfo = mpeg1 ? (f.channels == 1 ? 17 : 32) : (f.channels == 1 ? 9 : 17);
    if (f.bytes < 4) return std::nullopt;
    return f;
}

// The encoder's Xing/Info frame: the number of audio frames, and with a LAME-style tag the samples
// the encoder added in front and at the end, which decoders drop.
struct XingTag {
    int64_t frames = -1;
    int delay = 0, padding = 0;
};

std::optional<XingTag> xingTag(const uint8_t* frame, const Mp3Frame& f) {
    const size_t at = 4 + size_t(f.sideInfo);
    if (f.sideInfo == 0 || at + 8 > size_t(f.bytes)) return std::nullopt;
    const uint8_t* x = frame + at;
    if (std::memcmp(x, "Xing", 4) != 0 && std::memcmp(x, "Info", 4) != 0) return std::nullopt;
    const uint32_t flags = be32(x + 4);
    size_t field = 8;
    XingTag tag;
    if (flags & 1) {
        if (at + field + 4 > size_t(f.bytes)) return std::nullopt;
        tag.frames = be32(x + field);
        field += 4;
    }
    if (flags & 2) field += 4;
    if (flags & 4) field += 100;
    if (flags & 8) field += 4;
    // The extension: 9 bytes of encoder name, then at +21 twelve bits of delay and twelve of padding.
    if (at + field + 24 <= size_t(f.bytes)) {
        const uint8_t* lame = x + field;
        bool named = true;
        for (int i = 0; i < 4; ++i)
            named = named && ((lame[i] >= 'A' && lame[i] <= 'Z') || (lame[i] >= 'a' && lame[i] <= 'z'));
        if (named) {
            tag.delay = lame[21] << 4 | lame[22] >> 4;
            tag.padding = (lame[22] & 0x0F) << 8 | lame[23];
        }
    }
    return tag;
}

size_t skipId3v2(const std::vector<uint8_t>& b) {
    size_t at = 0;
    // Several tags may follow one another.
    while (at + 10 <= b.size() && std::memcmp(b.data() + at, "ID3", 3) == 0) {
        const uint8_t* h = b.data() + at;
        if ((h[6] | h[7] | h[8] | h[9]) & 0x80) break;
        const size_t size = size_t(h[6]) << 21 | size_t(h[7]) << 14 | size_t(h[8]) << 7 | h[9];
        at += 10 + size + ((h[5] & 0x10) ? 10 : 0);
    }
    return at;
}

// The first frame header followed by another one (or the end of the file), from `at` on.
std::optional<size_t> syncFrom(const std::vector<uint8_t>& b, size_t at) {
    for (; at + 4 <= b.size(); ++at) {
        auto f = mp3Frame(b.data() + at, b.size() - at);
        if (!f) continue;
        const size_t next = at + size_t(f->bytes);
        if (next >= b.size() || mp3Frame(b.data() + next, b.size() - next)) return at;
    }
    return std::nullopt;
}

std::optional<SoundHeader> mp3Header(const std::vector<uint8_t>& b, const std::string& name) {
    // The first frame right after the tags: anything else is left to the decoder to judge.
    const size_t start = skipId3v2(b);
    auto first = syncFrom(b, start);
    if (!first || *first != start) return std::nullopt;
    const Mp3Frame f0 = *mp3Frame(b.data() + *first, b.size() - *first);
    SoundHeader h;
    h.format = SoundFormat::Mp3;
    h.rate = f0.rate;
    h.channels = f0.channels;
    if (*first + size_t(f0.bytes) <= b.size()) {
        if (auto tag = xingTag(b.data() + *first, f0)) {
            // A frame count the file cannot hold (frames of at least 24 bytes) is not believed.
            if (tag->frames >= 0 && tag->frames * 24 <= int64_t(b.size())) {
                h.samples = std::max<int64_t>(0, tag->frames * f0.samples - tag->delay - tag->padding);
                return h;
            }
            logf("Audio: \"%s\" declares %lld frames in %zu bytes; counting them instead", name.c_str(),
                 (long long)tag->frames, b.size());
            *first += size_t(f0.bytes); // the tag frame holds no sound
        }
    }
    // No usable tag: count the frames.
    int64_t samples = 0;
    size_t at = *first;
    while (at + 4 <= b.size()) {
        auto f = mp3Frame(b.data() + at, b.size() - at);
        if (!f || f->rate != h.rate) {
            auto next = syncFrom(b, at + 1);
            if (!next) break;
            at = *next;
            continue;
        }
        if (at + size_t(f->bytes) > b.size()) break; // a cut last frame is not decoded
        samples += f->samples;
        at += size_t(f->bytes);
    }
    h.samples = samples;
    return h;
}

// --- WAV ---

std::optional<SoundHeader> wavHeader(const std::vector<uint8_t>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    int format = 0, channels = 0, rate = 0, blockAlign = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint8_t* c = b.data() + at;
        const size_t size = le32(c + 4);
        const size_t body = at + 8;
        if (std::memcmp(c, "fmt ", 4) == 0 && size >= 16 && body + 16 <= b.size()) {
            format = le16(c + 8);
            channels = le16(c + 10);
            rate = int(le32(c + 12));
            blockAlign = le16(c + 20);
        } else if (std::memcmp(c, "data", 4) == 0) {
            // PCM, float and extensible PCM only: compressed formats have their own block sizes.
            if (channels <= 0 || rate <= 0 || blockAlign <= 0 ||
                (format != 1 && format != 3 && format != 0xFFFE))
                return std::nullopt;
            // A data chunk declared longer than the file holds only what is there.
            const size_t bytes = std::min(size, b.size() - body);
            SoundHeader h;
            h.format = SoundFormat::Wav;
            h.rate = rate;
            h.channels = channels;
            h.samples = int64_t(bytes / size_t(blockAlign));
            return h;
        }
        if (size > b.size()) break;
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

bool readWhole(const std::string& path, std::vector<uint8_t>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    uint8_t chunk[16384];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (out.size() + n > kMaxFileBytes) {
            std::fclose(f);
            return false;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    std::fclose(f);
    return true;
}

} // namespace

std::optional<SoundHeader> readSoundHeader(const std::vector<uint8_t>& bytes, const std::string& name,
                                           bool* refused) {
    if (refused) *refused = false;
    std::optional<SoundHeader> h;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0)
        h = wavHeader(bytes);
    else
        h = mp3Header(bytes, name);
    if (!h) return std::nullopt;
    if (h->rate <= 0 || h->channels <= 0 || h->channels > 8) return std::nullopt;
    if (h->seconds() > kMaxSoundSeconds) {
        logf("Audio: \"%s\" declares %.0f s of sound; refused", name.c_str(), h->seconds());
        if (refused) *refused = true;
        return std::nullopt;
    }
    return h;
}

std::optional<SoundHeader> readSoundHeader(const std::string& path, bool* refused) {
    if (refused) *refused = false;
    std::vector<uint8_t> bytes;
    if (!readWhole(path, bytes)) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (f) { // readable, so too large
            std::fclose(f);
            logf("Audio: \"%s\" is over %zu MiB; refused as a sound effect", path.c_str(),
                 kMaxFileBytes >> 20);
            if (refused) *refused = true;
        }
        return std::nullopt;
    }
    return readSoundHeader(bytes, path, refused);
}

} // namespace cw::audio

namespace cw::audio {

std::optional<double> mixerSeconds(const SoundHeader& h, int outputRate) {
    if (h.rate <= 0 || outputRate <= 0) return std::nullopt;
    if (h.rate == outputRate) return double(h.samples) / outputRate;
    if (outputRate != 2 * h.rate) return std::nullopt;
    if (h.format == SoundFormat::Wav) return double(2 * h.samples) / outputRate;
    // The mixer decodes MP3 in blocks of 2,048 samples and, when it has to resample, loses the last
    // 512 of a final block that holds at least that many (measured against SDL_mixer 2.6 with mpg123
    // over the art pack and generated files; the tests compare with a real decode).
    int64_t kept = h.samples;
    const int64_t lastBlock = kept > 0 ? (kept - 1) % 2048 + 1 : 0;
    if (lastBlock >= 512) kept -= 512;
    return double(2 * kept) / outputRate;
}

} // namespace cw::audio
