#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The asset manifest: every file and sheet frame the game reads, with its kind, its size where
// layout depends on it, the language sets it exists in and how the builder makes it.
namespace content {

enum class AssetKind {
    File,
    Res,
    Res2,
    Sheet,
    Sound,
    Music,
    Particle,
    BitmapFont,
    Font,
    FontMap,
    Database,
    Strings,
    Riddles,
};

struct Asset {
    std::string name;
    AssetKind kind = AssetKind::File;
    int width = 0;  // 0 when the size does not matter
    int height = 0;
    bool bothSets = false;  // also exists as "tr/" + name
    std::string look;       // "-" for none
    std::string text;       // "\n" already turned into a line break; "-" for none
    int line = 0;           // line in the manifest file
};

struct Manifest {
    std::vector<Asset> assets;

    // Entries of one kind, in file order.
    std::vector<const Asset*> ofKind(AssetKind kind) const;
    // The first entry with this name and kind, if any.
    const Asset* find(std::string_view name, AssetKind kind) const;
    // True when some entry (or a sheet entry's picture) has this name, or, for a printf pattern
    // such as "row%d.mp3", when some entry matches it with a number in place of the conversion.
    bool names(std::string_view nameOrPattern) const;
};

const char* kindName(AssetKind kind);
std::optional<AssetKind> kindFromName(std::string_view name);

// The sheet a frame kind belongs to ("res.plist", "res2.plist"), or empty for other kinds.
std::string sheetOf(AssetKind kind);

// Parses manifest text. On a malformed line sets error to "LINE: reason" and returns nothing.
std::optional<Manifest> parseManifest(std::string_view text, std::string& error);

// Reads and parses a manifest file; error as above, or "cannot read".
std::optional<Manifest> loadManifest(const std::string& path, std::string& error);

}  // namespace content
