#include "engine/store/settings_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/real_number.h"
#include "engine/store/settings_salvage.h"
#include "engine/store/sqlite_uri.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Entry = SettingsStore::Entry;
using Mode = SettingsStore::Mode;

constexpr const char* kComponent = "settings";
constexpr const char* kCreateTable =
    "CREATE TABLE settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'bool')),"
    " value INTEGER NOT NULL) WITHOUT ROWID";

// The header's user version of a store whose creation has reached the disk. A new store is
// built without a single sync, as it holds nothing yet; its first save syncs the file and the
// folder once and sets this in the same transaction, so a store killed before that (whatever
// run opens it next) is synced by its next first save.
constexpr int kSyncedVersion = 1;
constexpr const char* kMarkSynced = "PRAGMA user_version = 1";  // kSyncedVersion

const char* typeName(SettingsStore::Type type) {
    return type == SettingsStore::Type::Bool ? "bool" : "int";
}

int saturate(double v) {
    return static_cast<int>(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX)));
}

// A stored value as the int it stands for: integers are clamped into range, finite reals
// truncated, texts taken when the whole text is a number. Anything else is no value.
std::optional<int> storedNumber(sqlite3_stmt* row, int column) {
    switch (sqlite3_column_type(row, column)) {
        case SQLITE_INTEGER:
            return static_cast<int>(
                std::clamp<sqlite3_int64>(sqlite3_column_int64(row, column), INT_MIN, INT_MAX));
        case SQLITE_FLOAT: {
            double v = sqlite3_column_double(row, column);
            if (!std::isfinite(v)) return std::nullopt;
            return saturate(v);
        }
        case SQLITE_TEXT: {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
            std::string_view s(text ? text : "",
                               static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
            while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
            while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
            if (!s.empty() && s.front() == '+') s.remove_prefix(1);
            double v = 0;
            auto [end, ec] = readReal(s.data(), s.data() + s.size(), v);
            if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
                return std::nullopt;
            return saturate(v);
        }
        default:
            return std::nullopt;
    }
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
    return fs::exists(fs::symlink_status(path, ec));
}

// Moves a store file and its journal files out of the way; returns the new name or "".
std::string moveAside(const std::string& path) {
    std::string base = path + ".broken-" + utcStamp();
    std::string target = base;
    for (int n = 2; pathExists(target); ++n) target = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) return "";
    // A log left beside a replaced file would be replayed into the fresh store.
    for (const char* suffix : {"-wal", "-journal"}) {
        if (pathExists(path + suffix)) fs::rename(path + suffix, target + suffix, ec);
    }
    fs::remove(path + "-shm", ec);
    return target;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string quotedName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Failures of the moment (a lock, the disk, a file out of reach), after which the same file
// may well read and write on the next try; any other refusal is the file's own. "Out of memory"
// is not among them: a damaged schema can make SQLite say so on every start, and a salvage
// loses nothing even where memory was short.
bool momentaryFailure(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_PROTOCOL:
        case SQLITE_READONLY:
        case SQLITE_FULL:
            return true;
        default:
            return false;
    }
}

std::string countText(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " value" : " values");
}

}  // namespace

// What a file holds, read without writing anything.
struct SettingsFile::Survey {
    enum class Kind {
        Empty,        // a database without tables: a new store
        Ours,         // the store's own table, sound
        Damaged,      // the store's own table (or the file's pages) cannot be read in full
        OtherLayout,  // a "settings" table of another layout
        Foreign,      // a database without a "settings" table
        NotDatabase,  // not an SQLite database at all
        Unreadable,   // the file cannot be read now (locked, I/O error, no log in reach)
    };
    Kind kind = Kind::Unreadable;
    std::string reason;
    std::vector<Entry> rows;
    // SQLite read every row of the table in one walk (or there is no table to read).
    bool whole = false;
};

SettingsFile::~SettingsFile() {
    sqlite3_finalize(set_);
    sqlite3_close_v2(db_);
}

std::unique_ptr<SettingsFile> SettingsFile::connect(const std::string& target, int flags,
                                                    std::string& reason) {
    auto f = std::unique_ptr<SettingsFile>(new SettingsFile);
    int rc = sqlite3_open_v2(target.c_str(), &f->db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        reason = f->db_ ? sqlite3_errmsg(f->db_) : sqlite3_errstr(rc);
        return nullptr;
    }
    // Another running copy of the game may hold the file for a moment.
    sqlite3_busy_timeout(f->db_, 2000);
    return f;
}

int SettingsFile::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

std::string SettingsFile::error() const {
    return sqlite3_errmsg(db_);
}

bool SettingsFile::writable() const {
    return sqlite3_db_readonly(db_, "main") == 0;
}

std::vector<Entry> SettingsFile::readRows(const std::string& sql, int keyColumn, int typeColumn,
                                          int valueColumn, bool& complete) {
    std::vector<Entry> rows;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        const unsigned char* key = sqlite3_column_text(s, keyColumn);
        std::optional<int> value = storedNumber(s, valueColumn);
        if (!key || !value) continue;
        Entry e;
        e.key.assign(reinterpret_cast<const char*>(key),
                     static_cast<std::size_t>(sqlite3_column_bytes(s, keyColumn)));
        const unsigned char* type = typeColumn >= 0 ? sqlite3_column_text(s, typeColumn) : nullptr;
        e.type = type && std::string_view(reinterpret_cast<const char*>(type)) == "bool"
                     ? SettingsStore::Type::Bool
                     : SettingsStore::Type::Int;
        e.value = e.type == SettingsStore::Type::Bool ? (*value != 0) : *value;
        rows.push_back(std::move(e));
    }
    complete = rc == SQLITE_DONE;
    sqlite3_finalize(s);
    return rows;
}

SettingsFile::Survey SettingsFile::survey() {
    Survey out;
    using Kind = Survey::Kind;
    std::vector<std::string> tables;
    sqlite3_stmt* s = nullptr;
    // The tables as SQLite itself knows them from their definitions, not by the schema's type
    // column, which a damaged file may spell otherwise ("tabLe") while the table still stands.
    int rc = sqlite3_prepare_v2(db_,
                                "SELECT name FROM pragma_table_list WHERE schema = 'main' AND "
                                "type = 'table' AND name <> 'sqlite_schema'",
                                -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        if (const unsigned char* name = sqlite3_column_text(s, 0))
            tables.emplace_back(reinterpret_cast<const char*>(name));
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        out.reason = error();
        // Only a failure of the moment leaves the file unread; anything else SQLite refuses in
        // it, such as a header naming a format it does not know, is damage, and the rows
        // behind it are salvaged.
        out.kind = (rc & 0xff) == SQLITE_NOTADB ? Kind::NotDatabase
                   : momentaryFailure(rc)       ? Kind::Unreadable
                                                : Kind::Damaged;
        return out;
    }
    if (tables.empty()) {
        // Views or indexes without tables are not a new store: their names stand in the way.
        rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema", -1, &s, nullptr);
        const bool nothing =
            rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 0;
        sqlite3_finalize(s);
        out.kind = nothing ? Kind::Empty : Kind::Foreign;
        out.whole = true;
        if (!nothing) out.reason = "no tables";
        // A file without tables may still have damaged pages, which a new table would live on.
        if (const std::string verdict = nothing ? check() : "ok"; verdict != "ok") {
            out.kind = Kind::Damaged;
            out.reason = verdict;
        }
        return out;
    }
    if (std::find(tables.begin(), tables.end(), "settings") == tables.end()) {
        out.kind = Kind::Foreign;
        out.reason = "no settings table";
        return out;
    }

    std::vector<std::string> columns;
    rc = sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('settings')", -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        const unsigned char* name = sqlite3_column_text(s, 0);
        columns.emplace_back(name ? reinterpret_cast<const char*>(name) : "");
    }
    sqlite3_finalize(s);
    auto column = [&](const char* name) {
        auto it = std::find(columns.begin(), columns.end(), name);
        return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
    };
    bool complete = false;
    if (columns == std::vector<std::string>{"key", "type", "value"}) {
        out.rows =
            readRows("SELECT key, type, value FROM settings ORDER BY key", 0, 1, 2, complete);
        out.whole = complete;
        const std::string verdict = complete ? check() : error();
        out.kind = verdict == "ok" ? Kind::Ours : Kind::Damaged;
        if (out.kind == Kind::Damaged) out.reason = verdict;
        return out;
    }
    // An older layout: the key is the column named so (else the first), the value likewise
    // (else the first column that is neither the key nor the type), a type where there is one.
    int key = column("key") >= 0 ? column("key") : column("name") >= 0 ? column("name") : 0;
    const int type = column("type");
    int value = column("value");
    for (int i = 0; value < 0 && i < static_cast<int>(columns.size()); ++i)
        if (i != key && i != type) value = i;
    if (value < 0) {
        out.kind = Kind::Foreign;
        out.reason = "a settings table without values";
        return out;
    }
    std::string sql = "SELECT " + quotedName(columns[static_cast<std::size_t>(key)]) + ", " +
                      quotedName(columns[static_cast<std::size_t>(value)]);
    if (type >= 0) sql += ", " + quotedName(columns[static_cast<std::size_t>(type)]);
    out.rows = readRows(sql + " FROM settings", 0, type >= 0 ? 2 : -1, 1, complete);
    out.whole = complete;
    const std::string verdict = complete ? check() : error();
    out.kind = verdict == "ok" ? Kind::OtherLayout : Kind::Damaged;
    out.reason = verdict == "ok" ? "columns " + std::to_string(columns.size()) : verdict;
    return out;
}

std::string SettingsFile::check() {
    // A file with a sound header and damaged pages may still read; only a check tells, and
    // only the full one sees rows out of key order, which later saves would not find.
    std::string verdict = "no verdict";
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return verdict;
}

std::vector<Entry> SettingsFile::salvage(const std::string& path) {
    // Through SQLite first, from both ends of the tree, each walk as far as it gets; then the
    // file's pages one by one for what lies behind a damaged page of the tree.
    std::map<std::string, Entry> found;
    bool complete = false;
    for (const char* order : {"ASC", "DESC"}) {
        for (Entry& e :
             readRows(std::string("SELECT key, type, value FROM settings ORDER BY key ") + order, 0,
                      1, 2, complete))
            found.try_emplace(e.key, e);
    }
    for (Entry& e : salvageSettingsPages(readFile(path))) found.try_emplace(e.key, e);
    std::vector<Entry> rows;
    rows.reserve(found.size());
    for (auto& [key, e] : found) rows.push_back(std::move(e));
    return rows;
}

bool SettingsFile::createTable() {
    return exec(kCreateTable) == SQLITE_OK;
}

bool SettingsFile::createStore() {
    // Eight syncs of the disk otherwise (four to make the table, four to start the log), all
    // before the first frame of a first run. A kill on the way leaves a file that opens as new:
    // the journal still undoes a half-made table.
    return exec("PRAGMA synchronous=OFF") == SQLITE_OK && createTable() &&
           exec("PRAGMA journal_mode=WAL") == SQLITE_OK && startWriting();
}

bool SettingsFile::syncCreation(std::string& reason) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods) {
        reason = "the store file cannot be synced";
        return false;
    }
    if (const int rc = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL); rc != SQLITE_OK) {
        reason = std::string("cannot sync the store file (") + sqlite3_errstr(rc) + ")";
        return false;
    }
    // As SQLite does for its logs, the folder is synced where the system allows it.
    const char* name = sqlite3_db_filename(db_, "main");
    std::string folder = name ? fs::path(name).parent_path().string() : "";
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

bool SettingsFile::startWriting() {
    // Freed pages are cleared, so a salvage of this file never meets old rows.
    if (exec("PRAGMA synchronous=FULL") != SQLITE_OK ||
        exec("PRAGMA secure_delete=ON") != SQLITE_OK)
        return false;
    // The log lets each commit append instead of rewriting pages.
    if (exec("PRAGMA journal_mode=WAL") != SQLITE_OK) return false;
    sqlite3_stmt* version = nullptr;
    synced_ = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &version, nullptr) == SQLITE_OK &&
              sqlite3_step(version) == SQLITE_ROW &&
              sqlite3_column_int(version, 0) >= kSyncedVersion;
    sqlite3_finalize(version);
    const char* setSql =
        "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
    return sqlite3_prepare_v2(db_, setSql, -1, &set_, nullptr) == SQLITE_OK;
}

bool SettingsFile::writeRows(const std::vector<Entry>& entries) {
    int rc = SQLITE_OK;
    for (auto it = entries.begin(); rc == SQLITE_OK && it != entries.end(); ++it) {
        sqlite3_bind_text(set_, 1, it->key.data(), static_cast<int>(it->key.size()), SQLITE_STATIC);
        sqlite3_bind_text(set_, 2, typeName(it->type), -1, SQLITE_STATIC);
        sqlite3_bind_int64(set_, 3, it->value);
        rc = sqlite3_step(set_);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(set_);
        sqlite3_clear_bindings(set_);
    }
    return rc == SQLITE_OK;
}

bool SettingsFile::writeAll(const std::vector<Entry>& entries, std::string& reason) {
    if (set_ && !synced_ && !syncCreation(reason)) return false;
    bool ok = set_ && exec("BEGIN IMMEDIATE") == SQLITE_OK && writeRows(entries) &&
              (synced_ || exec(kMarkSynced) == SQLITE_OK) && exec("COMMIT") == SQLITE_OK;
    if (ok) {
        synced_ = true;
        return true;
    }
    reason = set_ ? error() : "the store is not open for writing";
    // A failed commit may have rolled back already.
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    return false;
}

int SettingsFile::migrate(const std::vector<Entry>& rows, std::string& keptAs,
                          std::string& reason) {
    // The old table stays in the file under a new name; the move, the new table and its rows
    // are one transaction.
    keptAs = "settings_old";
    for (int n = 2;; ++n) {
        std::string probe = "SELECT 1 FROM sqlite_schema WHERE name = '" + keptAs + "'";
        bool taken = false;
        sqlite3_exec(
            db_, probe.c_str(),
            [](void* flag, int, char**, char**) {
                *static_cast<bool*>(flag) = true;
                return 0;
            },
            &taken, nullptr);
        if (!taken) break;
        keptAs = "settings_old_" + std::to_string(n);
    }
    const std::string rename = "ALTER TABLE settings RENAME TO " + keptAs;
    bool ok =
        exec("BEGIN IMMEDIATE") == SQLITE_OK && exec(rename.c_str()) == SQLITE_OK && createTable();
    if (ok) {
        const char* insertSql =
            "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3)"
            " ON CONFLICT (key) DO NOTHING";
        ok = sqlite3_prepare_v2(db_, insertSql, -1, &set_, nullptr) == SQLITE_OK &&
             writeRows(rows) && exec("COMMIT") == SQLITE_OK;
        sqlite3_finalize(set_);
        set_ = nullptr;
    }
    if (ok) return SQLITE_OK;
    // The failing step's code and message, before a rollback replaces them.
    const int failure = sqlite3_errcode(db_);
    reason = error();
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    return failure == SQLITE_OK ? SQLITE_ERROR : failure;
}

void SettingsFile::checkpoint() {
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) log::warn(kComponent, "flush: " + error());
}

SettingsFile::Opened SettingsFile::open(const std::string& path) {
    using Kind = Survey::Kind;
    Opened out;
    auto memoryOnly = [&](const std::string& why, std::vector<Entry> rows = {}) {
        log::error(kComponent, why + "; progress is kept in memory for this run");
        out.file.reset();
        out.mode = Mode::MemoryOnly;
        out.rows = std::move(rows);
        return std::move(out);
    };
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);  // through links
    if (fs::is_directory(status)) return memoryOnly(path + " is a directory, not a settings store");
    if (fs::exists(status) && !fs::is_regular_file(status))
        return memoryOnly(path + " is not a regular file");
    const bool existed = fs::exists(status);

    std::string reason;
    std::unique_ptr<SettingsFile> f =
        connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, reason);
    if (!f && existed) f = connect(path, SQLITE_OPEN_READONLY, reason);
    if (!f)
        return memoryOnly((existed ? "cannot read " : "cannot create ") + path + " (" + reason +
                          ")");
    // Whether the disk lets the file be written, asked before anything is read: once SQLite has
    // read a header that names versions it does not know, it refuses to write the file too.
    const bool writable = f->writable();
    Survey found = f->survey();
    if (found.kind == Kind::Unreadable && !writable) {
        // Read-only, a store in log mode cannot make the files its reader needs beside it;
        // the main file alone holds everything up to the last flush.
        std::string why;
        auto frozen =
            connect(immutableSqliteUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, why);
        if (frozen) {
            Survey again = frozen->survey();
            if (again.kind != Kind::Unreadable) f = std::move(frozen), found = std::move(again);
        }
    }
    if (writable && !f->writable() &&
        (found.kind == Kind::Ours || found.kind == Kind::OtherLayout ||
         found.kind == Kind::Empty)) {
        found.kind = Kind::Damaged;
        found.reason = "its header forbids writing";
    }
    // A header SQLite refuses outright may stand before pages that still hold rows.
    if (found.kind == Kind::NotDatabase && !salvageSettingsPages(readFile(path)).empty())
        found.kind = Kind::Damaged;

    // Moves the file aside and starts a fresh store holding `rows`.
    auto startFresh = [&](const std::vector<Entry>& rows, std::string& keptAs) {
        f.reset();
        keptAs = moveAside(path);
        if (keptAs.empty()) return false;
        std::string why;
        f = connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why);
        return f && f->createStore() && f->writeAll(rows, why);
    };
    auto keep = [&](Mode mode, std::vector<Entry> rows) {
        out.file = std::move(f);
        out.mode = mode;
        out.rows = std::move(rows);
        return std::move(out);
    };

    switch (found.kind) {
        case Kind::Unreadable:
            return memoryOnly("cannot read " + path + " (" + found.reason + ")");
        case Kind::Ours:
            if (!writable || !f->startWriting()) {
                log::warn(kComponent, path + " cannot be written; its " +
                                          countText(found.rows.size()) +
                                          " are read, and nothing is saved this run");
                return keep(Mode::ReadOnly, std::move(found.rows));
            }
            log::debug(kComponent, path + ": " + countText(found.rows.size()));
            return keep(Mode::ReadWrite, std::move(found.rows));
        case Kind::OtherLayout: {
            std::string keptAs, why;
            const int migrated = writable ? f->migrate(found.rows, keptAs, why) : SQLITE_READONLY;
            if (migrated == SQLITE_OK && f->startWriting()) {
                log::warn(kComponent, path + " held an older layout (" + found.reason +
                                          "); migrated its " + countText(found.rows.size()) +
                                          ", the old table is kept as " + keptAs);
                return keep(Mode::ReadWrite, std::move(found.rows));
            }
            // A file that will never take the new table in place gives its rows to a fresh store.
            if (writable && migrated != SQLITE_OK && !momentaryFailure(migrated)) {
                if (!startFresh(found.rows, keptAs))
                    return memoryOnly(path + " held an older layout that cannot be migrated (" +
                                          why + "), and no fresh store can be made beside it",
                                      std::move(found.rows));
                log::warn(kComponent,
                          path + " held an older layout that cannot be migrated in place (" + why +
                              "); its " + countText(found.rows.size()) +
                              " are moved into a fresh store, the old file is kept as " + keptAs);
                return keep(Mode::ReadWrite, std::move(found.rows));
            }
            log::warn(kComponent, path + " holds an older layout and cannot be migrated now; its " +
                                      countText(found.rows.size()) +
                                      " are read, and nothing is saved this run");
            return keep(Mode::ReadOnly, std::move(found.rows));
        }
        case Kind::Empty:
            if (!writable) return memoryOnly(path + " is an empty store that cannot be written");
            if (f->createStore()) {
                log::info(kComponent, "new settings store " + path);
                return keep(Mode::ReadWrite, {});
            }
            if (!existed)
                return memoryOnly("cannot create a store in " + path + " (" + f->error() + ")");
            // A file that reads as empty but cannot be built on is damaged below what reads.
            found.reason = f->error();
            [[fallthrough]];
        case Kind::Damaged: {
            // Rows that SQLite could not reach may have stood on the damaged pages.
            out.valuesMayBeLost = !found.whole;
            std::vector<Entry> rows = f->salvage(path);
            // What the survey read (an older layout's rows among them) fills the gaps.
            for (Entry& e : found.rows) {
                const auto same = [&](const Entry& r) { return r.key == e.key; };
                if (std::find_if(rows.begin(), rows.end(), same) == rows.end())
                    rows.push_back(std::move(e));
            }
            std::sort(rows.begin(), rows.end(),
                      [](const Entry& a, const Entry& b) { return a.key < b.key; });
            if (!writable) {
                log::warn(kComponent, path + " is damaged (" + found.reason + ") and cannot be " +
                                          "written; " + countText(rows.size()) +
                                          " salvaged for this run, nothing is saved");
                return keep(Mode::ReadOnly, std::move(rows));
            }
            std::string keptAs;
            if (!startFresh(rows, keptAs))
                return memoryOnly(path + " is damaged (" + found.reason + "); " +
                                      countText(rows.size()) + " salvaged, but no fresh store " +
                                      "can be made beside it",
                                  std::move(rows));
            log::warn(kComponent,
                      path + " was damaged (" + found.reason + "); " + countText(rows.size()) +
                          " salvaged into a fresh store, the damaged file is kept as " + keptAs);
            return keep(Mode::ReadWrite, std::move(rows));
        }
        case Kind::Foreign:
        case Kind::NotDatabase: {
            const std::string what = found.kind == Kind::Foreign
                                         ? "is not a settings store (" + found.reason + ")"
                                         : "is not a database (" + found.reason + ")";
            // A database of another program held nothing of ours; bytes that are none may
            // have been a store.
            out.valuesMayBeLost = found.kind == Kind::NotDatabase;
            std::string keptAs;
            if (!writable || !startFresh({}, keptAs))
                return memoryOnly(path + " " + what + " and cannot be set aside");
            log::warn(kComponent, path + " " + what +
                                      "; nothing in it is readable, it is kept as " + keptAs +
                                      " and a fresh store is started");
            return keep(Mode::ReadWrite, {});
        }
    }
    return memoryOnly("cannot use " + path);
}

}  // namespace engine
