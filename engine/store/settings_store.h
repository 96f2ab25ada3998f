#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Durable integers and booleans kept across starts, one SQLite row per key.
//
// Every set is its own committed transaction, so a process killed right after a set keeps the
// value; flush() folds the write-ahead log back into the main file. A file that is not a
// readable database is moved aside as "<path>.broken-<UTC time>" with a warning and a fresh
// store starts in its place. When no file can be used at all the store keeps values in memory
// for this run only, so callers never have to check.
class SettingsStore {
  public:
    enum class Type { Int, Bool };
    struct Entry {
        std::string key;
        Type type = Type::Int;
        int value = 0;
    };

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (or creates) the store file, closing any store opened before. Returns false when
    // the file could not be used and values are kept in memory only.
    bool open(const std::string& path);
    // True while a store file is in use (false when closed or kept in memory).
    bool isOpen() const;
    // The file in use; empty when closed or kept in memory.
    const std::string& path() const;

    // A bool row reads as 0 or 1, an int row as a bool by being non-zero.
    int getInt(std::string_view key, int def) const;
    void setInt(std::string_view key, int value);
    bool getBool(std::string_view key, bool def) const;
    void setBool(std::string_view key, bool value);
    bool has(std::string_view key) const;

    void flush();
    // Every row, ordered by key.
    std::vector<Entry> all() const;
    void close();

  private:
    class Connection;
    void set(std::string_view key, Type type, int value);
    Connection* connectionForWrite();

    std::unique_ptr<Connection> db_;
    std::string path_;
};

// The store the running application uses.
SettingsStore& settings();

}  // namespace engine
