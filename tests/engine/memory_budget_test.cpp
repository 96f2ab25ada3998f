// The caches of pictures under one memory budget: what a screen no longer shown held is let go
// of once the screen is gone, what is still shown never is, and the limit is kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/director/director.h"
#include "engine/media/font_cache.h"
#include "engine/media/glyph_atlas.h"
#include "engine/media/image_decoder.h"
#include "engine/media/memory_budget.h"
#include "engine/media/sprite_frame.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/store/files.h"
#include "tests/support/temp_dir.h"
#include "text_test_support.h"

using namespace engine;

namespace {

// Stands in for the platform's decoder: a file "W H" is a W x H picture; counts decodes and
// notes the bytes of pictures alive at the last one.
class SizeDecoder : public ImageDecoder {
  public:
    // The counters belong to the test, since the decoder itself is handed over to the engine and
    // can't be asked later. They must outlive it.
    SizeDecoder(int& decodes, std::size_t& aliveAtDecode)
        : decodes_(decodes), aliveAtDecode_(aliveAtDecode) {}
    bool declaredSize(const std::vector<unsigned char>& bytes, int& w, int& h) override {
        // The bytes have no terminating zero, so they go through a string before sscanf reads
        // them. Anything but two numbers counts as not a picture.
        return std::sscanf(std::string(bytes.begin(), bytes.end()).c_str(), "%d %d", &w, &h) == 2;
    }
    std::optional<Image> decode(const std::vector<unsigned char>& bytes) override {
        int w = 0, h = 0;
        if (!declaredSize(bytes, w, h)) return std::nullopt;
        ++decodes_;
        // Read before the new image becomes a texture, so the figure covers only what was alive
        // beside it.
        aliveAtDecode_ = Texture::liveBytes();
        Image image;
        image.width = w;
        image.height = h;
        image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
        return image;
    }
    bool writePng(const Image&, const std::string&) override { return false; }

  private:
    int& decodes_;
    std::size_t& aliveAtDecode_;
};

// With four bytes a pixel, a side of 512 gives exactly 1 MB and a side of 1024 gives 4 MB, which
// keeps the sums in the tests whole.
constexpr std::size_t kMB = std::size_t{1} << 20;

// The caches, director, budget and decoder are global, so each test starts from empty caches and a
// reset director and puts the shared settings back afterwards.
class MemoryBudgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedRoot_ = files().assetsRoot();
        files().setAssetsRoot(dir_.file("assets"));
        setImageDecoder(std::make_unique<SizeDecoder>(decodes_, aliveAtDecode_));
        clearCaches();
        Director::get().reset();
    }
    void TearDown() override {
        // The director goes first, so that its scene no longer holds pictures when the caches are
        // cleared.
        Director::get().reset();
        clearCaches();
        memoryBudget().setLimit(MemoryBudget::kDefaultLimit);
        // Takes out the decoder that refers to this fixture's counters before they are destroyed.
        setImageDecoder(nullptr);
        files().setAssetsRoot(savedRoot_);
    }
    static void clearCaches() {
        spriteFrameCache().clear();
        textureCache().clear();
        fontCache().clear();
    }
    // A picture of `side` x `side` pixels (side * side * 4 bytes).
    void picture(const std::string& name, int side) const {
        // For example, a side of 512 writes the text "512 512", which the decoder above turns into
        // a picture of that size.
        dir_.write("assets/" + name, std::to_string(side) + " " + std::to_string(side));
    }
    // A screen that shows the pictures and frames named.
    static Ref<Scene> screen(const std::vector<std::string>& pictures,
                             const std::vector<std::string>& frames = {}) {
        // Children are in the order of the names, pictures before frames; tests rely on this when
        // they pick a sprite by index.
        auto scene = Scene::create();
        for (const std::string& name : pictures) scene->addChild(Sprite::create(name));
        for (const std::string& name : frames) scene->addChild(Sprite::createWithFrameName(name));
        return scene;
    }
    // The scene is only handed over here and takes effect in the main loop. A screen passed as a
    // temporary is then kept by the director alone, so it is gone after the next swap.
    static void show(const Ref<Scene>& scene) {
        Director::get().runWithScene(scene);
        // The swap, then the frame after it, when the caches are trimmed.
        for (int i = 0; i < 3; ++i) Director::get().mainLoop(1.0f / 60);
    }

    test_support::TempDir dir_;
    std::string savedRoot_;
    int decodes_ = 0;
    std::size_t aliveAtDecode_ = 0;
};

TEST_F(MemoryBudgetTest, AScreenGonePastTheLimitLetsGoOfItsPicturesButNeverOfWhatIsShown) {
    picture("first.png", 1024);   // 4 MB
    picture("shared.png", 512);   // 1 MB
    picture("second.png", 1024);  // 4 MB
    memoryBudget().setLimit(6 * kMB);
    show(screen({"first.png", "shared.png"}));
    // Built while the first screen is still shown, so the shared picture is in use throughout. All
    // three pictures come to 9 MB, above the limit of 6; without the first they are 5.
    Ref<Scene> second = screen({"second.png", "shared.png"});
    Texture* shared = static_cast<Sprite*>(second->children()[1].get())->texture();
    show(second);

    EXPECT_FALSE(textureCache().contains("first.png")) << "only the screen gone showed it";
    EXPECT_TRUE(textureCache().contains("second.png"));
    EXPECT_TRUE(textureCache().holds(shared)) << "still shown, the same picture is kept";
    EXPECT_EQ(textureCache().heldBytes(), 5 * kMB);
    // One decode for each file: the second screen found the shared picture in the cache.
    EXPECT_EQ(decodes_, 3);

    // Back to the first screen: its picture is decoded again, the shown one is not.
    show(screen({"first.png", "shared.png"}));
    EXPECT_EQ(decodes_, 4);
    EXPECT_TRUE(textureCache().holds(shared));
}

TEST_F(MemoryBudgetTest, APictureComingPastTheLimitIsDecodedOnlyOnceTheIdleOnesAreGone) {
    picture("old.png", 1024);     // 4 MB
    picture("shown.png", 512);    // 1 MB
    picture("coming.png", 1024);  // 4 MB
    memoryBudget().setLimit(6 * kMB);
    // The result is dropped at once, which leaves the picture in the cache with no one using it.
    textureCache().get("old.png");
    // Keeping the reference is what marks this picture as in use.
    Ref<Texture> shown = textureCache().get("shown.png");
    textureCache().get("coming.png");
    EXPECT_FALSE(textureCache().contains("old.png"));
    // 4 + 1 + 4 would be 9 MB, so the old picture has to go. A figure of 1 MB shows it went before
    // the decode, which keeps the peak at 5 MB.
    EXPECT_EQ(aliveAtDecode_, 1 * kMB) << "only the shown picture was alive beside the new one";
    EXPECT_EQ(textureCache().heldBytes(), 5 * kMB);
}

TEST_F(MemoryBudgetTest, WithinAScreenAPictureNoLongerShownGoesOnceTheLimitIsPassed) {
    picture("page1.png", 1024);
    picture("page2.png", 1024);
    memoryBudget().setLimit(6 * kMB);
    Ref<Scene> scene = screen({"page1.png"});
    show(scene);
    // A dialog turns its page: the second picture is shown while the first still is.
    scene->addChild(Sprite::create("page2.png"));
    // Both pages together are 8 MB, above the limit, but a picture on screen is not given up for
    // it.
    EXPECT_TRUE(textureCache().contains("page1.png"));
    // The first child is the sprite of page1.png, and removing it leaves that picture unused.
    scene->removeChild(scene->children()[0].get());
    // No change of screen happens here, so the trimming has to come from the running frames. One
    // second of them is allowed, without fixing which frame does it.
    for (int i = 0; i < 60; ++i) Director::get().mainLoop(1.0f / 60);
    EXPECT_FALSE(textureCache().contains("page1.png"));
    EXPECT_TRUE(textureCache().contains("page2.png"));
}

// Stands in for the render backend's record of a picture (its upload and copies).
struct BackendCopy {
    int freed = 0;
    void attach(Texture& texture) {
        texture.backendHandle = this;
        // The hook counts the release and clears the handle, so the texture no longer points at a
        // copy that is gone. It keeps the addresses of both objects.
        texture.releaseBackendHandle = [this, &texture](void*) {
            ++freed;
            texture.backendHandle = nullptr;
        };
    }
};

TEST_F(MemoryBudgetTest, WithinTheLimitAScreenGoneKeepsItsPicturesButNotTheBackendsCopies) {
    picture("first.png", 1024);
    picture("second.png", 1024);
    // Both pictures together are 8 MB, so the limit gives no reason to drop either.
    memoryBudget().setLimit(16 * kMB);
    show(screen({"first.png"}));
    BackendCopy first, second;
    first.attach(*textureCache().get("first.png"));
    show(screen({"second.png"}));
    second.attach(*textureCache().get("second.png"));
    EXPECT_EQ(first.freed, 1) << "not shown: the backend's copies go, the picture stays";

    show(screen({"first.png"}));
    EXPECT_EQ(decodes_, 2) << "the first screen's picture was kept";
    EXPECT_EQ(textureCache().heldBytes(), 8 * kMB);
    EXPECT_EQ(second.freed, 1);
    // Still the one release from when it left the screen; coming back does not cause another.
    EXPECT_EQ(first.freed, 1) << "shown again, nothing of it is freed";
}

TEST_F(MemoryBudgetTest, TheLeastRecentlyUsedPicturesNobodyHoldsGoFirstUntilTheLimitIsKept) {
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "held.png"}) picture(name, 512);
    // Loaded before all the others, so age alone would make it the first to go; only the reference
    // keeps it.
    Ref<Texture> held = textureCache().get("held.png");
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) textureCache().get(name);
    textureCache().get("a.png");  // asked for again: now the most recent
    // The five pictures are 5 MB. Lowering the limit frees nothing by itself: the trim below still
    // finds 2 MB to let go of, which are b and c, the oldest unused ones.
    memoryBudget().setLimit(3 * kMB);

    EXPECT_EQ(memoryBudget().trim(), 2 * kMB);
    EXPECT_LE(memoryBudget().heldBytes(), 3 * kMB);
    EXPECT_FALSE(textureCache().contains("b.png"));
    EXPECT_FALSE(textureCache().contains("c.png"));
    EXPECT_TRUE(textureCache().contains("d.png"));
    EXPECT_TRUE(textureCache().contains("a.png"));

    // A limit that what is held cannot meet: everything idle goes, the held picture stays.
    memoryBudget().setLimit(0);
    memoryBudget().trim();
    EXPECT_TRUE(textureCache().holds(held.get()));
    // A limit of 0 can't be met while a picture is held, so trimming ends above it.
    EXPECT_EQ(textureCache().heldBytes(), 1 * kMB);
}

TEST_F(MemoryBudgetTest, ASheetIsCutIntoItsFramesAndLetGoOfWhenNoneIsShown) {
    picture("sheet.png", 1024);
    dir_.write("assets/sheet.plist",
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
               "<key>tile.png</key><dict><key>x</key><integer>10</integer><key>y</key>"
               "<integer>20</integer><key>w</key><integer>30</integer><key>h</key>"
               "<integer>40</integer></dict><key>edge.png</key><dict><key>x</key><integer>0"
               "</integer><key>y</key><integer>0</integer><key>w</key><integer>8</integer>"
               "<key>h</key><integer>8</integer></dict></dict></dict></plist>");
    ASSERT_EQ(spriteFrameCache().addSheet("sheet.plist", "sheet.png"), 2);
    // Only the frames' pixels are held: the 4 MB sheet was cut and let go of.
    EXPECT_FALSE(textureCache().contains("sheet.png"));
    // 1200 and 64 pixels of four bytes make 5056 bytes, against 4 MB for the whole sheet.
    EXPECT_EQ(spriteFrameCache().heldBytes(), (30u * 40 + 8 * 8) * 4);
    EXPECT_EQ(Texture::liveBytes(), (30u * 40 + 8 * 8) * 4);
    EXPECT_EQ(spriteFrameCache().addSheet("sheet.plist", "sheet.png"), 2) << "not read again";
    EXPECT_EQ(decodes_, 1);
    // With a limit of 0, whatever is not in use goes at the next trim.
    memoryBudget().setLimit(0);

    // Only one of the two frames is shown. A sheet is kept or dropped as a whole, so the other
    // stays with it.
    show(screen({}, {"tile.png"}));
    EXPECT_TRUE(spriteFrameCache().contains("edge.png")) << "a frame of the sheet is shown";

    show(screen({}));
    EXPECT_FALSE(spriteFrameCache().contains("tile.png"));
    EXPECT_EQ(spriteFrameCache().heldBytes(), 0u);

    // The cache still knows which sheet a dropped frame came from, so asking by the frame's name
    // is enough to load it again.
    SpriteFrame* tile = spriteFrameCache().find("tile.png");
    ASSERT_NE(tile, nullptr) << "the sheet is read again";
    // The frame has a texture of its own, so its rectangle starts at 0, 0 and not at its place in
    // the sheet, 10, 20.
    EXPECT_EQ(tile->pixelRect(), Rect(0, 0, 30, 40));
    EXPECT_EQ(tile->texture()->width(), 30);
    EXPECT_EQ(tile->texture()->height(), 40);
    EXPECT_EQ(decodes_, 2);
    EXPECT_TRUE(spriteFrameCache().contains("edge.png"));
}

TEST(SheetFrames, ACutFrameHoldsTheSheetsPixelsOfItsRectangle) {
    Image sheet;
    sheet.width = 16;
    sheet.height = 8;
    // Each pixel stores its own x and y in its first two bytes, so a cut piece shows where it was
    // taken from.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            sheet.rgba.insert(sheet.rgba.end(),
                              {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255});
    // One rectangle lies inside, one ends at 12 + 5 = 17 in a sheet 16 wide, one is the whole
    // sheet and one starts left of it. A bad one yields an empty entry, so the results keep the
    // order of the requests.
    const auto parts = cutParts(sheet, {{3, 2, 5, 4}, {12, 0, 5, 1}, {0, 0, 16, 8}, {-1, 0, 2, 2}});
    ASSERT_EQ(parts.size(), 4u);
    ASSERT_TRUE(parts[0]);
    EXPECT_EQ(parts[0]->width, 5);
    EXPECT_EQ(parts[0]->height, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const std::uint8_t* p = &parts[0]->rgba[(static_cast<std::size_t>(y) * 5 + x) * 4];
            EXPECT_EQ(p[0], 3 + x);
            EXPECT_EQ(p[1], 2 + y);
        }
    EXPECT_FALSE(parts[1]) << "reaches past the right edge";
    ASSERT_TRUE(parts[2]);
    EXPECT_EQ(parts[2]->rgba, sheet.rgba);
    EXPECT_FALSE(parts[3]);
}

TEST_F(MemoryBudgetTest, GlyphAtlasesAreLetGoOfAndDrawnAgainWhenNeeded) {
    text_test::TextAssets text;  // no font table: the built-in font
    memoryBudget().setLimit(0);
    auto scene = Scene::create();
    auto label = Label::create("long ago", "", 40);
    scene->addChild(label);
    show(scene);
    text_test::RecordingBackend backend;
    Director::get().drawFrame(backend);
    // The same name and size as the label's, so this is the font it draws with. The reference lets
    // the test ask about the atlas after the trim.
    Ref<Font> font = fontCache().get("", 40);
    ASSERT_GT(font->glyphAtlasBytes(), 0u);
    ASSERT_GT(fontCache().heldBytes(), 0u);

    // The atlas goes although its label is still on screen, since glyphs can be rasterised again
    // from the font.
    memoryBudget().trim();
    EXPECT_EQ(font->glyphAtlasBytes(), 0u);
    EXPECT_EQ(memoryBudget().heldBytes(), 0u);

    // The text drawn again, the glyphs it needs with it.
    label->setString("long ago again");
    backend.calls.clear();
    Director::get().drawFrame(backend);
    EXPECT_FALSE(backend.calls.empty());
    EXPECT_GT(font->glyphAtlasBytes(), 0u);
}

}  // namespace
