#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/store/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The SQLite file behind the settings store. Opening it keeps whatever can be kept: the file is
// read and written; or read only when it cannot be written; a damaged file is salvaged row by
// row into a fresh one (the damaged file kept beside it as "<path>.broken-<UTC time>"); an
// older layout of the table is migrated in place, or moved into a fresh store where the file will
// not take it; only a file with nothing readable in it is set aside for a fresh store. Every
// outcome is one log line.
class SettingsFile {
  public:
    using Entry = SettingsStore::Entry;
    struct Opened {
        std::unique_ptr<SettingsFile> file;  // null when no file can be used at all
        SettingsStore::Mode mode = SettingsStore::Mode::MemoryOnly;
        std::vector<Entry> rows;
        // The file was damaged past what can be vouched for: SQLite could not read its table
        // through, or nothing in it was readable, so some of its values may be lost.
        bool valuesMayBeLost = false;
    };
    static Opened open(const std::string& path);

    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Every entry in one transaction: all written, or none and the reason.
    bool writeAll(const std::vector<Entry>& entries, std::string& reason);
    // Folds the write-ahead log back into the main file.
    void checkpoint();

  private:
    struct Survey;
    SettingsFile() = default;
    static std::unique_ptr<SettingsFile> connect(const std::string& target, int flags,
                                                 std::string& reason);
    int exec(const char* sql);
    std::string error() const;
    bool writable() const;
    Survey survey();
    std::vector<Entry> readRows(const std::string& sql, int keyColumn, int typeColumn,
                                int valueColumn, bool& complete);
    std::vector<Entry> salvage(const std::string& path);
    // SQLite's full check of the file: "ok", or the first thing it found wrong.
    std::string check();
    bool createTable();
    // A new, empty store: built without waiting for the disk, synced by its first save.
    bool createStore();
    // Puts the main file and its folder entry on the disk before the first save commits.
    bool syncCreation(std::string& reason);
    // SQLITE_OK, or the code and message of the step that failed (everything rolled back).
    int migrate(const std::vector<Entry>& rows, std::string& keptAs, std::string& reason);
    bool startWriting();
    bool writeRows(const std::vector<Entry>& entries);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    // False until a save has committed after the file's creation reached the disk.
    bool synced_ = false;
};

}  // namespace engine
