#pragma once

#include <signal.h>
#include <sqlite3.h>

#include <cstring>
#include <string>

namespace test_support {

// A file layer under SQLite that makes the n-th write to a settings store file (main file,
// log or journal) fail with "disk full", or kills the process right before it, as a full disk
// or a pulled plug would; it can also refuse to open those files for writing, or at all, as
// file permissions would for a user other than root. Installed as the default for the whole
// process while alive; writes are counted only once armed, syncs of those files always.
class FailingVfs {
  public:
    enum class Action { Fail, Kill };
    enum class Access { Full, ReadOnly, None };

    FailingVfs() {
        real() = sqlite3_vfs_find(nullptr);
        vfs_ = *real();
        vfs_.zName = "failing-writes";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real()->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &FailingVfs::open;
        sqlite3_vfs_register(&vfs_, 1);
        disarm();
        setAccess(Access::Full);
        clearSyncCounts();
    }
    ~FailingVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real(), 1);
    }
    FailingVfs(const FailingVfs&) = delete;
    FailingVfs& operator=(const FailingVfs&) = delete;

    // The n-th write from now (1 = the next one) and every write after it fail or kill.
    static void arm(int n, Action action) {
        state().countdown = n;
        state().action = action;
        state().writes = 0;
    }
    static void disarm() { state().countdown = 0; }
    static void setAccess(Access access) { state().access = access; }
    // Writes counted since arming.
    static int writes() { return state().writes; }
    // Syncs of a store's main file, and of all its files, since the layer was installed or
    // the counts were last cleared.
    static int mainFileSyncs() { return state().mainFileSyncs; }
    static int syncs() { return state().syncs; }
    static void clearSyncCounts() { state().mainFileSyncs = state().syncs = 0; }

  private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool counted;
        bool mainFile;
    };
    struct State {
        int countdown = 0;
        int writes = 0;
        Action action = Action::Fail;
        Access access = Access::Full;
        int mainFileSyncs = 0;
        int syncs = 0;
    };
    static State& state() {
        static State s;
        return s;
    }
    static sqlite3_vfs*& real() {
        static sqlite3_vfs* vfs = nullptr;
        return vfs;
    }
    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags,
                    int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->counted = name && std::strstr(name, "settings.db") != nullptr;
        file->mainFile = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        file->base.pMethods = nullptr;
        if (file->counted && state().access == Access::None) return SQLITE_CANTOPEN;
        if (file->counted && state().access == Access::ReadOnly &&
            (flags & SQLITE_OPEN_READWRITE)) {
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        int rc = real()->xOpen(real(), name, file->real, flags, outFlags);
        file->base.pMethods = rc == SQLITE_OK && file->real->pMethods ? &methods() : nullptr;
        return rc;
    }

    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        State& s = state();
        if (reinterpret_cast<File*>(f)->counted && s.countdown > 0) {
            ++s.writes;
            if (s.writes >= s.countdown) {
                if (s.action == Action::Kill) raise(SIGKILL);
                return SQLITE_FULL;
            }
        }
        return inner(f)->pMethods->xWrite(inner(f), data, amount, offset);
    }

    static int sync(sqlite3_file* f, int flags) {
        const File* file = reinterpret_cast<File*>(f);
        if (file->counted) {
            ++state().syncs;
            if (file->mainFile) ++state().mainFileSyncs;
        }
        return inner(f)->pMethods->xSync(inner(f), flags);
    }

    static const sqlite3_io_methods& methods() {
        static const sqlite3_io_methods m = {
            3,
            [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); },
            [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
                return inner(f)->pMethods->xRead(inner(f), d, n, o);
            },
            &FailingVfs::write,
            [](sqlite3_file* f, sqlite3_int64 size) {
                return inner(f)->pMethods->xTruncate(inner(f), size);
            },
            &FailingVfs::sync,
            [](sqlite3_file* f, sqlite3_int64* size) {
                return inner(f)->pMethods->xFileSize(inner(f), size);
            },
            [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xLock(inner(f), lock); },
            [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xUnlock(inner(f), lock); },
            [](sqlite3_file* f, int* out) {
                return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
            },
            [](sqlite3_file* f, int op, void* arg) {
                return inner(f)->pMethods->xFileControl(inner(f), op, arg);
            },
            [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); },
            [](sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
            },
            [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); },
            [](sqlite3_file* f, int remove) {
                return inner(f)->pMethods->xShmUnmap(inner(f), remove);
            },
            [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
                return inner(f)->pMethods->xFetch(inner(f), o, n, out);
            },
            [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return inner(f)->pMethods->xUnfetch(inner(f), o, p);
            },
        };
        return m;
    }

    sqlite3_vfs vfs_{};
};

}  // namespace test_support
