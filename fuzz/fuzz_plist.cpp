// Property list reader on arbitrary bytes: must return a value or an error, never crash or hang.
#include "cw/plist/PropertyList.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cw::PlistResult r = cw::parsePropertyList(std::string(reinterpret_cast<const char*>(data), size));
    if (r.value && r.value->isDict()) {
        for (const auto& [key, value] : *r.value->dict) {
            (void)value.asNumber();
            (void)value.asString();
        }
    }
    return 0;
}
