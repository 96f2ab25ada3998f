/*
 * Maps asset names to file system paths and reads, writes and copies files. Asset access goes
 * through fullAssetPath(), whose empty result for a refused name is what assetExists(),
 * readAsset() and copyAsset() test before they touch the disk. Destination paths given to
 * writeFile() and copyAsset() are used as they stand, without that name check. Both directories
 * are stored without trailing slashes, and the joining code relies on that.
 */
#include "engine/store/files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kComponent = "files";

// A lone "/" survives, since an empty string would mean that no directory is set: "a/b//" becomes
// "a/b" and "///" becomes "/".
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

bool Files::isSafeAssetName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    // System calls end a path at the first NUL, so the file opened would differ from the name
    // checked.
    if (name.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // Whole components are compared, so "a/../b" is refused while "a..b" passes. The <= lets the
    // empty piece after a final slash be visited before start moves past the end.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

void Files::setAssetsRoot(std::string path) {
    assetsRoot_ = withoutTrailingSlashes(std::move(path));
}

bool Files::setWritableDir(std::string path) {
    writableDir_ = withoutTrailingSlashes(std::move(path));
    std::error_code ec;
    std::filesystem::create_directories(writableDir_, ec);
    // The directory's presence decides, not the error from creating it, so one that already exists
    // counts as success. On failure writableDir_ still holds the new path.
    if (std::filesystem::is_directory(writableDir_, ec)) return true;
    log::warn(kComponent, "cannot create writable directory " + writableDir_);
    return false;
}

std::string Files::writablePath() const {
    // An unset directory stays empty here; adding the slash would turn it into the file system
    // root.
    if (writableDir_.empty() || writableDir_ == "/") return writableDir_;
    return writableDir_ + "/";
}

std::string Files::fullAssetPath(std::string_view name) const {
    if (!isSafeAssetName(name)) {
        // emplace() reports an insertion just the first time, so a name asked for repeatedly warns
        // once.
        if (refused_.emplace(name).second) {
            log::warn(kComponent,
                      "refusing asset name \"" + std::string(name) + "\" outside the assets");
        }
        return "";
    }
    // Without a root the name is resolved against the working directory.
    if (assetsRoot_.empty()) return std::string(name);
    if (assetsRoot_ == "/") return "/" + std::string(name);
    return assetsRoot_ + "/" + std::string(name);
}

bool Files::assetExists(std::string_view name) const {
    std::string path = fullAssetPath(name);
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::optional<std::vector<unsigned char>> Files::readAsset(std::string_view name) const {
    std::string path = fullAssetPath(name);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;

    // Opening at the end lets tellg() give the size before the read goes back to the start.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        log::warnOnce(kComponent, name, "cannot read asset " + path);
        return std::nullopt;
    }
    std::streamoff size = in.tellg();
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size > 0 ? size : 0));
    in.seekg(0);
    // An empty file skips the read and returns an empty vector, which callers can tell from the
    // nullopt of a missing one.
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        log::warnOnce(kComponent, name, "cannot read asset " + path);
        return std::nullopt;
    }
    return bytes;
}

bool Files::writeFile(const std::string& path, const std::vector<unsigned char>& bytes) const {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        log::warn(kComponent, "cannot write " + path);
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose() writes out what is still buffered, so a full disk may show up only here. It stands
    // first in the expression so that the file is closed even after a short write.
    ok = std::fclose(out) == 0 && ok;
    if (!ok) log::warn(kComponent, "writing " + path + " failed");
    return ok;
}

bool Files::copyAsset(std::string_view name, const std::string& path) const {
    namespace fs = std::filesystem;
    const std::string from = fullAssetPath(name);
    std::error_code ec;
    if (from.empty() || !fs::is_regular_file(from, ec)) return false;
    // A copy takes the asset's permissions, and a packaged asset is often read-only: the copy
    // is kept writable by its owner, as a file this process wrote, or the next run could not
    // write over it. One an earlier run left read-only is made so before it is written over.
    constexpr fs::perms kOwnerWrites = fs::perms::owner_read | fs::perms::owner_write;
    std::error_code ignored;
    // When both paths name one file, the asset's permissions are left alone and copy_file() then
    // reports the error.
    if (fs::is_regular_file(path, ignored) && !fs::equivalent(from, path, ignored))
        fs::permissions(path, kOwnerWrites, fs::perm_options::add, ignored);
    fs::copy_file(from, path, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        log::warn(kComponent, "cannot copy " + from + " to " + path + " (" + ec.message() + ")");
        return false;
    }
    fs::permissions(path, kOwnerWrites, fs::perm_options::add, ignored);
    return true;
}

Files& files() {
    static Files service;
    return service;
}

}  // namespace engine
