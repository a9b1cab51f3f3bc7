// The settings store, two ways.
//
// Input starting with "OPS\n": a program of store operations on a real store file (in /dev/shm when
// there is one): typed sets of fuzzed keys and values, flushes, nested transactions and reopening.
// After each reopen every value set so far must read back with its type and value (a NaN float reads
// back as 0), and the file is never moved aside.
//
// Any other input: the bytes of the store file. Opening never crashes, an unreadable file is moved
// aside, and the store works afterwards.
#include "cw/base/Log.h"
#include "cw/store/KeyValueStore.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string& workDir() {
    static const std::string dir = [] {
        cw::setLogQuiet(true);
        std::error_code ec;
        const std::string base = fs::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
        return base + "/cw_fuzz_store_" + std::to_string(getpid());
    }();
    return dir;
}

// Reads the fuzz input a piece at a time; past the end everything reads as zero.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool done() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | byte();
        return v;
    }
    std::string text(size_t max) {
        const size_t n = std::min<size_t>(byte() % (max + 1), size - std::min(at, size));
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
};

// A few of the game's own keys, so that overwrites and type changes of one key are common.
const char* const kKeys[] = {"First_Install",
                             "Day_Count",
                             "Game_Total_Coin",
                             "IsLevel_Unlock_5",
                             "1000",
                             "SpineDataFlag_Panda Girl's \"hat\".atlas",
                             "",
                             "Scale_Ratio"};

bool sameValue(const cw::StoreValue& a, const cw::StoreValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a)) return *f == std::get<float>(b);
    return a == b;
}

void runProgram(Reader in, const std::string& path) {
    std::map<std::string, cw::StoreValue> model;
    auto store = cw::KeyValueStore::open(path);
    std::vector<std::unique_ptr<cw::KeyValueStore::Transaction>> open;
    auto check = [&] {
        if (store->all().size() != model.size()) __builtin_trap();
        for (const auto& [key, value] : model) {
            auto it = store->all().find(key);
            if (it == store->all().end() || !sameValue(it->second, value)) __builtin_trap();
        }
    };
    for (int ops = 0; !in.done() && ops < 400; ++ops) {
        const uint8_t op = in.byte() % 8;
        std::string key = (in.byte() & 1) ? kKeys[in.byte() % 8] : in.text(40);
        switch (op) {
        case 0: {
            const bool v = in.byte() & 1;
            store->setBool(key, v);
            model[key] = v;
            break;
        }
        case 1: {
            const int v = int(in.u32());
            store->setInt(key, v);
            model[key] = v;
            break;
        }
        case 2: {
            const uint32_t bits = in.u32();
            float v;
            std::memcpy(&v, &bits, sizeof v);
            store->setFloat(key, v);
            model[key] = std::isnan(v) ? 0.0f : v;
            break;
        }
        case 3: {
            const std::string v = in.text(200);
            store->setString(key, v);
            model[key] = v;
            break;
        }
        case 4:
            store->flush();
            break;
        case 5:
            if (open.size() < 4) open.push_back(std::make_unique<cw::KeyValueStore::Transaction>(*store));
            break;
        case 6:
            if (!open.empty()) open.pop_back();
            break;
        case 7:
            // A restart: transactions end, the store closes (writing what is pending) and opens again.
            open.clear();
            store.reset();
            store = cw::KeyValueStore::open(path);
            check();
            break;
        }
        // Reads see every set at once, inside a transaction or not.
        if (op <= 3 && !sameValue(store->all().at(key), model[key]) && op != 2) __builtin_trap();
    }
    open.clear();
    store.reset();
    store = cw::KeyValueStore::open(path);
    check();
    for (const auto& e : fs::directory_iterator(workDir()))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) __builtin_trap();
}

void runFileBytes(const uint8_t* data, size_t size, const std::string& path) {
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    {
        auto store = cw::KeyValueStore::open(path);
        for (const auto& [key, value] : store->all())
            (void)store->getString(key);
        store->setInt("Day_Count", 4);
        store->flush();
    }
    if (cw::KeyValueStore::open(path)->getInt("Day_Count") != 4) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = workDir();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = dir + "/settings.sqlite";
    if (size >= 4 && std::memcmp(data, "OPS\n", 4) == 0)
        runProgram(Reader{data + 4, size - 4}, path);
    else
        runFileBytes(data, size, path);
    cw::clearLog();
    return 0;
}
