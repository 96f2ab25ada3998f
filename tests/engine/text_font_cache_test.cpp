/*
 * Checks how the font cache turns a name and a size into a font, and what it falls back on when a
 * step fails. Each test writes an alias table and font files into a set of temporary assets, then
 * asks the shared cache for fonts. A fake provider notes every path it is asked to open, which
 * shows whether a font was shared, opened anew or refused before the provider was reached.
 * Fallbacks are told apart by the type of the font returned, and captured log lines show that a
 * problem is reported once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/media/fixed_metrics_font.h"
#include "engine/media/font_cache.h"
#include "tests/support/case_names.h"
#include "text_test_support.h"

using engine::FixedMetricsFont;
using engine::Font;
using engine::fontCache;
using engine::Ref;
using text_test::TextAssets;

namespace {

// Stands in for the platform's provider: "opens" any file with fixed metrics, named by its path,
// except files called "broken.ttf".
class FakeProvider : public engine::FontProvider {
  public:
    // Derives from the same class as the built-in font, so it needs no real font data; its name
    // gives away which file was opened.
    class FileFont : public FixedMetricsFont {
      public:
        FileFont(std::string path, int size) : FixedMetricsFont(size), path_(std::move(path)) {}
        std::string name() const override { return path_; }

      private:
        std::string path_;
    };

    Ref<Font> open(const std::string& path, int size) override {
        // Noted before the check for a broken file, so failed attempts count as well.
        opened.push_back(path);
        if (path.ends_with("broken.ttf")) return nullptr;
        return engine::make<FileFont>(path, size);
    }
    std::vector<std::string> opened;
};

// Entries keep the order given, which matters where the first font serves as the fallback. Names
// and files go in unescaped, so they must not hold XML characters such as & or <.
std::string table(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    for (const auto& [name, file] : entries)
        xml += "<key>" + name + "</key><string>" + file + "</string>";
    return xml + "</dict></plist>";
}

class FontCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto provider = std::make_unique<FakeProvider>();
        // The engine takes over the provider, so this plain pointer is good only until
        // setFontProvider is called again.
        provider_ = provider.get();
        engine::setFontProvider(std::move(provider));
    }
    void TearDown() override { engine::setFontProvider(nullptr); }

    bool isBuiltIn(const Ref<Font>& font) const {
        // A FileFont is a FixedMetricsFont too, so it has to be ruled out first; a null font
        // counts as not built in.
        return font && dynamic_cast<FakeProvider::FileFont*>(font.get()) == nullptr &&
               dynamic_cast<FixedMetricsFont*>(font.get()) != nullptr;
    }
    // Counts matching lines, so a line that holds the text twice still counts once.
    int warningsAbout(const std::string& part) const {
        int n = 0;
        for (const std::string& line : assets_.log().warnings())
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }

    TextAssets assets_;
    FakeProvider* provider_ = nullptr;
};

TEST_F(FontCacheTest, NamesResolveThroughTheAliasTable) {
    assets_.write("fonts/fonts.plist",
                  table({{"Arial", "wqy-microhei.ttc"}, {"Kai", "fonts/ukai.ttc"}}));
    assets_.write("fonts/wqy-microhei.ttc", "x");
    assets_.write("fonts/ukai.ttc", "x");

    Ref<Font> arial = fontCache().get("Arial", 40);
    // 27.6 is rounded to 28, since the provider opens fonts at whole sizes. That is why asking for
    // the file directly at size 28 gives the very same object. The two table entries also show
    // that a file may be written with or without its fonts/ folder.
    Ref<Font> kai = fontCache().get("Kai", 27.6f);
    EXPECT_EQ(arial->name(), assets_.path("fonts/wqy-microhei.ttc"));
    EXPECT_FLOAT_EQ(arial->pixelSize(), 40);
    EXPECT_EQ(kai->name(), assets_.path("fonts/ukai.ttc"));
    EXPECT_FLOAT_EQ(kai->pixelSize(), 28);
    // A font file may also be named directly.
    EXPECT_EQ(fontCache().get("fonts/ukai.ttc", 28).get(), kai.get());
    EXPECT_TRUE(assets_.log().warnings().empty());
}

TEST_F(FontCacheTest, OneFilePerSizeIsOpenedOnceAndShared) {
    assets_.write("fonts/fonts.plist", table({{"Arial", "a.ttf"}, {"Sans", "a.ttf"}}));
    assets_.write("fonts/a.ttf", "x");
    Ref<Font> first = fontCache().get("Arial", 30);
    EXPECT_EQ(fontCache().get("Arial", 30).get(), first.get());
    // Two names for one file share a font, so sharing goes by file and size, not by the name asked
    // for.
    EXPECT_EQ(fontCache().get("Sans", 30).get(), first.get());
    EXPECT_NE(fontCache().get("Arial", 32).get(), first.get());
    // One opening for size 30 and one for size 32; the two repeats at size 30 add none.
    EXPECT_EQ(provider_->opened.size(), 2u);
}

TEST_F(FontCacheTest, AnUnknownNameFallsBackToTheFirstFontWithOneWarning) {
    assets_.write("fonts/fonts.plist", table({{"Arial", "a.ttf"}, {"Kai", "b.ttf"}}));
    assets_.write("fonts/a.ttf", "x");
    assets_.write("fonts/b.ttf", "x");
    // A warning is given once per name and, as FontFileFallback shows, is not repeated after
    // clear(). The test therefore needs a name that no other test has used up.
    const std::string name = TextAssets::unique("Helvetica");
    Ref<Font> font = fontCache().get(name, 30);
    fontCache().get(name, 30);
    // Another size of the same unknown name does not warn again either.
    fontCache().get(name, 36);
    EXPECT_EQ(font.get(), fontCache().get("Arial", 30).get());
    EXPECT_EQ(warningsAbout(name), 1);
    // No name at all asks for the default font, quietly.
    EXPECT_EQ(fontCache().get("", 30).get(), font.get());
    EXPECT_EQ(assets_.log().warnings().size(), 1u);
}

TEST_F(FontCacheTest, WithoutATableTheBuiltInFontIsUsed) {
    const std::string name = TextAssets::unique("Arial");
    Ref<Font> font = fontCache().get(name, 24);
    fontCache().get(name, 24);
    EXPECT_TRUE(isBuiltIn(font));
    // Line height is 1.2 times the size: 28.8 for size 24.
    EXPECT_FLOAT_EQ(font->lineHeight(), 24 * 1.2f);
    EXPECT_EQ(warningsAbout(name), 1);
    EXPECT_TRUE(provider_->opened.empty());
}

// One way for a listed font file to fail. exists decides whether the file is written at all, and
// warning is the part of the log line to look for.
struct BadFile {
    const char* what;
    const char* file;
    bool exists;
    const char* warning;
};

class FontFileFallback : public FontCacheTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(FontFileFallback, GivesTheBuiltInFontWithOneWarning) {
    const BadFile& c = GetParam();
    const std::string file = TextAssets::unique(c.file);
    assets_.write("fonts/fonts.plist", table({{"Arial", file}}));
    // The content plays no part here: the fake provider goes by the file name alone.
    if (c.exists) assets_.write("fonts/" + file, "not a font");
    Ref<Font> font = fontCache().get("Arial", 30);
    // Dropping the cached fonts forces a real second look-up; otherwise the count of one would
    // prove only that the first result was kept.
    fontCache().clear();  // a second look-up after a reload warns no more
    fontCache().get("Arial", 30);
    EXPECT_TRUE(isBuiltIn(font)) << c.what;
    EXPECT_EQ(warningsAbout(c.warning), 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Text, FontFileFallback,
    ::testing::Values(BadFile{"missing file", "gone.ttf", false, "missing font file"},
                      BadFile{"file that does not open", "broken.ttf", true, "does not open"}),
    [](const auto& info) { return test_support::caseName(info.param.what); });

TEST_F(FontCacheTest, ATableEntryCannotReachOutsideTheAssets) {
    // The entry climbs out of the assets folder with ../ steps. An empty opened list shows that it
    // is turned down before the provider sees any path.
    assets_.write("fonts/fonts.plist", table({{"Arial", "../../../etc/passwd.ttf"}}));
    Ref<Font> font = fontCache().get("Arial", 30);
    EXPECT_TRUE(isBuiltIn(font));
    EXPECT_TRUE(provider_->opened.empty());
}

TEST_F(FontCacheTest, WithoutAProviderTheBuiltInFontIsUsed) {
    // Table and file are both in order here, so the missing provider is the only reason left for
    // the fallback. provider_ must not be used after this call.
    engine::setFontProvider(nullptr);
    assets_.write("fonts/fonts.plist", table({{"Arial", "a.ttf"}}));
    assets_.write("fonts/a.ttf", "x");
    EXPECT_TRUE(isBuiltIn(fontCache().get("Arial", 30)));
}

}  // namespace
