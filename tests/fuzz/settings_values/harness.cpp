// The settings store opened on a file of any bytes, as a damaged disk or an older build may
// leave it: whatever is read is served as ints and bools, and what is saved afterwards is read
// back whole by the next start.
#include <string>
#include <vector>

#include "engine/store/settings_store.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "tests/fuzz/support/scratch_dir.h"

namespace {

using engine::SettingsStore;

fuzz::ScratchDir& scratch() {
    static fuzz::ScratchDir dir;
    return dir;
}

void checkValues(const SettingsStore& store, const std::vector<SettingsStore::Entry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SettingsStore::Entry& e = entries[i];
        if (i > 0) FUZZ_CHECK(entries[i - 1].key < e.key);
        if (e.type == SettingsStore::Type::Bool) FUZZ_CHECK(e.value == 0 || e.value == 1);
        FUZZ_CHECK(store.has(e.key));
        FUZZ_CHECK(store.getInt(e.key, 7) == e.value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scratch().clear();
    const std::string path = scratch().file("settings.db");
    scratch().write("settings.db", fuzz::bytes(data, size));

    std::vector<SettingsStore::Entry> saved;
    {
        SettingsStore store;
        // The scratch folder is writable, so every outcome but a sound file's is a fresh store
        // (salvaged, migrated or empty) that can be written.
        FUZZ_CHECK(store.open(path));
        FUZZ_CHECK(store.mode() == SettingsStore::Mode::ReadWrite);
        const std::vector<SettingsStore::Entry> read = store.all();
        checkValues(store, read);

        // One save of every value changed, and one new key.
        {
            SettingsStore::Batch batch(store);
            for (const SettingsStore::Entry& e : read) {
                if (e.type == SettingsStore::Type::Bool)
                    store.setBool(e.key, e.value == 0);
                else
                    store.setInt(e.key, e.value == 0 ? -1 : e.value / 2);
            }
            store.setInt("fuzz.saved", 42);
            FUZZ_CHECK(batch.commit());
        }
        saved = store.all();
        checkValues(store, saved);
        FUZZ_CHECK(store.getInt("fuzz.saved", 0) == 42);
        store.close();
    }

    // The next start reads exactly what was saved.
    SettingsStore again;
    FUZZ_CHECK(again.open(path));
    const std::vector<SettingsStore::Entry> reread = again.all();
    FUZZ_CHECK(reread.size() == saved.size());
    for (std::size_t i = 0; i < saved.size() && i < reread.size(); ++i) {
        FUZZ_CHECK(reread[i].key == saved[i].key);
        FUZZ_CHECK(reread[i].type == saved[i].type && reread[i].value == saved[i].value);
    }
    return 0;
}
