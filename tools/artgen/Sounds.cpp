/*
 * Turns manifest entries into MP3 files by running command-line tools: espeak-ng for voices, sox
 * for effects and music, lame for encoding. writeSound drives the rest: it hashes the entry into a
 * cache key and, when that file is already cached, only copies it to the output folder. Otherwise
 * it renders a WAV in a work folder under the cache, encodes it, moves the result into the cache
 * and copies it out. Voices and music are brought to a target RMS level and corrected once after
 * encoding, while effects are levelled by their own sox chain. The first failing tool stops the
 * later steps, and its message reaches the caller through `error`.
 */
#include "Sounds.h"

#include "Canvas.h"
#include "Loudness.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace artgen {

namespace fs = std::filesystem;

namespace {

// Fixed notation with three decimals, so tool arguments never carry an exponent: 294.75 becomes
// "294.750".
std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

// A missing key, or text that std::stod rejects by throwing, gives the fallback, so a bad number
// in the manifest doesn't stop the run.
double param(const Entry& e, const char* key, double fallback) {
    try {
        return e.has(key) ? std::stod(e.get(key)) : fallback;
    } catch (...) {
        return fallback;
    }
}

// sox arguments after "synth" for one effect kind; `L` seconds, `P` a pitch in Hz.
std::vector<std::string> effectArgs(const std::string& kind, double L, double P) {
    // With L = 0.3 these are "0.300" and "0.240": the fade rises over 5 ms, ends at 0.3 s and
    // spends the last 0.24 s falling. The 0.01 floor keeps a fade-out on very short sounds.
    std::string l = num(L), tail = num(std::max(0.01, L * 0.8));
    auto fadeQ = std::vector<std::string>{"fade", "q", "0.005", l, tail};
    std::vector<std::string> a;
    auto add = [&](std::initializer_list<std::string> more) { a.insert(a.end(), more.begin(), more.end()); };
    if (kind == "click")
        add({"synth", l, "square", num(P)});
    else if (kind == "pop")
        add({"synth", l, "sine", num(P) + ":" + num(P * 3)});
    else if (kind == "whoosh")
        add({"synth", l, "pinknoise", "band", num(P), num(P * 0.6)});
    else if (kind == "slide")
        add({"synth", l, "pinknoise", "lowpass", num(P * 2)});
    else if (kind == "door")
        add({"synth", l, "brownnoise", "lowpass", num(P * 2), "tremolo", "3", "40"});
    else if (kind == "chime")
        add({"synth", l, "pluck", num(P)});
    else if (kind == "sparkle")
        add({"synth", l, "sine", num(P) + ":" + num(P * 2), "tremolo", "18", "70"});
    else if (kind == "fill")
        add({"synth", l, "brownnoise", "tremolo", "12", "90", "lowpass", num(P * 3)});
    else if (kind == "rattle")
        add({"synth", l, "whitenoise", "tremolo", "25", "100", "band", num(P * 4), num(P * 2)});
    else if (kind == "blip")
        add({"synth", l, "sine", num(P) + ":" + num(P * 2)});
    else if (kind == "rub")
        add({"synth", l, "pinknoise", "tremolo", "6", "80", "lowpass", num(P * 2)});
    else if (kind == "water")
        add({"synth", l, "brownnoise", "lowpass", num(P), "tremolo", "0.5", "40"});
    else if (kind == "bubble")
        add({"synth", l, "sine", num(P * 0.5) + ":" + num(P * 1.5), "tremolo", "8", "100"});
    else if (kind == "buzz")
        add({"synth", l, "sawtooth", num(P * 0.2)});
    else if (kind == "tear")
        add({"synth", l, "whitenoise", "highpass", num(P * 3), "tremolo", "40", "90"});
    else if (kind == "coin")
        add({"synth", l, "sine", num(P * 2), "tremolo", "30", "50"});
    else if (kind == "squeak")
        add({"synth", l, "sine", num(P) + ":" + num(P * 0.6)});
    else if (kind == "giggle")
        add({"synth", l, "triangle", num(P), "tremolo", "9", "80"});
    else if (kind == "thud")
        add({"synth", l, "sine", num(P) + ":50"});
    else if (kind == "beep")
        add({"synth", l, "sine", num(P)});
    else if (kind == "print")
        add({"synth", l, "square", "90", "tremolo", "18", "60", "lowpass", "1200"});
    else if (kind == "steps")
        add({"synth", l, "brownnoise", "lowpass", "300", "tremolo", "2", "100"});
    else if (kind == "clap")
        add({"synth", l, "whitenoise", "band", "1500", "800", "tremolo", "5", "100"});
    else
        return {};
    // Effects run in argument order, so the fade shapes the finished tone and the gain then puts
    // the peak at -3 dB. Effects rely on this for their level, as writeSound doesn't normalise
    // them. An unknown kind has already returned an empty list, which writeSound reports as an
    // error.
    a.insert(a.end(), fadeQ.begin(), fadeQ.end());
    add({"gain", "-n", "-3"});
    return a;
}

// Used when the entry gives no usable pitch. effectArgs scales it per kind, so "buzz" at 600
// sounds at 120 Hz, and "print", "steps" and "clap" ignore it.
double defaultPitch(const std::string& kind) {
    if (kind == "click") return 1800;
    if (kind == "chime") return 880;
    if (kind == "sparkle") return 1800;
    if (kind == "giggle") return 700;
    if (kind == "squeak") return 600;
    if (kind == "thud") return 160;
    if (kind == "beep") return 1400;
    if (kind == "water") return 500;
    if (kind == "door") return 200;
    return 600;
}

bool copyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::create_directories(fs::path(to).parent_path(), ec);
    // Copying to a neighbouring name and then renaming means the final name never holds a
    // half-written file.
    std::string tmp = to + ".part";
    fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    fs::rename(tmp, to, ec);
    return !ec;
}

} // namespace

// Runs one program, found through PATH, and waits for it; true only on a normal exit with status
// 0. Arguments go straight to the program without a shell, so spaces and quotes in spoken text
// need no escaping. `argv` must hold at least the program name.
bool runTool(const std::vector<std::string>& argv, std::string& error) {
    std::vector<char*> args;
    for (const auto& s : argv)
        args.push_back(const_cast<char*>(s.c_str()));
    // The pointers refer to the strings in `argv`, and the list must end with a null pointer.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input and output go to /dev/null, but standard error is inherited, so the tool's
    // own messages still show.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = "cannot start " + argv[0] + " (is it installed?)";
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait while the child is still running, so EINTR means wait again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = "lost " + argv[0];
            return false;
        }
    }
    // A child killed by a signal has no exit code and is reported as status -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error =
            argv[0] + " failed (status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        return false;
    }
    return true;
}

// An explicit "text" key wins unchanged. Otherwise the file name is the script: "DON;T_STOP_1.mp3"
// loses its extension, becomes "DON'T STOP 1", and ends as "Don't stop one".
std::string spokenText(const Entry& e) {
    if (e.has("text")) return e.get("text");
    std::string base = e.name;
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".mp3") == 0) base.resize(base.size() - 4);
    std::string out;
    for (char c : base)
        out += (c == '_' || c == ';') ? (c == ';' ? '\'' : ' ') : c;
    // Words in capitals are read as words, not spelled: speak them in lower case.
    std::string lower;
    for (char c : out)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    std::istringstream words(lower);
    std::string w, text;
    while (words >> w)
        text += (text.empty() ? "" : " ") + (w == "1" ? std::string("one") : w);
    if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// The key covers the entry but not the recipes in this code. After changing how sounds are made,
// change the version prefix too, or cached files from the old recipe stay in use.
uint64_t soundKey(const Entry& e) {
    std::string desc = "sound-v2|" + e.kind + "|" + (e.kind == "voice" ? spokenText(e) : e.name);
    for (const auto& [k, v] : e.keys)
        desc += "|" + k + "=" + v;
    return fnv1a(desc);
}

bool writeSound(const Entry& e, const std::string& outDir, const std::string& cacheDir, std::string& error) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(soundKey(e)));
    const std::string cached = cacheDir + "/" + hex + ".mp3";
    const std::string target = outDir + "/" + e.name;
    // An empty cached file counts as missing and is made again.
    if (fs::exists(cached) && fs::file_size(cached) > 0) {
        if (!copyFile(cached, target)) {
            error = "cannot copy the cached sound to " + target;
            return false;
        }
        return true;
    }
    std::error_code ec;
    const std::string work = cacheDir + "/work-" + hex;
    fs::create_directories(work, ec);
    const std::string wav = work + "/sound.wav";
    bool ok = true;
    if (e.kind == "voice") {
        std::string voice = e.get("voice", "en-us+f3");
        const std::string raw = work + "/spoken.wav";
        ok = runTool({"espeak-ng", "-v", voice, "-s", e.get("speed", "145"), "-p", e.get("pitch", "60"), "-a",
                      "160", "-w", raw, spokenText(e)},
                     error);
        if (ok) ok = normaliseWav(raw, wav, kSpeechRmsDb, error);
    } else if (e.kind == "sfx") {
        std::string kind = e.get("kind", "click");
        auto args = effectArgs(kind, param(e, "length", 0.3), param(e, "pitch", defaultPitch(kind)));
        if (args.empty()) {
            error = "unknown sound kind '" + kind + "'";
            ok = false;
        } else {
            // -R seeds sox's random generator with a fixed number, so noise-based effects come out
            // the same on each run.
            std::vector<std::string> cmd = {"sox", "-V1", "-R", "-n", "-r", "44100",
                                            "-c",  "1",   "-b", "16", wav};
            cmd.insert(cmd.end(), args.begin(), args.end());
            ok = runTool(cmd, error);
        }
    } else {
        // A gentle loop: plucked notes of a pentatonic scale at the given tempo, with a little reverb.
        double length = param(e, "length", 16), key = param(e, "key", 262), tempo = param(e, "tempo", 100);
        // Tempo is held to at least 40, so a beat lasts at most 1.5 s. The defaults give 0.6 s
        // beats and int(16 / 0.6) = 26 notes, 15.6 s in all.
        double beat = 60.0 / std::max(40.0, tempo);
        int notes = std::max(4, int(length / beat));
        Rng rng(uint64_t(param(e, "seed", 1)) * 7919 + 13);
        static const double scale[] = {1.0, 9.0 / 8, 5.0 / 4, 3.0 / 2, 5.0 / 3, 2.0};
        std::vector<std::string> concat = {"sox", "-V1"};
        int step = 0;
        for (int i = 0; i < notes && ok; ++i) {
            // A random walk along the scale; the clamp keeps the index within its six entries.
            step = std::clamp(step + int(rng.next() % 5) - 2, 0, 5);
            // Every eighth note, starting with the first, drops an octave: 262 Hz becomes 131.
            double f = key * scale[step] * ((i % 8 == 0) ? 0.5 : 1.0);
            std::string note = work + "/n" + std::to_string(i) + ".wav";
            ok = runTool({"sox",  "-V1",  "-R", "-n",   "-r",      "44100",         "-c",
                          "1",    "-b",   "16", note,   "synth",   num(beat),       "pluck",
                          num(f), "fade", "q",  "0.01", num(beat), num(beat * 0.6), "gain",
                          "-8"},
                         error);
            concat.push_back(note);
        }
        std::string dry = work + "/dry.wav";
        // sox joins its inputs in order and takes the last name as the output, so this must follow
        // all the notes.
        concat.push_back(dry);
        if (ok) ok = runTool(concat, error);
        const std::string wet = work + "/wet.wav";
        if (ok) ok = runTool({"sox", "-V1", "-R", dry, wet, "reverb", "30"}, error);
        if (ok) ok = normaliseWav(wet, wav, kMusicRmsDb, error);
    }
    const std::string mp3 = work + "/sound.mp3";
    if (ok) ok = runTool({"lame", "--quiet", "-b", "64", "-m", "m", wav, mp3}, error);
    if (ok && e.kind != "sfx") {
        // The encoder's low-pass takes a few tenths of a dB off: measure what it made and correct once.
        const double target = e.kind == "voice" ? kSpeechRmsDb : kMusicRmsDb;
        const std::string decoded = work + "/decoded.wav", corrected = work + "/corrected.wav";
        double level = 0;
        ok = runTool({"lame", "--quiet", "--decode", mp3, decoded}, error) && wavRmsDb(decoded, level, error);
        if (ok && std::abs(level - target) > 0.1) {
            // The gain is applied to the WAV, not the decoded MP3, so the sound is still encoded
            // only once. A level 0.4 dB under target gives "0.400", and -l limits peaks that the
            // boost would clip.
            ok = runTool({"sox", "-V1", "-R", wav, corrected, "gain", "-l", num(target - level)}, error) &&
                 runTool({"lame", "--quiet", "-b", "64", "-m", "m", corrected, mp3}, error);
        }
    }
    if (ok) {
        // The work folder lies inside the cache folder, so this is a plain rename and the cache
        // name appears only once the MP3 is complete.
        fs::rename(mp3, cached, ec);
        ok = !ec && copyFile(cached, target);
        if (!ok) error = "cannot store " + e.name;
    }
    // Runs after failures too, so no partial files are left for the next attempt; its own error
    // doesn't change the result.
    fs::remove_all(work, ec);
    return ok;
}

} // namespace artgen
