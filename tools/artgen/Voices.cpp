#include "Voices.h"

#include "Canvas.h"
#include "Languages.h"
#include "Loudness.h"
#include "Sounds.h"
#include "VoiceTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace artgen {

namespace fs = std::filesystem;

namespace {

constexpr const char* kVoiceVersion = "langvoice-v3";
// The encoder's low-pass takes this much off a spoken line (0.36 to 0.51 dB over the whole pack, measured
// by decoding): the line is shaped that much louder instead of being decoded and encoded again.
constexpr double kEncoderLossDb = 0.45;
constexpr double kSilenceDbfs = -40;   // a sample under this level before the first word is silence
constexpr double kLeadSeconds = 0.03;  // silence kept before the first word
constexpr double kTailSeconds = 0.06;  // and after the last
constexpr double kEncoderSlack = 0.12; // what MP3 encoding and decoding add to a line's length
constexpr double kPeakLimit = 0.97;    // of full scale, after the loudness gain
constexpr double kLimiterKnee = 0.6;   // above this the limiter bends the peaks down

struct Pcm {
    int rate = 22050;
    std::vector<float> samples; // mono, -1..1
};

uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// A 16-bit PCM WAV (espeak-ng's output); channels are mixed down to mono.
bool readWav(const std::string& path, Pcm& pcm) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string b = ss.str();
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
    int channels = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        size_t size = le32(b, at + 4);
        size_t body = at + 8;
        size = std::min(size, b.size() - body); // a streamed WAV may leave the size unset
        if (id == "fmt " && size >= 16) {
            channels = le16(b, body + 2);
            pcm.rate = int(le32(b, body + 4));
            bits = le16(b, body + 14);
        } else if (id == "data") {
            if (channels < 1 || bits != 16 || pcm.rate <= 0) return false;
            const size_t frames = size / (2 * size_t(channels));
            pcm.samples.resize(frames);
            for (size_t f = 0; f < frames; ++f) {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += float(int16_t(le16(b, body + (f * size_t(channels) + size_t(c)) * 2))) / 32768.0f;
                pcm.samples[f] = sum / float(channels);
            }
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

bool writeWav(const std::string& path, const Pcm& pcm) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        out.write(b, 4);
    };
    auto u16 = [&](uint16_t v) {
        const char b[2] = {char(v), char(v >> 8)};
        out.write(b, 2);
    };
    const uint32_t bytes = uint32_t(pcm.samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(uint32_t(pcm.rate));
    u32(uint32_t(pcm.rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float s : pcm.samples)
        u16(uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    return bool(out);
}

double rmsDb(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s)
        sum += double(v) * double(v);
    return s.empty() ? -200.0 : 10.0 * std::log10(std::max(1e-20, sum / double(s.size())));
}

float limit(float v) {
    const float a = std::fabs(v);
    if (a <= kLimiterKnee) return v;
    const float room = float(kPeakLimit - kLimiterKnee);
    const float bent = float(kLimiterKnee) + room * std::tanh((a - float(kLimiterKnee)) / room);
    return v < 0 ? -bent : bent;
}

// The samples at `gain` through the soft limiter (speech has a crest factor of about 20 dB, so a
// loud line would clip without it).
std::vector<float> gained(const std::vector<float>& speech, double gain) {
    std::vector<float> out(speech.size());
    for (size_t i = 0; i < speech.size(); ++i)
        out[i] = limit(float(speech[i] * gain));
    return out;
}

// Cuts the silence around the speech, keeps a short pause on each side, and brings the whole line to
// `targetDb` RMS (the level measured over the whole file, as for every sound of the pack), correcting
// the gain for what the limiter took off.
bool shapeSpeech(Pcm& pcm, double targetDb) {
    const float threshold = float(std::pow(10.0, kSilenceDbfs / 20.0));
    auto loud = [&](float v) { return std::fabs(v) > threshold; };
    auto first = std::find_if(pcm.samples.begin(), pcm.samples.end(), loud);
    if (first == pcm.samples.end()) return false;
    auto last = std::find_if(pcm.samples.rbegin(), pcm.samples.rend(), loud).base();
    std::vector<float> line(size_t(kLeadSeconds * pcm.rate), 0.0f);
    line.insert(line.end(), first, last);
    line.insert(line.end(), size_t(kTailSeconds * pcm.rate), 0.0f);

    double gain = std::pow(10.0, (targetDb - rmsDb(line)) / 20.0);
    std::vector<float> shaped = gained(line, gain);
    for (int pass = 0; pass < 6; ++pass) {
        const double error = targetDb - rmsDb(shaped);
        if (std::fabs(error) < 0.05) break;
        gain *= std::pow(10.0, error / 20.0);
        shaped = gained(line, gain);
    }
    pcm.samples = std::move(shaped);
    return true;
}

std::string hex(uint64_t v) {
    char b[32];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
    return b;
}

bool copyInto(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::create_directories(fs::path(to).parent_path(), ec);
    const std::string part = to + ".part";
    fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    fs::rename(part, to, ec);
    return !ec;
}

bool writeSpokenList(const Entry& e, const std::string& outDir, std::string& error) {
    const std::string path = outDir + "/" + e.name;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (!writeText(path, e.get("lines"))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Voices `text` at `rate` into `pcm`, shaped; false when espeak-ng fails or says nothing.
bool speak(const std::string& voice, int rate, const std::string& pitch, const std::string& text,
           const std::string& work, Pcm& pcm, std::string& error) {
    const std::string raw = work + "/raw.wav";
    if (!runTool(
            {"espeak-ng", "-v", voice, "-s", std::to_string(rate), "-p", pitch, "-a", "160", "-w", raw, text},
            error))
        return false;
    pcm = Pcm{};
    if (!(readWav(raw, pcm) && shapeSpeech(pcm, kSpeechRmsDb + kEncoderLossDb))) {
        error = "espeak-ng said nothing for \"" + text + "\"";
        return false;
    }
    return true;
}

bool writeLanguageVoice(const Entry& e, const std::string& outDir, const std::string& cacheDir,
                        std::string& error) {
    const std::string voice = e.get("voice"), text = e.get("text"), pitch = e.get("pitch", "60");
    const int baseRate = std::max(80, std::atoi(e.get("speed", "150").c_str()));
    const double cut = std::atof(e.get("cut", "0").c_str());
    char target[32];
    std::snprintf(target, sizeof target, "%.2f", kSpeechRmsDb);
    const std::string key =
        hex(fnv1a(std::string(kVoiceVersion) + "|" + voice + "|" + std::to_string(baseRate) + "|" + pitch +
                  "|" + target + "|" + e.get("cut") + "|" + text));
    const std::string cached = cacheDir + "/" + key + ".mp3";
    const std::string out = outDir + "/" + e.name;
    std::error_code ec;
    if (fs::exists(cached, ec) && fs::file_size(cached, ec) > 0) {
        if (copyInto(cached, out)) return true;
        error = "cannot copy the cached voice to " + out;
        return false;
    }
    const std::string work = cacheDir + "/work-" + key;
    fs::create_directories(work, ec);
    const std::string shaped = work + "/shaped.wav", mp3 = work + "/voice.mp3";
    // A line the game cuts must end before the cut: spoken a little faster when it would not.
    const int fastest = baseRate * 4 / 3;
    int rate = baseRate;
    Pcm pcm;
    bool ok = speak(voice, rate, pitch, text, work, pcm, error);
    while (ok && cut > 0 && rate < fastest) {
        const double seconds = double(pcm.samples.size()) / pcm.rate + kEncoderSlack;
        if (seconds <= cut) break;
        rate = std::min(fastest, int(std::ceil(rate * seconds / cut * 1.03)));
        ok = speak(voice, rate, pitch, text, work, pcm, error);
    }
    if (ok && rate != baseRate)
        std::fprintf(stderr, "artgen: note: %s spoken at %d words a minute (not %d) to end within %.2f s\n",
                     e.name.c_str(), rate, baseRate, cut);
    if (ok && !writeWav(shaped, pcm)) {
        error = "cannot write " + shaped;
        ok = false;
    }
    if (ok) ok = runTool({"lame", "--quiet", "-b", "64", "-m", "m", shaped, mp3}, error);
    if (ok) {
        fs::rename(mp3, cached, ec);
        ok = !ec && copyInto(cached, out);
        if (!ok) error = "cannot store " + e.name;
    }
    fs::remove_all(work, ec);
    return ok;
}

} // namespace

const VoiceOf* voiceOf(const std::string& code) {
    // A female variant throughout: the friendly grown-up who talks to the child. The rates (words per
    // minute) even out the voices: espeak-ng's Arabic and Korean speak slowly at the same rate. Chinese
    // is read from its pinyin column by the pinyin voice (the character voice speaks tone digits as
    // English numbers).
    static const VoiceOf voices[] = {{"en", "en-us+f3", 150, "en"},
                                     {"fr", "fr-fr+f3", 150, "fr"},
                                     {"de", "de+f3", 150, "de"},
                                     {"es", "es+f3", 150, "es"},
                                     {"ru", "ru+f3", 150, "ru"},
                                     {"ko", "ko+f3", 165, "ko"},
                                     {"ja", "ja+f3", 150, "ja"},
                                     {"nl", "nl+f3", 150, "nl"},
                                     {"ar", "ar+f3", 170, "ar"},
                                     {"hi", "hi+f3", 150, "hi"},
                                     {"zh", "cmn-latn-pinyin+f3", 165, "zh-pinyin"}};
    for (const auto& v : voices)
        if (code == v.code) return &v;
    return nullptr;
}

std::vector<std::string> addVoicePack(const std::string& manifestDir, Manifest& manifest) {
    const VoiceTable table = readVoiceTable(manifestDir);
    std::vector<std::string> codes;
    for (const auto& l : languages())
        codes.push_back(l.code);
    std::vector<std::string> columns = codes;
    for (const auto& code : codes)
        if (const VoiceOf* v = voiceOf(code); v && code != v->column) columns.push_back(v->column);
    std::vector<std::string> problems = checkVoiceTable(table, manifest, columns);

    std::string spoken;
    for (const auto& name : spokenLines(manifest))
        spoken += name + "\n";
    Entry list;
    list.kind = "spokenlist";
    list.pattern = list.name = kSpokenListFile;
    list.keys["lines"] = spoken;
    list.source = kVoiceTableFile;
    list.text = spoken;
    manifest.entries.push_back(list);

    for (const auto& row : table.rows) {
        for (const auto& code : codes) {
            const VoiceOf* voice = voiceOf(code);
            if (!voice) continue;
            auto it = row.text.find(voice->column);
            if (it == row.text.end() || it->second.empty()) continue;
            Entry e;
            e.kind = "langvoice";
            e.pattern = e.name = std::string(kVoiceFolder) + "/" + code + "/" + row.file;
            e.keys["text"] = it->second;
            e.keys["voice"] = voice->espeak;
            e.keys["speed"] = std::to_string(voice->wordsPerMinute);
            e.keys["lang"] = code;
            e.keys["made"] = kVoiceVersion; // a change to how voices are made redoes them
            if (row.cut > 0) {
                char cut[32];
                std::snprintf(cut, sizeof cut, "%.2f", row.cut);
                e.keys["cut"] = cut;
            }
            e.source = kVoiceTableFile;
            e.line = row.line;
            e.text = code + "\t" + row.file + "\t" + it->second;
            manifest.entries.push_back(std::move(e));
        }
    }
    return problems;
}

bool writeVoicePackEntry(const Entry& e, const std::string& outDir, const std::string& cacheDir,
                         std::string& error) {
    if (e.kind == "spokenlist") return writeSpokenList(e, outDir, error);
    if (e.kind == "langvoice") return writeLanguageVoice(e, outDir, cacheDir, error);
    error = "not a voice pack entry";
    return false;
}

} // namespace artgen
