/*
 * Builds small node trees by hand and checks child order, parent links, enter and exit,
 * coordinates, cascaded colour, the JSON dump, scene changes and the mapping from window to design
 * area. The nodes are read directly after each call; only the scene change test steps mainLoop,
 * because the Director carries out a replacement there. The Director is shared by the whole
 * process, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/core/json.h"
#include "engine/director/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/support/log_capture.h"

using namespace engine;

namespace {

class GraphTest : public ::testing::Test {
  protected:
    // The design area is the application's to set; these tests take the game's shape.
    void SetUp() override {
        Director::get().reset();
        // 720 x 1280 is relied on below: the dump expects it as the layer's size, and the window
        // mapping derives its scale from it.
        Director::get().setDesignResolution({720, 1280});
    }
    void TearDown() override { Director::get().reset(); }
};

std::vector<int> tagsOf(const Node& n) {
    std::vector<int> tags;
    for (const auto& c : n.children()) tags.push_back(c->tag());
    return tags;
}

TEST_F(GraphTest, ChildrenKeepZOrderWithStableOrderAmongEquals) {
    auto parent = Node::create();
    parent->addChild(Node::create(), 1, 10);
    parent->addChild(Node::create(), 0, 20);
    parent->addChild(Node::create(), 1, 11);
    parent->addChild(Node::create(), -1, 30);
    parent->addChild(Node::create(), 0, 21);
    // By z the groups are -1 with 30, then 0 with 20 and 21, then 1 with 10 and 11, each in the
    // order of adding.
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{30, 20, 21, 10, 11}));
    // A child that changes its z joins its new group at the end, so 20 lands behind 10 and 11
    // although it was added before 11.
    parent->getChildByTag(20)->setLocalZOrder(1);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{30, 21, 10, 11, 20}));
}

TEST_F(GraphTest, TagLookupAndRemovalTakeTheFirstChildWithTheTag) {
    auto parent = Node::create();
    auto first = Node::create();
    auto second = Node::create();
    parent->addChild(first, 0, 5);
    parent->addChild(second, 0, 5);
    EXPECT_EQ(parent->getChildByTag(5), first.get());
    parent->removeChildByTag(5);
    EXPECT_EQ(parent->getChildByTag(5), second.get());
    // The local handle keeps the removed node alive, so its cleared parent link can be read.
    EXPECT_EQ(first->parent(), nullptr);
    parent->removeChildByTag(99);  // absent: nothing happens
    EXPECT_EQ(parent->childCount(), 1u);
}

TEST_F(GraphTest, AChildWithAParentIsRefusedWithALogLineAndStaysWhereItIs) {
    auto first = Node::create();
    auto second = Node::create();
    auto child = Node::create();
    first->addChild(child, 0, 7);
    test_support::LogCapture log;
    second->addChild(child, 1, 8);
    first->addChild(child, 2, 9);  // not even again under its own parent
    EXPECT_EQ(second->childCount(), 0u);
    EXPECT_EQ(first->childCount(), 1u);
    EXPECT_EQ(child->parent(), first.get());
    // A refused add leaves the child's old tag 7 in place.
    EXPECT_EQ(child->tag(), 7);
    EXPECT_EQ(log.count("already has a parent"), 2);
    // Moved the way the log line says: taken off first.
    child->removeFromParent();
    second->addChild(child);
    EXPECT_EQ(child->parent(), second.get());
}

TEST_F(GraphTest, EnterAndExitReachTheWholeSubtree) {
    struct Probe : Node {
        int enters = 0, exits = 0;
        void onEnter() override {
            Node::onEnter();
            ++enters;
        }
        void onExit() override {
            ++exits;
            Node::onExit();
        }
    };
    auto scene = Scene::create();
    auto parent = make<Probe>();
    auto child = make<Probe>();
    parent->addChild(child);
    scene->addChild(parent);
    // Being attached to a scene is not enough: the nodes start running when the Director runs that
    // scene.
    EXPECT_FALSE(child->isRunning());
    Director::get().runWithScene(scene);
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(child->enters, 1);
    auto late = make<Probe>();
    // The parent is already running, so the new child is entered within addChild, without waiting
    // for a frame.
    parent->addChild(late);
    EXPECT_EQ(late->enters, 1);
    parent->removeFromParent();
    EXPECT_EQ(child->exits, 1);
    EXPECT_FALSE(child->isRunning());
}

TEST_F(GraphTest, SpaceConversionFollowsPositionAnchorScaleAndRotation) {
    auto parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    auto child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    parent->addChild(child);
    // The anchor (20, 10) of the child sits at (10, 10) in the parent, (120, 220) in the world.
    Vec2 w = child->convertToWorldSpace({20, 10});
    EXPECT_NEAR(w.x, 120, 1e-4);
    EXPECT_NEAR(w.y, 220, 1e-4);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 20, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
    // Rotating 90 degrees clockwise sends the local +x axis downwards on screen.
    child->setRotation(90);
    // The offset (10, 0) from the anchor turns into (0, -10), giving (10, 0) in the parent and 100
    // + 2 * 10 = 120, 200 + 2 * 0 = 200 in the world.
    Vec2 right = child->convertToWorldSpaceAR({10, 0});
    EXPECT_NEAR(right.x, 120, 1e-3);
    EXPECT_NEAR(right.y, 200, 1e-3);
    // The box is measured in the parent's space: the turn swaps 40 x 20 to 20 x 40, and the
    // parent's scale of 2 does not enter.
    Rect box = child->boundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);
}

TEST_F(GraphTest, OpacityAndColourCascade) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    parent->setColor({255, 0, 255});
    child->setColor({255, 128, 0});
    // Displayed values multiply down the tree as fractions of 255: 128 * 128 / 255 is 64.25, kept
    // as 64. For colour, red stays 255, while green is 0 * 128 and blue 255 * 0, both 0.
    EXPECT_EQ(child->displayedOpacity(), 64);
    EXPECT_EQ(child->displayedColor(), (Color3{255, 0, 0}));
}

TEST_F(GraphTest, DumpCarriesTheDocumentedFields) {
    auto layer = Layer::create();
    auto child = Node::create();
    layer->addChild(child, 3, 42);
    JsonWriter out;
    layer->describe(out);
    for (const char* field : {"\"type\":\"Layer\"",
                              "\"class\":\"Layer\"",
                              "\"tag\":-1",
                              "\"z\":0",
                              "\"visible\":true",
                              "\"x\":",
                              "\"y\":",
                              "\"wx\":",
                              "\"wy\":",
                              "\"w\":720",
                              "\"h\":1280",
                              "\"ax\":",
                              "\"ay\":",
                              "\"sx\":1",
                              "\"sy\":1",
                              "\"rot\":0",
                              "\"opacity\":255",
                              "\"color\":[255,255,255]",
                              "\"actions\":0",
                              "\"children\":[{",
                              "\"tag\":42",
                              "\"z\":3"}) {
        EXPECT_NE(out.str().find(field), std::string::npos) << field << " in " << out.str();
    }
}

TEST_F(GraphTest, PlainReplaceHappensOnTheNextFrameAndFadeBlocksTouches) {
    auto first = Scene::create();
    auto second = Scene::create();
    auto third = Scene::create();
    Director& d = Director::get();
    d.runWithScene(first);
    d.replaceScene(second);
    // replaceScene only notes the request; the switch comes in the next mainLoop.
    EXPECT_EQ(d.runningScene(), first.get());
    d.mainLoop(1 / 60.f);
    EXPECT_EQ(d.runningScene(), second.get());
    EXPECT_FALSE(first->isRunning());

    d.replaceSceneWithFade(third, 0.5f);
    d.mainLoop(1 / 60.f);
    EXPECT_NE(d.transition(), nullptr);
    EXPECT_TRUE(d.events().isBlocked());
    // During the fade the incoming scene is already running, so the block is what keeps touches
    // away from it.
    EXPECT_TRUE(third->isRunning());
    for (int i = 0; i < 30; ++i) d.mainLoop(1 / 60.f);
    EXPECT_EQ(d.transition(), nullptr);
    EXPECT_EQ(d.runningScene(), third.get());
    EXPECT_FALSE(second->isRunning());
    EXPECT_FALSE(d.events().isBlocked());
}

TEST_F(GraphTest, ShowAllMapsWindowPixelsToDesignWithBars) {
    Director& d = Director::get();
    d.setFrameSize({1000, 1000});
    Rect vp = d.viewportInPixels();
    EXPECT_NEAR(vp.size.height, 1000, 1e-3);
    // The scale is the smaller of 1000 / 720 and 1000 / 1280, that is 0.78125, so the width is 720
    // * 0.78125 = 562.5 and each side bar (1000 - 562.5) / 2 = 218.75.
    EXPECT_NEAR(vp.size.width, 562.5, 1e-3);
    EXPECT_NEAR(vp.minX(), 218.75, 1e-3);
    Vec2 centre = d.windowToDesign({500, 500});
    EXPECT_NEAR(centre.x, 360, 1e-3);
    EXPECT_NEAR(centre.y, 640, 1e-3);
    // Window y runs down and design y runs up, so the top left corner of the viewport is (0,
    // 1280).
    Vec2 topLeft = d.windowToDesign({218.75f, 0});
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 1280, 1e-3);
}

}  // namespace
