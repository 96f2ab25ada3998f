#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/media/font.h"
#include "engine/media/memory_budget.h"

namespace engine {

// Fonts by the name a label asks for and a pixel size.
//
// A name is looked up in the assets' alias table "fonts/fonts.plist" (a dict from requested
// name to a file under "fonts/"), so "Arial" can map to a CJK font that is shipped; a name that
// is itself a font file ("fonts/x.ttf") is opened as it stands, and an empty name is the table's
// first font. A name that is not in the table
// falls back to the table's first font; with no usable table, file or provider the built-in
// fixed-metrics font is used. Each fallback warns once per name. The same file at the same size
// is opened once, whatever names lead to it, so its glyph atlas is shared. Under the memory
// budget the glyph atlases are let go of, least recently used first, and drawn again as needed.
class FontCache : public BudgetedCache {
  public:
    Ref<Font> get(std::string_view fontName, float pixelSize);
    // The alias table as read from the assets, in file order.
    const std::vector<std::pair<std::string, std::string>>& aliases();
    // Forgets fonts and the alias table (a new provider or assets root).
    void clear();

    // The glyph atlases of the fonts opened.
    std::size_t heldBytes() const override;
    std::size_t release(std::size_t bytes) override;
    // Only atlases no label has asked for since the last call.
    std::size_t releaseIdle(std::size_t bytes) override;

    static constexpr const char* kAliasTable = "fonts/fonts.plist";

  private:
    // The asset path the name resolves to; "" for the built-in font.
    std::string resolve(const std::string& fontName);
    Ref<Font> open(const std::string& assetPath, int pixelSize);
    // Lets go of atlases last asked for at or before `lastUse`, least recently used first.
    std::size_t releaseUsedBy(std::size_t bytes, unsigned long long lastUse);
    // Each font once, though several names lead to it.
    std::vector<Font*> fonts() const;

    bool aliasesLoaded_ = false;
    std::vector<std::pair<std::string, std::string>> aliases_;
    std::unordered_map<std::string, Ref<Font>> byRequest_;
    std::unordered_map<std::string, Ref<Font>> byFile_;
    unsigned long long usesAtIdleCheck_ = 0;
};

FontCache& fontCache();

// The rounded pixel size fonts are opened at (at least 1).
int fontPixelSize(float size);

}  // namespace engine
