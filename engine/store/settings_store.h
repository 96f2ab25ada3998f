#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SettingsFile;

// Durable integers and booleans kept across starts, one SQLite row per key.
//
// The values are read once when the store opens and served from memory. A set outside a batch
// is its own committed transaction; the sets of one batch (one save of the caller) are written
// in one transaction, so a process killed at any point keeps either all of them or none.
// flush() folds the write-ahead log back into the main file.
//
// Values that could not be written (a full disk, a store that is read-only or kept in memory)
// stay in memory for this run and are tried again with every later commit; commit() and the
// failure count tell the caller, so the player can be told that progress was not saved.
class SettingsStore {
  public:
    enum class Type { Int, Bool };
    struct Entry {
        std::string key;
        Type type = Type::Int;
        int value = 0;
    };
    // How the store is kept this run.
    enum class Mode {
        Closed,      // nothing opened yet: values live in memory
        ReadWrite,   // the file is read and written
        ReadOnly,    // the file is read but cannot be written
        MemoryOnly,  // no file could be used
    };

    // Everything set while a batch is alive is written together, in one transaction, when its
    // commit() runs or the batch ends. Batches nest: only the outermost one writes.
    class Batch {
      public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // True when every value of the batch reached the file (a nested batch only closes and
        // says true; its values are written with the outermost one).
        bool commit();

      private:
        SettingsStore& store_;
        bool open_ = true;
    };

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (or creates) the store file, closing any store opened before, and reads what it
    // can: a file that cannot be written is read only, a damaged one salvaged, an older layout
    // migrated (see SettingsFile). Returns true when the file can be read and written.
    bool open(const std::string& path);
    Mode mode() const { return mode_; }
    // True while a store file is in use, writable or not.
    bool isOpen() const;
    // The file in use; empty when none is.
    const std::string& path() const;

    // A bool row reads as 0 or 1, an int row as a bool by being non-zero.
    int getInt(std::string_view key, int def) const;
    void setInt(std::string_view key, int value);
    bool getBool(std::string_view key, bool def) const;
    void setBool(std::string_view key, bool value);
    bool has(std::string_view key) const;

    // Whether the file was found damaged at open so that some of its values may be lost (a
    // salvage that could not read the table through, or a file with nothing readable).
    bool valuesMayBeLost() const { return valuesMayBeLost_; }

    // Commits that could not write everything since the store was opened.
    int failedCommits() const { return failedCommits_; }
    // Called after every commit that could not write everything, so the player can be told.
    // Kept when the store is closed and opened again.
    void setFailureHandler(std::function<void()> handler) { onFailure_ = std::move(handler); }
    // Values held in memory that the file does not have yet.
    std::size_t unsavedCount() const { return unsaved_.size(); }

    void flush();
    // Every value of this run, ordered by key.
    std::vector<Entry> all() const;
    void close();

  private:
    struct Value {
        Type type = Type::Int;
        int value = 0;
    };
    using Values = std::map<std::string, Value, std::less<>>;
    static std::vector<Entry> entries(const Values& values);
    void set(std::string_view key, Type type, int value);
    // Writes every unsaved value in one transaction.
    bool commitUnsaved();
    const Value* find(std::string_view key) const;

    std::unique_ptr<SettingsFile> db_;
    std::string path_;
    Mode mode_ = Mode::Closed;
    Values values_;
    // Values the file does not have yet: set in the open batch, or committed but not written
    // (tried again with the next commit).
    Values unsaved_;
    int batchDepth_ = 0;
    bool flushAfterBatch_ = false;
    int failedCommits_ = 0;
    bool valuesMayBeLost_ = false;
    std::function<void()> onFailure_;
    bool onFailureAtClose_ = false;
};

// The store the running application uses.
SettingsStore& settings();

}  // namespace engine
