// The settings store opened on an arbitrary file: never crashes, moves an unreadable file aside, and
// works afterwards.
#include "cw/base/Log.h"
#include "cw/store/KeyValueStore.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        cw::setLogQuiet(true);
        std::string d = "/tmp/cw_fuzz_store_" + std::to_string(getpid());
        std::filesystem::create_directories(d);
        return d;
    }();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/settings.sqlite";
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
    cw::clearLog();
    return 0;
}
