/*
 * Checks that SettingsStore keeps its values across reopening, killed processes and failing
 * writes. The kill tests fork a child that saves and dies, after which the parent opens the same
 * file with a new store and judges what was left. To cover each possible stopping point, a loop
 * arms FailingVfs at write 1, 2, 3 and so on until a run gets through untouched. saveResult and
 * savedResult work as a pair: one writes five keys as a single batch, the other reports whether
 * those keys still agree. The remaining tests cover batch nesting, disk syncs and what flush moves
 * into the main file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/store/settings_store.h"
#include "store_test_support.h"
#include "tests/support/failing_vfs.h"

using engine::SettingsStore;
using store_test::LogCapture;
using store_test::TempDir;
using test_support::FailingVfs;

TEST(StoreSettings, TypedValuesWithDefaultsPersistAcrossReopen) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    // This key comes back intact only if keys reach SQLite as data and are never pasted into a
    // statement.
    const std::string hostileKey = "k'); DROP TABLE settings; --";
    {
        // The block ends the first store's life before the file is opened again. There is no flush
        // or close call, so the values must last without one.
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(store.getInt("All_Score", 50), 50);
        EXPECT_TRUE(store.getBool("GoodMark_Flag", true));
        // Reading with a default must not create the entry.
        EXPECT_FALSE(store.has("All_Score"));

        store.setInt("All_Score", -7);
        store.setInt("All_Score", 120);
        store.setBool("GoodMark_Flag", false);
        // The empty string is a key like any other and must not be taken for a missing one.
        store.setInt("", 3);
        store.setInt(hostileKey, 9);
        store.setBool("1_2_StarNum", true);
        store.setInt("1_2_StarNum", 2);  // a later set replaces value and type
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("All_Score", 50), 120);
    EXPECT_FALSE(store.getBool("GoodMark_Flag", true));
    EXPECT_EQ(store.getInt("", 0), 3);
    EXPECT_EQ(store.getInt(hostileKey, 0), 9);
    EXPECT_TRUE(store.has("All_Score"));
    // The types convert on reading: a stored false gives 0, not the default 5, and a stored 120
    // gives true.
    EXPECT_EQ(store.getInt("GoodMark_Flag", 5), 0);
    EXPECT_TRUE(store.getBool("All_Score", false));

    std::vector<SettingsStore::Entry> all = store.all();
    // Seven sets on five different keys leave five entries. They are expected in byte order of the
    // key: the empty key first, then digits, capitals and lower case.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].key, "");
    EXPECT_EQ(all[1].key, "1_2_StarNum");
    EXPECT_EQ(all[1].type, SettingsStore::Type::Int);
    EXPECT_EQ(all[1].value, 2);
    EXPECT_EQ(all[2].key, "All_Score");
    EXPECT_EQ(all[3].key, "GoodMark_Flag");
    EXPECT_EQ(all[3].type, SettingsStore::Type::Bool);
    EXPECT_EQ(all[3].value, 0);
    EXPECT_EQ(all[4].key, hostileKey);
}

TEST(StoreSettings, ValueSurvivesProcessKilledRightAfterSet) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    // The fork comes before any store is open, because an SQLite connection must not be carried
    // over into a child process.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        SettingsStore store;
        // The child leaves through _exit so that it does not run the exit handlers it inherited
        // from the test runner. Its exit codes show up in the status the parent prints.
        if (!store.open(path)) _exit(2);
        store.setInt("All_Score", 4321);
        store.setBool("Orsek_Data_Existed", true);
        // SIGKILL cannot be caught, so no destructor, flush or close runs. Each set made outside a
        // batch must therefore have been handed to the system by the time it returned.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("All_Score", 0), 4321);
    EXPECT_TRUE(store.getBool("Orsek_Data_Existed", false));
}

// One save of five keys, as the game makes for a finished poem.
void saveResult(SettingsStore& store, int v) {
    // The batch makes the five sets one transaction. Without it each set would be saved on its
    // own, and a kill between two of them would leave a mixed result.
    SettingsStore::Batch save(store);
    store.setBool("Orsek_Data_Existed", true);
    for (const char* key : {"3_7_StarNum", "3_EnableQuestionNum", "3_StarNum", "All_Score"})
        store.setInt(key, v);
    save.commit();
}

// The five keys as read back: one number when they agree, -1 when they do not.
int savedResult(const std::string& path) {
    // Also gives -1 when the store does not open or the flag is missing. The defaults differ on
    // purpose: with all numbers missing, All_Score reads as -1 and the others as -2, so they
    // cannot seem to agree.
    SettingsStore store;
    if (!store.open(path) || !store.getBool("Orsek_Data_Existed", false)) return -1;
    int v = store.getInt("All_Score", -1);
    for (const char* key : {"3_7_StarNum", "3_EnableQuestionNum", "3_StarNum"})
        if (store.getInt(key, -2) != v) return -1;
    return v;
}

TEST(StoreSettings, ABatchIsKeptWholeOrNotAtAllWhereverTheProcessIsKilled) {
    bool sawOld = false;
    // Each round starts from a new folder and kills one write later than the round before. The
    // loop has no end condition of its own; it stops when the child survives.
    for (int n = 1;; ++n) {
        TempDir dir;
        const std::string path = dir.file("settings.db");
        {
            SettingsStore store;
            ASSERT_TRUE(store.open(path));
            // The old state, all keys at 1, is complete and closed before the fork, so a later
            // result of 1 means that the second save left no trace.
            saveResult(store, 1);
        }
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            FailingVfs vfs;
            SettingsStore store;
            if (!store.open(path)) _exit(2);
            // Armed after the open, so that write 1 is the first write of the save and not one
            // made by opening the store.
            FailingVfs::arm(n, FailingVfs::Action::Kill);
            saveResult(store, 2);
            // Flush and close are part of the run, so kills also land while values are being moved
            // into the main file.
            store.flush();
            store.close();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;

        const int result = savedResult(path);
        // A surviving child means n is past its last write, so the new values must all be there
        // and no further round is needed.
        if (!killed) {
            EXPECT_EQ(result, 2) << "a save that ran to the end is not all there";
            break;
        }
        EXPECT_TRUE(result == 1 || result == 2) << "killed at write " << n << ": half a save";
        // Remembers whether the old values were ever seen. If each kill left 2, the kills would
        // have come too late to test the rollback.
        sawOld = sawOld || result == 1;
        ASSERT_LT(n, 50) << "the save never finished";
    }
    EXPECT_TRUE(sawOld) << "no kill came before the commit";
}

// A first run must not wait for the disk before its first frame; the first save pays instead.
TEST(StoreSettings, ANewStoreIsMadeWithoutSyncsAndItsFirstSaveSyncsItOnce) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    FailingVfs vfs;
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        // Creating the file may write to it but must not wait for a sync.
        EXPECT_EQ(FailingVfs::syncs(), 0);
        saveResult(store, 1);
        EXPECT_GE(FailingVfs::mainFileSyncs(), 1) << "the new file is not on the disk";
        // Resets the counters so that the checks below see only the second save, which must sync
        // something but not the main file.
        FailingVfs::clearSyncCounts();
        saveResult(store, 2);
        EXPECT_GE(FailingVfs::syncs(), 1) << "a save's commit must still reach the disk";
        EXPECT_EQ(FailingVfs::mainFileSyncs(), 0);
    }
    // A new store object on the same file has to find out from the file that its creation was
    // already synced, as nothing is left in memory to tell it.
    FailingVfs::clearSyncCounts();
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    saveResult(store, 3);
    EXPECT_EQ(FailingVfs::mainFileSyncs(), 0) << "synced again though its creation was";
    EXPECT_EQ(savedResult(path), 3);

    // A store made by a run killed before its first save is synced by the next run's.
    const std::string second = dir.file("second/settings.db");
    std::filesystem::create_directory(dir.path() / "second");
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        SettingsStore made;
        if (!made.open(second)) _exit(2);
        // Killed after creation but before any save, so the main file has not had the sync that a
        // first save brings.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    FailingVfs::clearSyncCounts();
    SettingsStore next;
    ASSERT_TRUE(next.open(second));
    saveResult(next, 4);
    EXPECT_GE(FailingVfs::mainFileSyncs(), 1);
}

TEST(StoreSettings, AKillWhileANewStoreIsMadeOrFirstSavedLeavesItNewOrWhole) {
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 50) << "the first save never finished";
        TempDir dir;
        const std::string path = dir.file("settings.db");
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            FailingVfs vfs;
            // Armed before the open, unlike in the batch test, so the writes that create the store
            // are counted and killed as well.
            FailingVfs::arm(n, FailingVfs::Action::Kill);
            SettingsStore store;
            if (!store.open(path)) _exit(2);
            saveResult(store, 1);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;

        LogCapture log;
        SettingsStore store;
        ASSERT_TRUE(store.open(path)) << "killed at write " << n;
        // A half-made file must pass as a new store. A warning here would mean that an interrupted
        // first run is reported to the log as a damaged file.
        EXPECT_TRUE(log.warnings().empty())
            << "killed at write " << n << ": " << ::testing::PrintToString(log.warnings());
        const std::size_t values = store.all().size();
        // Either no value or all five: anything between would be a batch cut in two.
        EXPECT_TRUE(values == 0 || values == 5) << "killed at write " << n << ": half a save";
        store.close();
        if (!killed) {
            EXPECT_EQ(savedResult(path), 1);
            break;
        }
        // Whatever the kill left takes the next save.
        ASSERT_TRUE(store.open(path));
        saveResult(store, 2);
        store.close();
        EXPECT_EQ(savedResult(path), 2) << "killed at write " << n;
    }
}

TEST(StoreSettings, AFailedSaveKeepsTheFileWholeAndIsWrittenWithTheNextOne) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    FailingVfs vfs;
    LogCapture log;
    int failures = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 50) << "the save never succeeded";
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        // All rounds share one file, so each first sets the five keys back to 1 before its writes
        // start to fail.
        saveResult(store, 1);
        FailingVfs::arm(n, FailingVfs::Action::Fail);
        SettingsStore::Batch save(store);
        store.setInt("All_Score", 2);
        store.setInt("3_StarNum", 2);
        const bool saved = save.commit();
        // Writes must work again before the checks, since savedResult opens the file anew and the
        // next save has to succeed.
        FailingVfs::disarm();
        // A commit that succeeds means n lies past the writes it needs, so no failure is left to
        // try.
        if (saved) break;
        ++failures;
        EXPECT_EQ(savedResult(path), 1) << "failing from write " << n;
        EXPECT_EQ(store.failedCommits(), 1);
        // The two values stay queued in memory, while the file still holds 1 for all keys.
        EXPECT_EQ(store.unsavedCount(), 2u);
        EXPECT_EQ(store.getInt("All_Score", 0), 2) << "this run keeps what it was given";

        // The next save writes what the failed one could not.
        SettingsStore::Batch next(store);
        store.setInt("3_7_StarNum", 2);
        store.setInt("3_EnableQuestionNum", 2);
        // This batch sets only the other two numbers to 2. savedResult gives 2 only if the two
        // left over from the failed save were written along with them; otherwise the keys disagree
        // and it gives -1.
        EXPECT_TRUE(next.commit());
        EXPECT_EQ(store.unsavedCount(), 0u);
        EXPECT_EQ(savedResult(path), 2);
    }
    // Guards against a loop whose first round already succeeds, which would leave the failure
    // checks unrun.
    EXPECT_GT(failures, 0);
    EXPECT_TRUE(log.contains("cannot save 2 value(s)"));
}

TEST(StoreSettings, NestedBatchesAndFlushesInsideWriteOnlyWithTheOutermost) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    {
        SettingsStore::Batch outer(store);
        store.setInt("All_Score", 5);
        {
            SettingsStore::Batch inner(store);
            store.setInt("DDRL_PASSNUM", 6);
            // The inner commit reports success although nothing has reached the file yet; its
            // value waits for the outer batch.
            EXPECT_TRUE(inner.commit());
        }
        store.flush();
        EXPECT_EQ(store.getInt("DDRL_PASSNUM", 0), 6);
        SettingsStore reader;
        // A second store sees only what is in the file, whereas the first also answers from its
        // own pending values.
        ASSERT_TRUE(reader.open(path));
        EXPECT_FALSE(reader.has("All_Score")) << "written before the outermost batch ended";
    }
    // The outer batch was never committed by a call; leaving its scope is what wrote both values.
    SettingsStore reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.getInt("All_Score", 0), 5);
    EXPECT_EQ(reader.getInt("DDRL_PASSNUM", 0), 6);
}

TEST(StoreSettings, FlushLeavesEveryValueInTheMainFile) {
    TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.file("settings.db")));
    store.setInt("DDRL_PASSNUM", 12);
    store.flush();

    // The main file alone, without its log, must already hold the value.
    std::filesystem::create_directory(dir.path() / "copy");
    // Copied while the store is still open, so that closing it cannot do the work that flush is
    // being tested for.
    std::filesystem::copy_file(dir.path() / "settings.db", dir.path() / "copy" / "settings.db");
    SettingsStore copy;
    ASSERT_TRUE(copy.open(dir.file("copy/settings.db")));
    EXPECT_EQ(copy.getInt("DDRL_PASSNUM", 1), 12);
}
