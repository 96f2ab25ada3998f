#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where the packaged assets are read from and where the application may write.
//
// Asset names come from content files, so a name that is absolute or climbs out of the assets
// root with ".." is refused with a warning instead of being resolved.
class Files {
  public:
    void setAssetsRoot(std::string path);
    const std::string& assetsRoot() const { return assetsRoot_; }

    // Creates the directory (and its parents); false if it does not exist afterwards.
    bool setWritableDir(std::string path);
    // The writable directory with a trailing slash, ready for a file name to be appended.
    std::string writablePath() const;

    // The file system path of an asset; "" for a refused name.
    std::string fullAssetPath(std::string_view name) const;
    bool assetExists(std::string_view name) const;
    // The bytes of an asset. A missing asset is not logged here: callers know what it was for.
    std::optional<std::vector<unsigned char>> readAsset(std::string_view name) const;

    // Creates or truncates the file at a full path and writes all bytes.
    bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) const;
    // Creates or truncates the file at a full path with the bytes of an asset, copied by the
    // system without passing through this process's memory; false for a refused or missing
    // asset (not logged, as readAsset) or a copy that fails (logged). The copy is writable by
    // its owner, whatever the asset's permissions.
    bool copyAsset(std::string_view name, const std::string& path) const;

    // Relative, non-empty, and without ".." components.
    static bool isSafeAssetName(std::string_view name);

  private:
    std::string assetsRoot_;
    std::string writableDir_;
    mutable std::set<std::string, std::less<>> refused_;  // warned about once each
};

// The file service the running application uses.
Files& files();

}  // namespace engine
