/*
 * Checks how a menu places its items and how an item chooses the picture it shows. The layout
 * tests build items from plain sized nodes, align them in a row or column and compare their
 * rectangles around the menu's origin. The picture tests change an item's state by touches sent
 * through the director or by direct calls, then read back the shown image, the visible children or
 * the JSON description. The director is global, so it is reset around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/director/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

using namespace engine;

namespace {

class MenuLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override { Director::get().reset(); }
    void TearDown() override { Director::get().reset(); }

    static Ref<Node> box(float w, float h) {
        auto n = Node::create();
        n->setContentSize({w, h});
        return n;
    }
    static Ref<MenuItemSprite> itemOfSize(float w, float h) {
        return MenuItemSprite::create(box(w, h), nullptr);
    }
    // An empty name means the shown image is not a sprite, or that there is none.
    static std::string shownName(const MenuItemSprite& item) {
        auto* sprite = dynamic_cast<const Sprite*>(item.shownImage());
        return sprite ? sprite->imageName() : "";
    }
    static std::string dump(const Node& node) {
        JsonWriter out;
        node.describe(out);
        return out.str();
    }
};

TEST_F(MenuLayoutTest, ARowIsCentredOnTheMenuOriginInItemOrder) {
    auto wide = itemOfSize(100, 40);
    auto hidden = itemOfSize(50, 80);
    auto scaled = itemOfSize(30, 10);
    scaled->setScale(2);  // shows 60 x 20
    // A hidden item keeps its place in the row, so its 50 and both gaps still count.
    hidden->setVisible(false);
    auto menu = Menu::create({wide, hidden, scaled});
    menu->setPosition(480, 210);
    menu->alignItemsHorizontally(20);

    // 100 + 50 + 60 plus two gaps of 20 = 250 wide, from -125 to 125.
    const float left[] = {-125, -5, 65};
    const float right[] = {-25, 45, 125};
    MenuItem* items[] = {wide.get(), hidden.get(), scaled.get()};
    for (int i = 0; i < 3; ++i) {
        // The rectangle is in the menu's coordinates and includes the item's scale.
        Rect r = items[i]->rect();
        EXPECT_FLOAT_EQ(r.minX(), left[i]) << i;
        EXPECT_FLOAT_EQ(r.maxX(), right[i]) << i;
        EXPECT_FLOAT_EQ(r.midY(), 0) << i;
    }
    EXPECT_EQ(menu->position(), Vec2(480, 210)) << "aligning moves the items, not the menu";
}

TEST_F(MenuLayoutTest, AColumnPutsTheFirstItemOnTopWhateverTheAnchors) {
    auto top = itemOfSize(80, 40);
    auto middle = itemOfSize(120, 60);
    auto bottom = itemOfSize(40, 20);
    // With this anchor the position is the item's lower left corner and not its centre, so the
    // layout has to allow for it.
    bottom->setAnchorPoint({0, 0});
    auto menu = Menu::create({top, middle, bottom});
    menu->alignItemsVertically(10);

    // 40 + 60 + 20 plus two gaps of 10 = 140 tall, from 70 down to -70.
    const float maxY[] = {70, 20, -50};
    const float minY[] = {30, -40, -70};
    MenuItem* items[] = {top.get(), middle.get(), bottom.get()};
    for (int i = 0; i < 3; ++i) {
        Rect r = items[i]->rect();
        EXPECT_FLOAT_EQ(r.maxY(), maxY[i]) << i;
        EXPECT_FLOAT_EQ(r.minY(), minY[i]) << i;
        EXPECT_FLOAT_EQ(r.midX(), 0) << i;
    }
    EXPECT_EQ(top->position(), Vec2(0, 50));
}

TEST_F(MenuLayoutTest, TheShownPictureFollowsTheItemsState) {
    struct Case {
        const char* selected;
        const char* disabled;
        const char* whenPressed;
        const char* whenDisabled;
    };
    const Case cases[] = {
        {"s.png", "d.png", "s.png", "d.png"},
        {"", "", "n.png", "n.png"},  // missing states fall back to the normal picture
    };
    for (const Case& c : cases) {
        // A fresh director for each case, so that no scene or touch is left over from the one
        // before.
        Director::get().reset();
        auto scene = Scene::create();
        Director::get().runWithScene(scene);
        auto item = MenuItemImage::create("n.png", c.selected, c.disabled, [](MenuItem*) {});
        item->setPosition(300, 300);
        auto menu = Menu::create({item});
        scene->addChild(menu);
        EXPECT_EQ(shownName(*item), "n.png");

        // The touch lands on the item's own position; the later calls use the same id, so they
        // continue this touch.
        Director::get().events().touchBegan(1, {300, 300});
        EXPECT_EQ(shownName(*item), c.whenPressed);
        EXPECT_NE(dump(*item).find(std::string("\"selected\":true")), std::string::npos);
        Director::get().events().touchMoved(1, {600, 600});
        EXPECT_EQ(shownName(*item), "n.png") << "leaving the item shows it released";
        // The touch ends before the item is disabled, so the next check sees the disabled state
        // alone.
        Director::get().events().touchEnded(1, {600, 600});

        item->setEnabled(false);
        EXPECT_EQ(shownName(*item), c.whenDisabled);
        std::string json = dump(*item);
        EXPECT_NE(json.find("\"image\":\"" + std::string(c.whenDisabled) + "\""), std::string::npos)
            << json;
        EXPECT_NE(json.find("\"enabled\":false"), std::string::npos) << json;
        EXPECT_NE(json.find("\"type\":\"MenuItem\""), std::string::npos) << json;

        // Only the shown picture is visible.
        int visible = 0;
        // Counts the children themselves, because asking for the shown image would not reveal a
        // second picture left visible.
        for (const auto& child : item->children()) visible += child->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, 1);
    }
}

TEST_F(MenuLayoutTest, SwappedPicturesStayBehindWhatWasAddedOnTheItem) {
    auto item = MenuItemImage::create("bg_music_on1.png", "bg_music_on2.png");
    auto mark = Sprite::create("sel.png");
    item->addChild(mark, 0, 1112);

    // New pictures simply added at the end would cover the mark, so they must go in behind it.
    item->setNormalPicture("bg_music_off1.png");
    item->setSelectedPicture("bg_music_off2.png");

    ASSERT_EQ(item->childCount(), 3u) << "the old pictures are gone";
    EXPECT_EQ(item->children().back().get(), mark.get()) << "the mark is still drawn last";
    EXPECT_EQ(shownName(*item), "bg_music_off1.png");
    item->selected();
    EXPECT_EQ(shownName(*item), "bg_music_off2.png");
}

TEST_F(MenuLayoutTest, TheItemTakesTheSizeOfItsNormalImageAndCentresItsImages) {
    auto shared = box(84, 84);
    // One node may be both the normal and the selected image.
    auto item = MenuItemSprite::create(shared, shared);
    // A node can have only one place among the children, so it is added once for both roles.
    EXPECT_EQ(item->childCount(), 1u);
    EXPECT_EQ(item->contentSize(), Size(84, 84));
    item->selected();
    // Switching hides the normal image and shows the selected one; when they are the same node it
    // must end up visible.
    EXPECT_TRUE(shared->isVisible());

    auto pressed = box(100, 100);
    item->setSelectedImage(pressed);
    EXPECT_EQ(item->childCount(), 2u) << "the shared node still serves as the normal image";
    EXPECT_EQ(item->shownImage(), pressed.get());
    // Half of the item's 84, the size of its normal image. The larger pressed image is centred and
    // does not resize the item.
    EXPECT_EQ(pressed->position(), Vec2(42, 42));
    EXPECT_FALSE(shared->isVisible());

    item->setNormalImage(box(130, 130));
    EXPECT_EQ(item->contentSize(), Size(130, 130));
    // A new normal image changes the item's size, so the other image has to be centred again: 130
    // / 2 = 65.
    EXPECT_EQ(pressed->position(), Vec2(65, 65));
    // It has lost its last role and is detached from the item; the test's own reference keeps it
    // alive for this check.
    EXPECT_EQ(shared->parent(), nullptr);
}

}  // namespace
