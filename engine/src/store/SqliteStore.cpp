// The durable store: one SQLite file, one transaction per flush, rollback journal with
// synchronous=FULL so that a flushed value survives a crash or power cut and a crash in the middle of
// a flush leaves the earlier values intact. A file that cannot be opened or fails its integrity check
// is renamed aside (never overwritten) and the store starts empty.

#include "cw/base/Log.h"
#include "cw/store/KeyValueStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

namespace cw {

namespace {

enum ValueType { kBool = 0, kInt = 1, kFloat = 2, kString = 3 };

void moveAside(const std::string& path);

class SqliteStore final : public KeyValueStore {
  public:
    explicit SqliteStore(std::string path) : path_(std::move(path)) {}
    ~SqliteStore() override {
        if (!dirty_.empty()) flush();
        close();
    }

    // False when the file is unusable (the caller moves it aside and tries once more).
    bool openAndLoad(std::string& why) {
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            close();
            return false;
        }
        sqlite3_busy_timeout(db_, 2000);
        if (!exec("PRAGMA journal_mode=DELETE", why) || !exec("PRAGMA synchronous=FULL", why) ||
            !integrityOk(why) ||
            !exec(
                "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                "value)",
                why) ||
            !load(why)) {
            close();
            return false;
        }
        return true;
    }

    void flush() override {
        if (!db_) {
            dirty_.clear();
            return;
        }
        if (dirty_.empty()) return;
        if (writeDirty()) return;
        // A file can pass the quick check on open and still turn out damaged when written to (damaged
        // pages, or a header that makes it read-only). Rather than lose this and every later write, move
        // the file aside and write all current values to a fresh one.
        if (lastCode_ != SQLITE_CORRUPT && lastCode_ != SQLITE_NOTADB && lastCode_ != SQLITE_READONLY) return;
        close();
        moveAside(path_);
        std::string why;
        if (!openAndLoad(why)) {
            logf("Store: cannot create \"%s\": %s; settings are kept in memory only", path_.c_str(),
                 why.c_str());
            close();
            return;
        }
        dirty_ = values_;
        writeDirty();
    }

  private:
    // Writes the pending values in one transaction; false (logged) when it fails.
    bool writeDirty() {
        std::string why;
        if (!exec("BEGIN IMMEDIATE", why)) {
            logf("Store: cannot write \"%s\": %s", path_.c_str(), why.c_str());
            return false;
        }
        sqlite3_stmt* st = nullptr;
        bool ok =
            sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?, ?, ?)", -1,
                               &st, nullptr) == SQLITE_OK;
        for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, it->first.data(), int(it->first.size()), SQLITE_TRANSIENT);
            const StoreValue& v = it->second;
            if (auto* b = std::get_if<bool>(&v)) {
                sqlite3_bind_int(st, 2, kBool);
                sqlite3_bind_int(st, 3, *b ? 1 : 0);
            } else if (auto* i = std::get_if<int>(&v)) {
                sqlite3_bind_int(st, 2, kInt);
                sqlite3_bind_int(st, 3, *i);
            } else if (auto* f = std::get_if<float>(&v)) {
                sqlite3_bind_int(st, 2, kFloat);
                sqlite3_bind_double(st, 3, double(*f));
            } else {
                const std::string& s = std::get<std::string>(v);
                sqlite3_bind_int(st, 2, kString);
                sqlite3_bind_text(st, 3, s.data(), int(s.size()), SQLITE_TRANSIENT);
            }
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
        if (ok) {
            why.clear();
        } else {
            why = sqlite3_errmsg(db_);
            lastCode_ = sqlite3_errcode(db_) & 0xff;
        }
        sqlite3_finalize(st);
        std::string why2;
        if (ok && exec("COMMIT", why2)) {
            dirty_.clear();
            return true;
        }
        const int failed = lastCode_;
        exec("ROLLBACK", why2);
        lastCode_ = failed;
        logf("Store: cannot write \"%s\": %s", path_.c_str(), (why.empty() ? why2 : why).c_str());
        return false;
    }

    bool exec(const char* sql, std::string& why) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
        why = err ? err : sqlite3_errmsg(db_);
        lastCode_ = sqlite3_errcode(db_) & 0xff;
        sqlite3_free(err);
        return false;
    }

    bool integrityOk(std::string& why) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return false;
        }
        bool ok = sqlite3_step(st) == SQLITE_ROW;
        if (ok) {
            const unsigned char* text = sqlite3_column_text(st, 0);
            ok = text && std::strcmp(reinterpret_cast<const char*>(text), "ok") == 0;
            if (!ok) why = text ? reinterpret_cast<const char*>(text) : "integrity check failed";
        } else {
            why = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(st);
        return ok;
    }

    bool load(std::string& why) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &st, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (!k) continue;
            std::string key(k, size_t(sqlite3_column_bytes(st, 0)));
            switch (sqlite3_column_int(st, 1)) {
            case kBool:
                values_[key] = sqlite3_column_int(st, 2) != 0;
                break;
            case kInt:
                values_[key] = sqlite3_column_int(st, 2);
                break;
            case kFloat:
                values_[key] = float(sqlite3_column_double(st, 2));
                break;
            case kString: {
                const char* s = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                values_[key] = s ? std::string(s, size_t(sqlite3_column_bytes(st, 2))) : std::string();
                break;
            }
            default:
                logf("Store: key \"%s\" has an unknown type; ignored", key.c_str());
                break;
            }
        }
        bool ok = rc == SQLITE_DONE;
        if (!ok) why = sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        if (!ok) values_.clear();
        return ok;
    }

    void close() {
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

  public:
    // Another process holds the file: it is in use, not corrupt.
    bool wasBusy() const { return lastCode_ == SQLITE_BUSY || lastCode_ == SQLITE_LOCKED; }

  private:
    std::string path_;
    sqlite3* db_ = nullptr;
    int lastCode_ = SQLITE_OK;
};

// Renames the store (and a leftover journal) to a free "<path>.corrupt-<time>[-n]" name.
void moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    std::string base = path + ".corrupt-" + std::to_string((long long)std::time(nullptr));
    std::string target = base;
    for (int n = 1; fs::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        logf("Store: cannot move \"%s\" aside: %s", path.c_str(), ec.message().c_str());
        return;
    }
    if (fs::exists(path + "-journal", ec)) fs::rename(path + "-journal", target + "-journal", ec);
    logf("Store: \"%s\" was unreadable and has been moved to \"%s\"; starting with empty settings",
         path.c_str(), target.c_str());
}

} // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    auto store = std::make_unique<SqliteStore>(path);
    std::string why;
    if (store->openAndLoad(why)) return store;
    logf("Store: cannot open \"%s\": %s", path.c_str(), why.c_str());
    if (store->wasBusy()) {
        logf("Store: \"%s\" is in use; settings are kept in memory only", path.c_str());
        return inMemory();
    }
    store.reset();
    moveAside(path);

    store = std::make_unique<SqliteStore>(path);
    if (store->openAndLoad(why)) return store;
    logf("Store: cannot create \"%s\": %s; settings are kept in memory only", path.c_str(), why.c_str());
    return inMemory();
}

} // namespace cw
