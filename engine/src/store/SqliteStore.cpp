// The durable store: one SQLite file, one transaction per flush, rollback journal with
// synchronous=FULL so that a flushed value survives a crash or power cut and a crash in the middle of
// a flush leaves the earlier values intact.
//
// Failures are sorted by what SQLite reports. A damaged file (SQLITE_CORRUPT, SQLITE_NOTADB, a failed
// quick check, or a header whose write version forbids writing) is renamed aside, never overwritten,
// and a fresh file takes every current value. Anything else (I/O errors, a full disk, permissions,
// a busy file) is trouble of the machine: nothing is moved, the values stay in memory, the problem is
// logged once and each later flush tries again.

#include "SaveSync.h"
#include "cw/base/Log.h"
#include "cw/store/KeyValueStore.h"

#include <sqlite3.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

namespace cw {

namespace {

enum ValueType { kBool = 0, kInt = 1, kFloat = 2, kString = 3 };

enum class OpenResult { kOk, kDamaged, kUnavailable };

bool moveAside(const std::string& path);

// True when the file holds at least one byte (an empty or missing file has nothing to lose).
bool hasContent(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec;
}

// A database header whose read or write version is above 2 makes SQLite refuse to write the file
// (SQLITE_READONLY): the header is damaged, not the permissions.
bool headerForbidsWriting(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[20] = {};
    if (!in.read(header, sizeof header)) return false;
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return false;
    return static_cast<unsigned char>(header[18]) > 2 || static_cast<unsigned char>(header[19]) > 2;
}

class SqliteStore final : public KeyValueStore {
  public:
    explicit SqliteStore(std::string path) : path_(std::move(path)) {}
    ~SqliteStore() override {
        if (!dirty_.empty()) writePending();
        close();
    }

    // Opens the file and loads its values into values_ (only when everything succeeded).
    OpenResult openAndLoad(std::string& why) {
        std::map<std::string, StoreValue> loaded;
        const OpenResult r = openInto(loaded, why);
        if (r == OpenResult::kOk) values_ = std::move(loaded);
        return r;
    }

    // The file cannot be used for now. With `retry`, each flush tries to create it again (there was
    // nothing in it to lose); otherwise the values live in memory for the rest of the run.
    void keepInMemory(bool retry) {
        close();
        retryOpen_ = retry;
    }

  protected:
    void writePending() override {
        if (!db_ && !reopen()) return;
        if (writeDirty()) {
            if (failing_) logf("Store: \"%s\" is written again", path_.c_str());
            failing_ = false;
            return;
        }
        if (isDamage(lastCode_)) {
            replaceDamagedFile();
            return;
        }
        if (!failing_)
            logf("Store: cannot write \"%s\": %s; the values are kept in memory and written at the next "
                 "flush",
                 path_.c_str(), lastWhy_.c_str());
        failing_ = true;
    }

  private:
    OpenResult openInto(std::map<std::string, StoreValue>& loaded, std::string& why) {
        close();
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            lastCode_ = rc & 0xff;
            close();
            return isDamage(lastCode_) ? OpenResult::kDamaged : OpenResult::kUnavailable;
        }
        sqlite3_busy_timeout(db_, 2000);
        bool damaged = false;
        const bool ok = exec("PRAGMA journal_mode=DELETE", why) && exec("PRAGMA synchronous=FULL", why) &&
                        integrityOk(why, damaged) &&
                        exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type "
                             "INTEGER NOT NULL, value)",
                             why) &&
                        load(loaded, why);
        if (ok) return OpenResult::kOk;
        close();
        return damaged || isDamage(lastCode_) ? OpenResult::kDamaged : OpenResult::kUnavailable;
    }

    bool isDamage(int code) const {
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) return true;
        return code == SQLITE_READONLY && headerForbidsWriting(path_);
    }

    // A retry after the file could not be created: only while it is still empty, so that saved values
    // written meanwhile by someone else are never overwritten.
    bool reopen() {
        if (!retryOpen_) {
            dirty_.clear(); // memory only: values_ holds everything
            return false;
        }
        if (hasContent(path_)) {
            logf("Store: \"%s\" appeared meanwhile; settings are kept in memory only", path_.c_str());
            retryOpen_ = false;
            dirty_.clear();
            return false;
        }
        std::map<std::string, StoreValue> ignored;
        std::string why;
        if (openInto(ignored, why) != OpenResult::kOk) return false;
        retryOpen_ = false;
        dirty_ = values_; // nothing was written before: write everything
        return true;
    }

    // A file that passed the check on open and turned out damaged when written (damaged pages, or a
    // header that makes it read-only): rather than lose this and every later write, it is moved aside
    // and all current values go to a fresh file.
    void replaceDamagedFile() {
        close();
        if (!moveAside(path_)) {
            logf("Store: settings are kept in memory only");
            keepInMemory(false);
            return;
        }
        std::map<std::string, StoreValue> ignored;
        std::string why;
        if (openInto(ignored, why) != OpenResult::kOk) {
            logf("Store: cannot create \"%s\": %s; the values are kept in memory and written at the next "
                 "flush",
                 path_.c_str(), why.c_str());
            keepInMemory(true);
            failing_ = true;
            return;
        }
        dirty_ = values_;
        writeDirty();
    }

    // Writes the pending values in one transaction; false when it fails (the reason in lastWhy_).
    bool writeDirty() {
        std::string why;
        if (!exec("BEGIN IMMEDIATE", why)) {
            lastWhy_ = why;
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
        if (!ok) {
            why = sqlite3_errmsg(db_);
            lastCode_ = sqlite3_errcode(db_) & 0xff;
        }
        sqlite3_finalize(st);
        std::string why2;
        if (ok && exec("COMMIT", why2)) {
            dirty_.clear();
            persistSaveFiles();
            return true;
        }
        const int failed = lastCode_;
        exec("ROLLBACK", why2);
        lastCode_ = failed;
        lastWhy_ = why.empty() ? why2 : why;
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

    // False when the check cannot run or finds damage (then `damaged` is set).
    bool integrityOk(std::string& why, bool& damaged) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            lastCode_ = sqlite3_errcode(db_) & 0xff;
            return false;
        }
        const int rc = sqlite3_step(st);
        bool ok = rc == SQLITE_ROW;
        if (ok) {
            const unsigned char* text = sqlite3_column_text(st, 0);
            ok = text && std::strcmp(reinterpret_cast<const char*>(text), "ok") == 0;
            if (!ok) {
                why = text ? reinterpret_cast<const char*>(text) : "integrity check failed";
                damaged = true;
            }
        } else {
            why = sqlite3_errmsg(db_);
            lastCode_ = sqlite3_errcode(db_) & 0xff;
        }
        sqlite3_finalize(st);
        return ok;
    }

    bool load(std::map<std::string, StoreValue>& out, std::string& why) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &st, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            lastCode_ = sqlite3_errcode(db_) & 0xff;
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (!k) continue;
            std::string key(k, size_t(sqlite3_column_bytes(st, 0)));
            switch (sqlite3_column_int(st, 1)) {
            case kBool:
                out[key] = sqlite3_column_int(st, 2) != 0;
                break;
            case kInt:
                out[key] = sqlite3_column_int(st, 2);
                break;
            case kFloat:
                out[key] = float(sqlite3_column_double(st, 2));
                break;
            case kString: {
                const char* s = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                out[key] = s ? std::string(s, size_t(sqlite3_column_bytes(st, 2))) : std::string();
                break;
            }
            default:
                logf("Store: key \"%s\" has an unknown type; ignored", key.c_str());
                break;
            }
        }
        const bool ok = rc == SQLITE_DONE;
        if (!ok) {
            why = sqlite3_errmsg(db_);
            lastCode_ = sqlite3_errcode(db_) & 0xff;
        }
        sqlite3_finalize(st);
        return ok;
    }

    void close() {
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    std::string path_;
    sqlite3* db_ = nullptr;
    int lastCode_ = SQLITE_OK;
    std::string lastWhy_;
    bool retryOpen_ = false; // no file yet: each flush tries to create it
    bool failing_ = false;   // the last write failed (logged once until a write succeeds)
};

// Renames the store (and a leftover journal) to a free "<path>.corrupt-<time>[-n]" name; false when
// the damaged file is still in the way.
bool moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    std::string base = path + ".corrupt-" + std::to_string((long long)std::time(nullptr));
    std::string target = base;
    for (int n = 1; fs::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        logf("Store: cannot move \"%s\" aside: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    if (fs::exists(path + "-journal", ec)) fs::rename(path + "-journal", target + "-journal", ec);
    logf("Store: \"%s\" was unreadable and has been moved to \"%s\"; starting with empty settings",
         path.c_str(), target.c_str());
    return true;
}

} // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    auto store = std::make_unique<SqliteStore>(path);
    std::string why;
    OpenResult r = store->openAndLoad(why);
    if (r == OpenResult::kOk) return store;
    logf("Store: cannot open \"%s\": %s", path.c_str(), why.c_str());
    if (r == OpenResult::kDamaged) {
        if (!moveAside(path)) {
            logf("Store: settings are kept in memory only");
            store->keepInMemory(false);
            return store;
        }
        r = store->openAndLoad(why);
        if (r == OpenResult::kOk) return store;
        logf("Store: cannot create \"%s\": %s", path.c_str(), why.c_str());
    }
    // Trouble of the machine: an empty or missing file is created at a later flush; a file with
    // saved values is left as it is and this run keeps its settings in memory.
    const bool retry = !hasContent(path);
    logf(retry ? "Store: settings are kept in memory until \"%s\" can be created"
               : "Store: \"%s\" is left untouched; settings are kept in memory for this run",
         path.c_str());
    store->keepInMemory(retry);
    return store;
}

} // namespace cw
