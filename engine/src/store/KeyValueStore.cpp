// Typed getters and setters shared by every store, and the in-memory store.

#include "cw/store/KeyValueStore.h"
#include "cw/base/Chars.h"

#include <charconv>
#include <optional>

namespace cw {

namespace {

// Getters answer from values_ alone, while setters record each value there and in dirty_, the
// pending set that flush passes on to the concrete store's writePending. Numeric getters convert
// between types through one double: a bool counts as 1 or 0, and text only if all of it parses, so
// "12px" yields the caller's default.
std::optional<double> numeric(const StoreValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    if (auto* i = std::get_if<int>(&v)) return double(*i);
    if (auto* f = std::get_if<float>(&v)) return double(*f);
    const std::string& s = std::get<std::string>(v);
    double d = 0;
    auto [end, ec] = cw::fromChars(s.data(), s.data() + s.size(), d);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return d;
}

class MemoryStore final : public KeyValueStore {
  protected:
    // There is nowhere to write to, so the pending set is simply dropped; values_ still holds
    // everything.
    void writePending() override { dirty_.clear(); }
};

} // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::inMemory() {
    return std::make_unique<MemoryStore>();
}

bool KeyValueStore::getBool(const std::string& key, bool def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto n = numeric(it->second);
    return n ? *n != 0 : def;
}

int KeyValueStore::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    auto n = numeric(it->second);
    // Converting a double outside the int range is undefined, so NaN and such values give the
    // default. Fractions are cut towards zero: "3.9" reads as 3.
    if (!n || *n != *n || *n < -2147483648.0 || *n > 2147483647.0) return def;
    return int(*n);
}

float KeyValueStore::getFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    auto n = numeric(it->second);
    return n ? float(*n) : def;
}

// Numbers are not turned into text: a key stored as an int gives the default here.
std::string KeyValueStore::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return def;
}

void KeyValueStore::setBool(const std::string& key, bool v) {
    values_[key] = v, dirty_[key] = v;
}
void KeyValueStore::setInt(const std::string& key, int v) {
    values_[key] = v, dirty_[key] = v;
}
void KeyValueStore::setFloat(const std::string& key, float v) {
    values_[key] = v, dirty_[key] = v;
}
void KeyValueStore::setString(const std::string& key, const std::string& v) {
    values_[key] = v;
    dirty_[key] = v;
}

void KeyValueStore::flush() {
    // Inside a transaction the changes stay in dirty_ until a flush at depth 0.
    if (transactionDepth_ > 0 || dirty_.empty()) return;
    writePending();
}

bool KeyValueStore::has(const std::string& key) const {
    return values_.count(key) != 0;
}

} // namespace cw
