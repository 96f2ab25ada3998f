// The settings store's page reader, which takes the rows out of a store file too damaged for
// SQLite: any bytes, as a file damaged in any way may hold.
#include <string>
#include <vector>

#include "engine/core/utf8.h"
#include "engine/store/settings_salvage.h"
#include "tests/fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<engine::SettingsStore::Entry> rows =
        engine::salvageSettingsPages(fuzz::bytes(data, size));
    // Every cell of a page holds at most one row, and a page is at least 512 bytes.
    FUZZ_CHECK(rows.size() <= size / 4);
    for (const engine::SettingsStore::Entry& row : rows) {
        FUZZ_CHECK(engine::isValidUtf8(row.key));
        FUZZ_CHECK(row.key.size() <= 1024);
        if (row.type == engine::SettingsStore::Type::Bool)
            FUZZ_CHECK(row.value == 0 || row.value == 1);
    }
    return 0;
}
