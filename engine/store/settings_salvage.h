#pragma once

#include <string_view>
#include <vector>

#include "engine/store/settings_store.h"

namespace engine {

// Reads the rows of a settings store straight from the bytes of its file, page by page and
// cell by cell, for a file too damaged for SQLite to walk its tree: every cell of the store's
// table that still decodes (a text key, "int" or "bool", an integer) is returned, in file
// order. Pages on the free list are skipped, so rows deleted long ago do not come back.
std::vector<SettingsStore::Entry> salvageSettingsPages(std::string_view file);

}  // namespace engine
