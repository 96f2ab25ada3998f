// Opening a settings store that is not a sound, writable file: what is kept, what is told.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include "engine/store/settings_store.h"
#include "store_test_support.h"
#include "tests/support/failing_vfs.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using Mode = SettingsStore::Mode;
using store_test::LogCapture;
using store_test::TempDir;
using test_support::FailingVfs;

constexpr int kSeededRows = 400;

void sql(const std::string& path, const std::string& statements) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(error, nullptr) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

// Keys key_FROM ... key_TO-1, each holding its number.
void seedStore(const std::string& path, int from = 0, int to = kSeededRows) {
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    SettingsStore::Batch all(store);
    for (int i = from; i < to; ++i) store.setInt("key_" + std::to_string(i), i);
    all.commit();
    store.flush();
}

// The numbers of the pages of a store file holding rows, the tree's root first.
std::vector<int> rowPages(const std::string& path) {
    std::vector<int> pages;
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'settings'", -1, &s,
                           nullptr);
        if (sqlite3_step(s) == SQLITE_ROW) pages.push_back(sqlite3_column_int(s, 0));
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    const std::string bytes = TempDir::readPath(path);
    for (std::size_t at = 0, page = 1; at + 4096 <= bytes.size(); at += 4096, ++page) {
        if (bytes[at] == 10 && static_cast<int>(page) != pages.front())
            pages.push_back(static_cast<int>(page));
    }
    return pages;
}

void scribble(const std::string& path, std::size_t offset, std::size_t count) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file << std::string(count, '\x5a');
}

void scribbleZeros(const std::string& path, std::size_t offset, std::size_t count) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file << std::string(count, '\0');
}

std::vector<fs::path> setAside(const TempDir& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        if (name.rfind("settings.db.broken-", 0) == 0 && name.find("-wal") == std::string::npos)
            out.push_back(entry.path());
    }
    return out;
}

struct OpenCase {
    const char* name;
    // Puts something at the store's path in the folder.
    std::function<void(const TempDir&, const std::string& path)> make;
    FailingVfs::Access access;
    Mode mode;
    // Values read: at least, at most.
    int fewest, most;
    const char* logged;
    bool keptAside;
    // Whether the store says that some of the file's values may be lost.
    bool mayBeLost;
};

void writeGarbage(const TempDir&, const std::string& path) {
    std::ofstream(path, std::ios::binary) << "\x01\x02not a database\xff" << std::string(5000, 'x');
}
void writeForeign(const TempDir&, const std::string& path) {
    sql(path, "CREATE TABLE photos (id INTEGER, data BLOB); INSERT INTO photos VALUES (1, x'00')");
}
void writeViewOnly(const TempDir&, const std::string& path) {
    sql(path, "CREATE VIEW settings AS SELECT 1 AS key");
}
void writeEmptyWithDamagedPage(const TempDir&, const std::string& path) {
    sql(path, "PRAGMA page_size = 512; CREATE TABLE t (x); DROP TABLE t");
    // The first page's free-space list: the file reads as empty, but nothing can be added.
    scribble(path, 101, 2);
}
void writeEmptyWithOrphanPages(const TempDir&, const std::string& path) {
    sql(path,
        "PRAGMA page_size = 512; CREATE TABLE t (x); INSERT INTO t VALUES (randomblob(3000));"
        " DROP TABLE t");
    // The free list forgotten: the file reads as empty, its freed pages belong to nothing.
    scribbleZeros(path, 32, 8);
}
void seed(const TempDir&, const std::string& path) {
    seedStore(path);
}
void damageLeaf(const TempDir&, const std::string& path) {
    seedStore(path);
    scribble(path, static_cast<std::size_t>(rowPages(path).at(1) - 1) * 4096, 4096);
}
void damageRoot(const TempDir&, const std::string& path) {
    seedStore(path);
    scribble(path, static_cast<std::size_t>(rowPages(path).at(0) - 1) * 4096, 4096);
}
void damageCells(const TempDir&, const std::string& path) {
    seedStore(path);
    // Two entries of a leaf's list of cells: two rows.
    scribble(path, static_cast<std::size_t>(rowPages(path).at(2) - 1) * 4096 + 8 + 20, 4);
}
void damageHeader(const TempDir&, const std::string& path) {
    seedStore(path);
    // The header's schema format number: SQLite refuses the file as of an unknown format.
    scribble(path, 44, 4);
}
void damageVersions(const TempDir&, const std::string& path) {
    seedStore(path);
    // The versions a reader and a writer need: no SQLite may read the file, or write it.
    scribble(path, 18, 2);
}
void damageWriteVersion(const TempDir&, const std::string& path) {
    seedStore(path);
    // The version a writer needs: SQLite reads the file but will not write it.
    scribble(path, 18, 1);
}
void misspellSchemaType(const TempDir& dir, const std::string& path) {
    seedStore(path);
    // The schema's type column of the table, which SQLite does not go by.
    std::string bytes = dir.read("settings.db");
    const std::size_t at = bytes.find("tablesettingssettings");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 3] = 'L';
    dir.write("settings.db", bytes);
}
void misnameValueColumn(const TempDir& dir, const std::string& path) {
    seedStore(path);
    // The value column's name in the table's definition: the file reads as another layout.
    std::string bytes = dir.read("settings.db");
    const std::size_t at = bytes.find("value INTEGER");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 5, "aulev");
    dir.write("settings.db", bytes);
}
void copyOutOfMemoryStore(const TempDir&, const std::string& path) {
    // A store the fuzz harness made: its schema makes SQLite answer "out of memory" on every
    // start, so that the game could never save again.
    fs::copy_file(std::string(POEMGRID_SOURCE_DIR) +
                      "/tests/fuzz/settings_values/seeds/schema-out-of-memory.db",
                  path);
}
void makeDirectory(const TempDir& dir, const std::string& path) {
    fs::create_directory(path);
    dir.write("settings.db/inside.txt", "someone's file");
}
void linkNowhere(const TempDir& dir, const std::string& path) {
    fs::create_symlink(dir.file("elsewhere.db"), path);
}
void writeEmpty(const TempDir&, const std::string& path) {
    std::ofstream(path, std::ios::binary);
}

std::ostream& operator<<(std::ostream& out, const OpenCase& c) {
    return out << c.name;
}

class StoreSettingsOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(StoreSettingsOpen, KeepsWhatCanBeReadAndSaysSoOnce) {
    const OpenCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("settings.db");
    FailingVfs vfs;
    c.make(dir, path);
    const bool wasFile = fs::is_regular_file(fs::symlink_status(path));
    const std::string original = wasFile ? dir.read("settings.db") : "";

    FailingVfs::setAccess(c.access);
    LogCapture log;
    SettingsStore store;
    EXPECT_EQ(store.open(path), c.mode == Mode::ReadWrite);
    EXPECT_EQ(store.mode(), c.mode);
    EXPECT_EQ(store.valuesMayBeLost(), c.mayBeLost);
    const int read = static_cast<int>(store.all().size());
    EXPECT_GE(read, c.fewest);
    EXPECT_LE(read, c.most);
    for (const auto& e : store.all()) {
        if (e.key.rfind("key_", 0) == 0) {
            EXPECT_EQ("key_" + std::to_string(e.value), e.key);
        }
    }
    if (c.logged) {
        EXPECT_EQ(log.count(c.logged), 1) << ::testing::PrintToString(log.warnings());
        EXPECT_EQ(log.warnings().size(), 1u) << ::testing::PrintToString(log.warnings());
    } else {
        EXPECT_TRUE(log.warnings().empty()) << ::testing::PrintToString(log.warnings());
    }

    // What was there is kept: set aside whole, or left where it was.
    const std::vector<fs::path> aside = setAside(dir);
    ASSERT_EQ(aside.size(), c.keptAside ? 1u : 0u);
    if (c.keptAside) {
        EXPECT_TRUE(TempDir::readPath(aside[0].string()) == original);
    }
    if (c.mode != Mode::ReadWrite && wasFile) {
        EXPECT_TRUE(dir.read("settings.db") == original);
    }
    if (fs::is_directory(fs::symlink_status(path))) {
        EXPECT_EQ(dir.read("settings.db/inside.txt"), "someone's file");
    }

    // A save reaches the file exactly when the store can write.
    store.setInt("saved", 1);
    EXPECT_EQ(store.failedCommits(), c.mode == Mode::ReadWrite ? 0 : 1);
    store.close();
    FailingVfs::setAccess(FailingVfs::Access::Full);
    if (c.mode == Mode::ReadWrite) {
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(store.getInt("saved", 0), 1);
        EXPECT_EQ(static_cast<int>(store.all().size()), read + 1);
        EXPECT_EQ(setAside(dir).size(), aside.size()) << "a sound store was set aside";
    } else if (wasFile) {
        EXPECT_TRUE(dir.read("settings.db") == original);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreSettingsOpen,
    ::testing::Values(
        OpenCase{"sound", seed, FailingVfs::Access::Full, Mode::ReadWrite, kSeededRows, kSeededRows,
                 nullptr, false, false},
        OpenCase{"empty_file", writeEmpty, FailingVfs::Access::Full, Mode::ReadWrite, 0, 0, nullptr,
                 false, false},
        OpenCase{"read_only", seed, FailingVfs::Access::ReadOnly, Mode::ReadOnly, kSeededRows,
                 kSeededRows, "cannot be written; its 400 values are read", false, false},
        OpenCase{"unreadable", seed, FailingVfs::Access::None, Mode::MemoryOnly, 0, 0,
                 "cannot read", false, false},
        OpenCase{"directory", makeDirectory, FailingVfs::Access::Full, Mode::MemoryOnly, 0, 0,
                 "is a directory, not a settings store", false, false},
        OpenCase{"dangling_link", linkNowhere, FailingVfs::Access::Full, Mode::ReadWrite, 0, 0,
                 nullptr, false, false},
        OpenCase{"garbage", writeGarbage, FailingVfs::Access::Full, Mode::ReadWrite, 0, 0,
                 "is not a database", true, true},
        OpenCase{"foreign_database", writeForeign, FailingVfs::Access::Full, Mode::ReadWrite, 0, 0,
                 "is not a settings store", true, false},
        // A leaf holds about 150 rows; the tree's root only a few.
        OpenCase{"damaged_leaf", damageLeaf, FailingVfs::Access::Full, Mode::ReadWrite, 200,
                 kSeededRows - 1, "salvaged into a fresh store", true, true},
        OpenCase{"damaged_root", damageRoot, FailingVfs::Access::Full, Mode::ReadWrite,
                 kSeededRows - 10, kSeededRows - 1, "salvaged into a fresh store", true, true},
        OpenCase{"damaged_cells", damageCells, FailingVfs::Access::Full, Mode::ReadWrite,
                 kSeededRows - 3, kSeededRows - 1, "salvaged into a fresh store", true, true},
        OpenCase{"damaged_header", damageHeader, FailingVfs::Access::Full, Mode::ReadWrite,
                 kSeededRows, kSeededRows, "salvaged into a fresh store", true, true},
        OpenCase{"damaged_versions", damageVersions, FailingVfs::Access::Full, Mode::ReadWrite,
                 kSeededRows, kSeededRows, "salvaged into a fresh store", true, true},
        OpenCase{"damaged_write_version", damageWriteVersion, FailingVfs::Access::Full,
                 Mode::ReadWrite, kSeededRows, kSeededRows, "salvaged into a fresh store", true,
                 false},
        OpenCase{"view_without_tables", writeViewOnly, FailingVfs::Access::Full, Mode::ReadWrite, 0,
                 0, "is not a settings store", true, false},
        OpenCase{"empty_and_damaged", writeEmptyWithDamagedPage, FailingVfs::Access::Full,
                 Mode::ReadWrite, 0, 0, "salvaged into a fresh store", true, false},
        OpenCase{"misnamed_value_column", misnameValueColumn, FailingVfs::Access::Full,
                 Mode::ReadWrite, kSeededRows, kSeededRows, "held an older layout", false, false},
        OpenCase{"schema_out_of_memory", copyOutOfMemoryStore, FailingVfs::Access::Full,
                 Mode::ReadWrite, 0, 0, "salvaged into a fresh store", true, true},
        OpenCase{"empty_with_orphan_pages", writeEmptyWithOrphanPages, FailingVfs::Access::Full,
                 Mode::ReadWrite, 0, 0, "salvaged into a fresh store", true, false},
        OpenCase{"misspelt_schema_type", misspellSchemaType, FailingVfs::Access::Full,
                 Mode::ReadWrite, kSeededRows, kSeededRows, nullptr, false, false},
        OpenCase{"damaged_read_only", damageLeaf, FailingVfs::Access::ReadOnly, Mode::ReadOnly, 200,
                 kSeededRows - 1, "salvaged for this run", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreSettingsOpenTest, AnOlderTwoColumnLayoutIsMigratedInPlace) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    sql(path,
        "CREATE TABLE settings (key TEXT PRIMARY KEY, value INTEGER);"
        "INSERT INTO settings VALUES ('All_Score', 120), ('1_1_StarNum', 3),"
        " ('GoodMark_Flag', 1), ('DDRL_PASSNUM', '7'), ('GGXS_PASSNUM', 'many'),"
        " ('CLSRW_PASSNUM', 1e300), ('1_StarNum', NULL)");
    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(log.count("held an older layout"), 1) << ::testing::PrintToString(log.warnings());
    EXPECT_EQ(store.getInt("All_Score", 0), 120);
    EXPECT_EQ(store.getInt("1_1_StarNum", 0), 3);
    EXPECT_TRUE(store.getBool("GoodMark_Flag", false));
    EXPECT_EQ(store.getInt("DDRL_PASSNUM", 0), 7);
    EXPECT_EQ(store.getInt("CLSRW_PASSNUM", 0), INT_MAX);
    // Values that are no number are left out, not read as 0.
    EXPECT_FALSE(store.has("GGXS_PASSNUM"));
    EXPECT_FALSE(store.has("1_StarNum"));
    store.setInt("All_Score", 130);
    store.close();

    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("All_Score", 0), 130);
    EXPECT_EQ(store.getInt("1_1_StarNum", 0), 3);
    EXPECT_TRUE(setAside(dir).empty());
    EXPECT_EQ(log.count("older layout"), 1) << "migrated twice";
    // The old rows stay in the file, in a table of their own.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM settings_old", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 7);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST(StoreSettingsOpenTest, AnOlderLayoutThatCannotBeMigratedInPlaceMovesIntoAFreshStore) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    sql(path,
        "CREATE TABLE settings (key TEXT PRIMARY KEY, value INTEGER);"
        "INSERT INTO settings VALUES ('All_Score', 120), ('1_1_StarNum', 3), ('GGXS_PASSNUM', 7)");
    // A text encoding the header does not know: the rows read, but renaming the table fails
    // (SQLite sees the file as of another encoding than itself), on every start.
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(56);
        file.write("\0\0\0\4", 4);
    }
    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(log.count("moved into a fresh store"), 1) << ::testing::PrintToString(log.warnings());
    EXPECT_EQ(store.getInt("All_Score", 0), 120);
    EXPECT_EQ(store.getInt("GGXS_PASSNUM", 0), 7);
    store.setInt("All_Score", 130);
    EXPECT_EQ(store.failedCommits(), 0);
    store.close();

    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("All_Score", 0), 130);
    EXPECT_EQ(store.getInt("1_1_StarNum", 0), 3);
    EXPECT_EQ(setAside(dir).size(), 1u);
}

TEST(StoreSettingsOpenTest, StoredValuesOfEveryKindReadAsNumbersOrNotAtAll) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        store.setInt("seed", 0);
    }
    sql(path,
        "INSERT INTO settings VALUES ('big', 'int', 9000000000), ('small', 'int', -9000000000),"
        " ('real', 'int', 2.75), ('huge', 'int', -1e300), ('text', 'int', ' 42 '),"
        " ('word', 'int', 'abc'), ('blob', 'int', x'01'), ('flag', 'bool', 5)");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("big", 0), INT_MAX);
    EXPECT_EQ(store.getInt("small", 0), INT_MIN);
    EXPECT_EQ(store.getInt("real", 0), 2);
    EXPECT_EQ(store.getInt("huge", 0), INT_MIN);
    EXPECT_EQ(store.getInt("text", 0), 42);
    EXPECT_EQ(store.getInt("word", -1), -1);
    EXPECT_EQ(store.getInt("blob", -1), -1);
    EXPECT_EQ(store.getInt("flag", 0), 1);
}

TEST(StoreSettingsOpenTest, UnusablePathKeepsValuesInMemory) {
    TempDir dir;
    LogCapture log;
    SettingsStore store;
    EXPECT_FALSE(store.open(dir.file("no-such-dir/settings.db")));
    EXPECT_EQ(log.count("cannot create"), 1);
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.mode(), Mode::MemoryOnly);
    store.setInt("GGXS_PASSNUM", 4);
    EXPECT_EQ(store.getInt("GGXS_PASSNUM", 1), 4);
    EXPECT_EQ(store.failedCommits(), 1);
    store.flush();
}

TEST(StoreSettingsOpenTest, ASaveOverARowOutOfKeyOrderIsReadBackAfterTheNextStart) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    // Twenty rows, all on one page.
    seedStore(path, 10, 30);
    // One key rewritten in place so that its row stands out of key order. SQLite's quick check
    // passes such a file, but a lookup of key_10 ... key_13 meets that row halfway and misses
    // its own, so their save adds second rows after the old ones, which the next start read
    // first: the save was lost.
    std::string bytes = dir.read("settings.db");
    const std::size_t at = bytes.find("key_14");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 6, "key_04");
    dir.write("settings.db", bytes);

    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_FALSE(store.valuesMayBeLost()) << "every row was read before the check failed";
    const std::vector<SettingsStore::Entry> read = store.all();
    ASSERT_EQ(read.size(), 20u);
    EXPECT_EQ(store.getInt("key_04", 0), 14);
    {
        SettingsStore::Batch save(store);
        for (const SettingsStore::Entry& e : read) store.setInt(e.key, e.value + 100);
        ASSERT_TRUE(save.commit());
    }
    store.close();

    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.all().size(), 20u);
    for (const SettingsStore::Entry& e : read)
        EXPECT_EQ(store.getInt(e.key, 0), e.value + 100) << e.key;
}

}  // namespace
