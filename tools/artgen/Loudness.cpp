/*
 * Measures the RMS level of a WAV file and uses sox to bring a file to a wanted level. Measuring
 * walks the RIFF chunks up to the sample data; levelling measures, applies the difference as gain
 * into a temporary file beside the output, measures that, and applies the remaining difference
 * into the output. Failures come back as false with a reason in error.
 */
#include "Loudness.h"

#include "Sounds.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace artgen {

namespace {

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

} // namespace

bool wavRmsDb(const std::string& wavPath, double& db, std::string& error) {
    std::ifstream in(wavPath, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file: " + wavPath;
        return false;
    }
    // Stays 0 until a fmt chunk is met, so a data chunk that comes first ends in the 16-bit error
    // below.
    int bits = 0;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint32_t size = le32(bytes.data() + pos + 4);
        const size_t body = pos + 8;
        if (std::memcmp(bytes.data() + pos, "fmt ", 4) == 0 && body + 16 <= bytes.size()) {
            bits = bytes[body + 14] | bytes[body + 15] << 8;
        } else if (std::memcmp(bytes.data() + pos, "data", 4) == 0) {
            if (bits != 16) break;
            // A writer that could not seek back leaves the size open: take what is there.
            const size_t end = std::min(bytes.size(), body + size_t(size));
            double sum = 0;
            size_t n = 0;
            for (size_t i = body; i + 1 < end; i += 2, ++n) {
                const double s = double(int16_t(uint16_t(bytes[i] | bytes[i + 1] << 8))) / 32768.0;
                sum += s * s;
            }
            if (n == 0 || sum <= 0) {
                error = "silent sound: " + wavPath;
                return false;
            }
            // The mean is over every sample of all channels together. A constant 16384 is 0.5,
            // squared 0.25, which gives about -6.02 dB.
            db = 10.0 * std::log10(sum / double(n));
            return true;
        }
        // RIFF pads odd chunks to an even length: a 5-byte body moves on by 6.
        pos = body + size + (size & 1);
    }
    error = "no 16-bit PCM data in " + wavPath;
    return false;
}

bool normaliseWav(const std::string& in, const std::string& out, double targetDb, std::string& error) {
    double level = 0;
    if (!wavRmsDb(in, level, error)) return false;
    // With a target of -18, an input at -24 gets 6.000 dB; if that lands at -18.4, the second run
    // adds 0.400.
    const std::string once = out + ".1.wav";
    // The limiter takes a little off the loudest lines; a second, small step makes up for it.
    if (!runTool({"sox", "-V1", "-R", in, once, "gain", "-l", num(targetDb - level)}, error)) return false;
    if (!wavRmsDb(once, level, error)) return false;
    bool ok = runTool({"sox", "-V1", "-R", once, out, "gain", "-l", num(targetDb - level)}, error);
    std::remove(once.c_str());
    return ok;
}

} // namespace artgen
