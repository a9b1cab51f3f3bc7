// artgen: writes the placeholder art pack from the manifest (see README.md).

#include "Canvas.h"
#include "Layout.h"
#include "Manifest.h"
#include "Particles.h"
#include "Skeletons.h"
#include "Sounds.h"
#include "Strings.h"
#include "Text.h"
#include "Voices.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace artgen;

namespace {

// Bump when a change to the generator should redraw entries whose manifest lines did not change.
const char* kGeneratorVersion = "artgen-8";

// An empty `cache` is later replaced by a directory beside `out`, an empty `stamp` means no
// success file is written, and `jobs` of 0 or less lets main pick the thread count.
struct Options {
    std::string manifest, out, cache, stamp;
    bool list = false, force = false;
    int jobs = 0;
};

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the flag and moves the loop's own `i` past it, so the value is
        // not parsed as a flag. Fails when the flag is the last argument.
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) return false;
            dst = argv[++i];
            return true;
        };
        std::string jobs;
        if (a == "--manifest") {
            if (!value(o.manifest)) return false;
        } else if (a == "--out") {
            if (!value(o.out)) return false;
        } else if (a == "--cache") {
            if (!value(o.cache)) return false;
        } else if (a == "--stamp") {
            if (!value(o.stamp)) return false;
        } else if (a == "--jobs") {
            if (!value(jobs)) return false;
            // Text that is not a number gives 0, which means the automatic thread count.
            o.jobs = std::atoi(jobs.c_str());
        } else if (a == "--list") {
            o.list = true;
        } else if (a == "--force") {
            o.force = true;
        } else {
            return false;
        }
    }
    // Listing writes no files, so only a real run needs --out.
    return !o.manifest.empty() && (o.list || !o.out.empty());
}

// Reads back the "hash, tab, output name" lines main writes, keyed by name. A missing file gives
// an empty map, so every entry counts as stale.
std::map<std::string, std::string> readStamps(const std::string& path) {
    std::map<std::string, std::string> stamps;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        if (tab != std::string::npos) stamps[line.substr(tab + 1)] = line.substr(0, tab);
    }
    return stamps;
}

// Zero-padded to 16 digits, so 255 becomes 00000000000000ff. Stamps are compared as text, so
// changing this format makes every stored stamp stale.
std::string hex(uint64_t v) {
    char b[32];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
    return b;
}

// Runs on several worker threads at once, so it must not change shared state without a lock.
// `slots` matters only to skeletons; on failure `error` holds the text main prints.
bool generate(const Entry& e, const std::vector<const Entry*>& slots, const Options& o, std::string& error) {
    if (e.kind == "png") {
        int w = 0, h = 0;
        parseSize(e.get("size"), w, h);
        Canvas canvas(w, h);
        if (!layoutPicture(e, canvas, error)) return false;
        if (!canvas.savePng(o.out + "/" + e.name)) {
            error = "cannot write the picture";
            return false;
        }
        return true;
    }
    if (e.kind == "skeleton") return writeSkeleton(e, slots, o.out, error);
    if (e.kind == "particle") return writeParticle(e, o.out, error);
    if (e.kind == "voice" || e.kind == "sfx" || e.kind == "music")
        return writeSound(e, o.out, o.cache, error);
    if (e.kind == "langvoice" || e.kind == "spokenlist") return writeVoicePackEntry(e, o.out, o.cache, error);
    if (e.kind == "font") return writeFont(e, o.out, error);
    if (e.kind == "strings") return writeStrings(e, o.out, error);
    error = "nothing to write for kind " + e.kind;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) {
        std::fprintf(stderr, "usage: artgen --manifest DIR --out DIR [--cache DIR] [--stamp FILE] [--jobs N] "
                             "[--force] [--list]\n");
        return 2;
    }
    Manifest m = readManifestDir(o.manifest);
    // The voice entries must be added before the listing and before any pointer into `m.entries`
    // is taken. Problems reported here are warnings and do not affect the exit code.
    for (const auto& p : addVoicePack(o.manifest, m))
        std::fprintf(stderr, "artgen: warning: %s\n", p.c_str());
    for (const auto& n : m.notes)
        std::fprintf(stderr, "artgen: note: %s\n", n.c_str());
    for (const auto& err : m.errors)
        std::fprintf(stderr, "artgen: error: %s\n", err.c_str());
    if (o.list) {
        for (const auto& e : m.entries)
            for (const auto& f : e.outputs())
                std::printf("%s\n", f.c_str());
        return m.errors.empty() ? 0 : 1;
    }
    if (o.cache.empty()) o.cache = o.out + "/../artgen-cache";
    std::error_code ec;
    fs::create_directories(o.out, ec);
    fs::create_directories(o.cache, ec);

    // Slots belong to the skeleton they name.
    std::map<std::string, std::vector<const Entry*>> slotsOf;
    std::map<std::string, bool> skeletons;
    for (const auto& e : m.entries) {
        // These pointers refer into `m.entries`, so the vector must not grow or be reordered from
        // here on.
        if (e.kind == "slot") slotsOf[e.get("of")].push_back(&e);
        if (e.kind == "skeleton") skeletons[e.name] = true;
    }
    // Manifest errors do not stop the run: the readable entries are still made, but the exit code
    // will be 1.
    int errors = int(m.errors.size());
    for (const auto& [name, list] : slotsOf)
        if (!skeletons.count(name)) {
            std::fprintf(stderr, "artgen: error: %s:%d: slot '%s' names skeleton '%s', which no line makes\n",
                         list.front()->source.c_str(), list.front()->line, list.front()->name.c_str(),
                         name.c_str());
            ++errors;
        }

    const std::string stampPath = o.out + "/.artgen-stamps";
    auto stamps = o.force ? std::map<std::string, std::string>{} : readStamps(stampPath);
    // Each job carries its skeleton's slot list, looked up here: the workers must not touch the map
    // (a lookup by [] inserts, and two threads inserting at once corrupt it).
    static const std::vector<const Entry*> kNoSlots;
    struct Job {
        const Entry* entry;
        const std::vector<const Entry*>* slots;
        std::string key, hash;
    };
    std::vector<Job> jobs;
    std::map<std::string, std::string> newStamps;
    for (const auto& e : m.entries) {
        if (e.kind == "slot") continue;
        uint64_t h = e.hash(kGeneratorVersion);
        // A skeleton's file depends on its slots, so their text is chained into its hash; editing,
        // adding or reordering a slot line redraws the skeleton.
        if (e.kind == "skeleton")
            for (const Entry* s : slotsOf[e.name])
                h = fnv1a(s->text, h);
        auto outs = e.outputs();
        std::string key = outs.front(), hs = hex(h);
        // The hash alone is not enough: if one of an entry's several outputs was deleted, the
        // whole entry is made again.
        bool fresh = stamps.count(key) && stamps[key] == hs &&
                     std::all_of(outs.begin(), outs.end(),
                                 [&](const std::string& f) { return fs::exists(o.out + "/" + f); });
        if (fresh) {
            // The stamp file is rewritten from `newStamps` alone, so a skipped entry must carry
            // its stamp over; entries gone from the manifest drop out.
            newStamps[key] = hs;
        } else {
            auto found = slotsOf.find(e.name);
            jobs.push_back({&e, found != slotsOf.end() ? &found->second : &kNoSlots, key, hs});
        }
    }
    // Sounds start first: they wait on external tools, pictures keep the cores busy meanwhile.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        // The stable sort keeps manifest order within each rank. Kind `sfx` ranks with the
        // pictures.
        auto rank = [](const Job& j) {
            const std::string& k = j.entry->kind;
            return k == "voice" || k == "langvoice" || k == "music" ? 0 : 1;
        };
        return rank(a) < rank(b);
    });

    textInit();
    // hardware_concurrency may return 0, hence the lower bound: 0 gives 1 thread, 4 gives 4, 16
    // gives 8. An explicit --jobs is not capped.
    int threads = o.jobs > 0 ? o.jobs : int(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::atomic<int> failed{0};
    auto worker = [&]() {
        // fetch_add hands each index to exactly one worker; a worker ends when it draws an index
        // past the last job.
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
            const Job& job = jobs[i];
            std::string error;
            bool ok = generate(*job.entry, *job.slots, o, error);
            // Taken only after the slow work, so jobs run in parallel while `newStamps` and the
            // error output are used by one thread at a time.
            std::lock_guard<std::mutex> g(lock);
            if (ok) {
                newStamps[job.key] = job.hash;
            } else {
                // A failed job gets no stamp, so the next run tries it again.
                ++failed;
                std::fprintf(stderr, "artgen: error: %s:%d: %s: %s\n", job.entry->source.c_str(),
                             job.entry->line, job.entry->name.c_str(), error.c_str());
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(worker);
    for (auto& t : pool)
        t.join();
    // Only after every worker has joined, since they may still be drawing text until then.
    textQuit();

    std::string stampText;
    for (const auto& [name, h] : newStamps)
        stampText += h + "\t" + name + "\n";
    // Written even after failures, so the next run repeats only what failed.
    writeText(stampPath, stampText);
    errors += failed.load();
    std::printf("artgen: %zu entries, %zu written, %d problems\n", m.entries.size(),
                jobs.size() - size_t(failed.load()), errors);
    // Written only when nothing failed, manifest errors included; otherwise an existing file is
    // left untouched.
    if (!o.stamp.empty() && errors == 0) writeText(o.stamp, "ok\n");
    return errors == 0 ? 0 : 1;
}
