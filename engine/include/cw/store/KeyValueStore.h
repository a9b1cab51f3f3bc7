#pragma once
// Saved settings: typed values by key. A key never written reads as false, 0, 0.0 or "". Durable:
// after flush() returns, the values survive a crash or power cut, and a crash during a write never loses
// or corrupts earlier values. Keys and strings may hold any bytes; a NaN float is saved as 0.
//
// Only a file that SQLite reports damaged (corrupt, not a database, or a header that forbids writing)
// is moved aside (never overwritten, logged) and replaced by an empty store. Trouble of the machine
// rather than the file (I/O errors, a full disk, missing permissions, another process holding the
// file) never moves anything: the values stay in memory, the problem is logged once, and every later
// flush tries again. A file with saved values that cannot be read at all is left untouched for the run.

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
    // Makes every set so far durable in one step: after a crash either all of them are saved or none.
    // Inside a Transaction it only marks them pending; the transaction's end writes them.
    void flush();
    const std::map<std::string, StoreValue>& all() const { return values_; }

    // Groups the sets and flushes of a multi-key step into one durable write, so that a crash leaves
    // the saved settings either before the whole step or after it, never in between:
    //
    //     { KeyValueStore::Transaction booking(store); store.setInt(...); store.flush(); ... }
    //
    // Reads inside see the new values at once. The outermost transaction's end does the one real
    // flush; nested transactions join the outer one. There is no rollback: the values stay set.
    class Transaction {
      public:
        explicit Transaction(KeyValueStore& store) : store_(store) { ++store_.transactionDepth_; }
        ~Transaction() {
            if (--store_.transactionDepth_ == 0) store_.flush();
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

      private:
        KeyValueStore& store_;
    };
    bool inTransaction() const { return transactionDepth_ > 0; }

  protected:
    // Writes every pending value (dirty_) in one durable step and clears dirty_; on failure keeps
    // dirty_ so that the next flush writes it again.
    virtual void writePending() = 0;

    std::map<std::string, StoreValue> values_;
    std::map<std::string, StoreValue> dirty_;

  private:
    int transactionDepth_ = 0;
};

} // namespace cw
