/*
 * Keeps the values in a map that answers the reads, and a second map of those the file still
 * lacks. A set goes into both and, outside a batch, commits at once; inside one, the outermost
 * batch commits when it closes. A commit hands over the whole unsaved map and empties it only on
 * success, so a failed value goes along with the next commit. Opening closes first, which makes a
 * last attempt to save and resets the state, apart from the failure handler and the batch depth.
 */
#include "engine/store/settings_store.h"

#include "engine/core/log.h"
#include "engine/store/settings_file.h"

namespace engine {
namespace {
constexpr const char* kComponent = "settings";
}  // namespace

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) {
    ++store_.batchDepth_;
}

SettingsStore::Batch::~Batch() {
    commit();
}

bool SettingsStore::Batch::commit() {
    if (!open_) return true;
    // Cleared before the depth drops, so that the destructor after an explicit commit() does not
    // lower it twice.
    open_ = false;
    // With two batches nested, the inner one takes the depth from 2 to 1 and writes nothing; the
    // outer one reaches 0 and writes both.
    if (--store_.batchDepth_ > 0) return true;
    bool saved = store_.commitUnsaved();
    if (store_.flushAfterBatch_) store_.flush();
    return saved;
}

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() {
    close();
}

bool SettingsStore::open(const std::string& path) {
    close();
    SettingsFile::Opened opened = SettingsFile::open(path);
    db_ = std::move(opened.file);
    mode_ = opened.mode;
    valuesMayBeLost_ = opened.valuesMayBeLost;
    if (db_) path_ = path;
    // The first row of a repeated key wins, since try_emplace leaves an existing entry alone.
    for (Entry& e : opened.rows) values_.try_emplace(std::move(e.key), Value{e.type, e.value});
    return mode_ == Mode::ReadWrite;
}

bool SettingsStore::isOpen() const {
    return !path_.empty();
}
const std::string& SettingsStore::path() const {
    return path_;
}

const SettingsStore::Value* SettingsStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int SettingsStore::getInt(std::string_view key, int def) const {
    const Value* v = find(key);
    return v ? v->value : def;
}

bool SettingsStore::getBool(std::string_view key, bool def) const {
    const Value* v = find(key);
    return v ? v->value != 0 : def;
}

bool SettingsStore::has(std::string_view key) const {
    return find(key) != nullptr;
}

void SettingsStore::setInt(std::string_view key, int value) {
    set(key, Type::Int, value);
}
void SettingsStore::setBool(std::string_view key, bool value) {
    set(key, Type::Bool, value ? 1 : 0);
}

void SettingsStore::set(std::string_view key, Type type, int value) {
    std::string name(key);
    values_[name] = {type, value};
    // A key set twice before a commit is written once, with its latest value.
    unsaved_[std::move(name)] = {type, value};
    if (batchDepth_ == 0) commitUnsaved();
}

bool SettingsStore::commitUnsaved() {
    if (unsaved_.empty()) return true;
    std::string reason;
    switch (mode_) {
        case Mode::ReadWrite:
            if (db_->writeAll(entries(unsaved_), reason)) {
                unsaved_.clear();
                return true;
            }
            log::warn(kComponent, "cannot save " + std::to_string(unsaved_.size()) +
                                      " value(s) to " + path_ + " (" + reason +
                                      "); kept in memory and tried again with the next save");
            break;
        case Mode::Closed:
            log::warnOnce(kComponent, "not-open",
                          "settings set before the store was opened; kept in memory");
            break;
        case Mode::ReadOnly:
        case Mode::MemoryOnly:
            // One warning per opened store, as each later set would repeat it; the count and the
            // handler still follow every failure.
            if (failedCommits_ == 0)
                log::warn(kComponent, "settings are not saved this run: " +
                                          (path_.empty() ? std::string("no store file is in use")
                                                         : path_ + " cannot be written"));
            break;
    }
    ++failedCommits_;
    if (onFailure_ && !onFailureAtClose_) onFailure_();
    return false;
}

std::vector<SettingsStore::Entry> SettingsStore::entries(const Values& values) {
    std::vector<Entry> out;
    out.reserve(values.size());
    for (const auto& [key, v] : values) out.push_back({key, v.type, v.value});
    return out;
}

void SettingsStore::flush() {
    // A flush inside a batch would write half of it.
    flushAfterBatch_ = batchDepth_ > 0;
    if (flushAfterBatch_) return;
    commitUnsaved();
    // Comes after the commit, so that the values just written are folded in too.
    if (db_ && mode_ == Mode::ReadWrite) db_->checkpoint();
}

std::vector<SettingsStore::Entry> SettingsStore::all() const {
    return entries(values_);
}

void SettingsStore::close() {
    // What could not be written before is tried once more; nobody is left to tell.
    onFailureAtClose_ = true;
    // Must run before the reset and the clears below, as it needs the file, the mode and the
    // unsaved values.
    if (db_ && !unsaved_.empty()) commitUnsaved();
    onFailureAtClose_ = false;
    db_.reset();
    path_.clear();
    mode_ = Mode::Closed;
    values_.clear();
    unsaved_.clear();
    failedCommits_ = 0;
    valuesMayBeLost_ = false;
    flushAfterBatch_ = false;
}

SettingsStore& settings() {
    static SettingsStore store;
    return store;
}

}  // namespace engine
