#include "engine/store/settings_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kComponent = "settings";

const char* typeName(SettingsStore::Type type) {
    return type == SettingsStore::Type::Bool ? "bool" : "int";
}

SettingsStore::Type typeFromName(const unsigned char* name) {
    return name && std::string_view(reinterpret_cast<const char*>(name)) == "bool"
               ? SettingsStore::Type::Bool
               : SettingsStore::Type::Int;
}

// sqlite3_bind_text reads a null pointer as SQL NULL, which an empty string_view may carry.
void bindKey(sqlite3_stmt* statement, int index, std::string_view key) {
    sqlite3_bind_text(statement, index, key.data() ? key.data() : "", static_cast<int>(key.size()),
                      SQLITE_STATIC);
}

int clampToInt(sqlite3_int64 value) {
    return static_cast<int>(std::clamp<sqlite3_int64>(value, INT_MIN, INT_MAX));
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

bool pathExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Moves a broken store and its journal files out of the way; returns the new name or "".
std::string moveAside(const std::string& path) {
    std::string base = path + ".broken-" + utcStamp();
    std::string target = base;
    for (int n = 2; pathExists(target); ++n) target = base + "-" + std::to_string(n);

    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (ec) return "";
    // A log left beside a replaced file would be replayed into the fresh store.
    for (const char* suffix : {"-wal", "-journal"}) {
        if (pathExists(path + suffix)) std::filesystem::rename(path + suffix, target + suffix, ec);
    }
    std::filesystem::remove(path + "-shm", ec);
    return target;
}

}  // namespace

class SettingsStore::Connection {
  public:
    enum class Failure { None, Broken, Unavailable };

    ~Connection() {
        for (sqlite3_stmt* s : {set_, all_}) sqlite3_finalize(s);
        sqlite3_close_v2(db_);
    }

    // Opens the file and proves it readable; on failure says whether the file itself is bad.
    static std::unique_ptr<Connection> open(const std::string& path, Failure& failure,
                                            std::string& reason) {
        auto c = std::unique_ptr<Connection>(new Connection);
        failure = Failure::None;
        int rc = sqlite3_open_v2(path.c_str(), &c->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc == SQLITE_OK) rc = c->prepare();
        if (rc == SQLITE_OK) return c;

        reason = c->db_ ? sqlite3_errmsg(c->db_) : sqlite3_errstr(rc);
        int primary = rc & 0xff;
        bool fileIsBad = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ||
                         primary == SQLITE_CANTOPEN || primary == SQLITE_ERROR;
        failure = fileIsBad && pathExists(path) ? Failure::Broken : Failure::Unavailable;
        return nullptr;
    }

    std::vector<Entry> rows() const {
        std::vector<Entry> out;
        while (sqlite3_step(all_) == SQLITE_ROW) {
            const unsigned char* key = sqlite3_column_text(all_, 0);
            int keyBytes = sqlite3_column_bytes(all_, 0);
            out.push_back({std::string(reinterpret_cast<const char*>(key), keyBytes),
                           typeFromName(sqlite3_column_text(all_, 1)),
                           clampToInt(sqlite3_column_int64(all_, 2))});
        }
        sqlite3_reset(all_);
        return out;
    }

    // Writes every value in one transaction: all of them, or none and the reason.
    template <class Values>
    bool writeAll(const Values& values, std::string& reason) {
        int rc = exec("BEGIN IMMEDIATE");
        for (auto it = values.begin(); rc == SQLITE_OK && it != values.end(); ++it) {
            bindKey(set_, 1, it->first);
            sqlite3_bind_text(set_, 2, typeName(it->second.type), -1, SQLITE_STATIC);
            sqlite3_bind_int64(set_, 3, it->second.value);
            rc = sqlite3_step(set_);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            sqlite3_reset(set_);
            sqlite3_clear_bindings(set_);
        }
        if (rc == SQLITE_OK) rc = exec("COMMIT");
        if (rc == SQLITE_OK) return true;
        reason = sqlite3_errmsg(db_);
        // A failed commit may have rolled back already; then this only says so.
        if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
        return false;
    }

    void checkpoint() {
        int rc =
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc != SQLITE_OK) log::warn(kComponent, std::string("flush: ") + sqlite3_errmsg(db_));
    }

  private:
    Connection() = default;

    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    int prepare() {
        // Another running copy of the game may hold the file for a moment.
        sqlite3_busy_timeout(db_, 2000);
        // Everything up to the statements only reads, so a file found broken is set aside
        // exactly as it was.
        int rc = exec("PRAGMA synchronous=FULL");
        if (rc == SQLITE_OK) rc = integrityCheck();
        if (rc == SQLITE_OK) {
            rc = exec(
                "CREATE TABLE IF NOT EXISTS settings ("
                " key TEXT PRIMARY KEY NOT NULL,"
                " type TEXT NOT NULL CHECK (type IN ('int', 'bool')),"
                " value INTEGER NOT NULL) WITHOUT ROWID");
        }
        const char* setSql =
            "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3)"
            " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
        const char* allSql = "SELECT key, type, value FROM settings ORDER BY key";
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, setSql, -1, &set_, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, allSql, -1, &all_, nullptr);
        // The log lets each commit append instead of rewriting pages.
        if (rc == SQLITE_OK) rc = exec("PRAGMA journal_mode=WAL");
        return rc;
    }

    // A file with a valid header but damaged pages opens fine; only a check reads them.
    int integrityCheck() {
        sqlite3_stmt* check = nullptr;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(check);
            const unsigned char* verdict = sqlite3_column_text(check, 0);
            if (rc == SQLITE_ROW) {
                bool ok =
                    verdict && std::string_view(reinterpret_cast<const char*>(verdict)) == "ok";
                rc = ok ? SQLITE_OK : SQLITE_CORRUPT;
            }
        }
        sqlite3_finalize(check);
        return rc;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
};

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) {
    ++store_.batchDepth_;
}

SettingsStore::Batch::~Batch() {
    commit();
}

bool SettingsStore::Batch::commit() {
    if (!open_) return true;
    open_ = false;
    if (--store_.batchDepth_ > 0) return true;
    bool saved = store_.commitUnsaved();
    if (store_.flushAfterBatch_) store_.flush();
    return saved;
}

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() {
    close();
}

bool SettingsStore::open(const std::string& path) {
    close();
    Connection::Failure failure;
    std::string reason;
    db_ = Connection::open(path, failure, reason);
    if (!db_ && failure == Connection::Failure::Broken) {
        std::string aside = moveAside(path);
        if (!aside.empty()) {
            log::warn(kComponent, path + " is not a readable settings store (" + reason +
                                      "); moved to " + aside + ", starting a fresh store");
            db_ = Connection::open(path, failure, reason);
        }
    }
    if (!db_) {
        log::error(kComponent, "cannot use " + path + " (" + reason +
                                   "); settings are kept in memory for this run");
        mode_ = Mode::MemoryOnly;
        return false;
    }
    for (Entry& e : db_->rows()) values_[std::move(e.key)] = {e.type, e.value};
    path_ = path;
    mode_ = Mode::ReadWrite;
    return true;
}

bool SettingsStore::isOpen() const {
    return !path_.empty();
}
const std::string& SettingsStore::path() const {
    return path_;
}

const SettingsStore::Value* SettingsStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int SettingsStore::getInt(std::string_view key, int def) const {
    const Value* v = find(key);
    return v ? v->value : def;
}

bool SettingsStore::getBool(std::string_view key, bool def) const {
    const Value* v = find(key);
    return v ? v->value != 0 : def;
}

bool SettingsStore::has(std::string_view key) const {
    return find(key) != nullptr;
}

void SettingsStore::setInt(std::string_view key, int value) {
    set(key, Type::Int, value);
}
void SettingsStore::setBool(std::string_view key, bool value) {
    set(key, Type::Bool, value ? 1 : 0);
}

void SettingsStore::set(std::string_view key, Type type, int value) {
    std::string name(key);
    values_[name] = {type, value};
    unsaved_[std::move(name)] = {type, value};
    if (batchDepth_ == 0) commitUnsaved();
}

bool SettingsStore::commitUnsaved() {
    if (unsaved_.empty()) return true;
    std::string reason;
    switch (mode_) {
        case Mode::ReadWrite:
            if (db_->writeAll(unsaved_, reason)) {
                unsaved_.clear();
                return true;
            }
            log::warn(kComponent, "cannot save " + std::to_string(unsaved_.size()) +
                                      " value(s) to " + path_ + " (" + reason +
                                      "); kept in memory and tried again with the next save");
            break;
        case Mode::Closed:
            log::warnOnce(kComponent, "not-open",
                          "settings set before the store was opened; kept in memory");
            break;
        case Mode::ReadOnly:
        case Mode::MemoryOnly:
            log::warnOnce(kComponent, "not-saved",
                          "settings are not saved this run: " +
                              (path_.empty() ? std::string("no store file could be used")
                                             : path_ + " cannot be written"));
            break;
    }
    ++failedCommits_;
    return false;
}

void SettingsStore::flush() {
    // A flush inside a batch would write half of it.
    flushAfterBatch_ = batchDepth_ > 0;
    if (flushAfterBatch_) return;
    commitUnsaved();
    if (db_) db_->checkpoint();
}

std::vector<SettingsStore::Entry> SettingsStore::all() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, v] : values_) out.push_back({key, v.type, v.value});
    return out;
}

void SettingsStore::close() {
    if (db_ && !unsaved_.empty()) commitUnsaved();
    db_.reset();
    path_.clear();
    mode_ = Mode::Closed;
    values_.clear();
    unsaved_.clear();
    failedCommits_ = 0;
    flushAfterBatch_ = false;
}

SettingsStore& settings() {
    static SettingsStore store;
    return store;
}

}  // namespace engine
