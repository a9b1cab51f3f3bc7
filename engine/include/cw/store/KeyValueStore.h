#pragma once
// Saved settings: typed values by key. A key never written reads as false, 0, 0.0 or "". Durable:
// after flush() returns, the values survive a crash or power cut, and a crash during a write never loses
// or corrupts earlier values. An unreadable or corrupt store file is moved aside (never overwritten),
// logged, and the store starts empty. Keys may hold any printable characters.

#include <map>
#include <memory>
#include <string>
#include <variant>

namespace cw {

using StoreValue = std::variant<bool, int, float, std::string>;

class KeyValueStore {
  public:
    // Opens (or creates) the store file at `path`. Never fails: problems are logged and it starts empty.
    static std::unique_ptr<KeyValueStore> open(const std::string& path);
    // A store that lives only in memory (tests).
    static std::unique_ptr<KeyValueStore> inMemory();
    virtual ~KeyValueStore() = default;

    bool getBool(const std::string& key, bool def = false) const;
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int v);
    void setFloat(const std::string& key, float v);
    void setString(const std::string& key, const std::string& v);
    bool has(const std::string& key) const;
    // Makes every set so far durable.
    virtual void flush() = 0;
    const std::map<std::string, StoreValue>& all() const { return values_; }

  protected:
    std::map<std::string, StoreValue> values_;
    std::map<std::string, StoreValue> dirty_;
};

} // namespace cw
