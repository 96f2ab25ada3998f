/*
 * Sends simulated touches through the Director's event dispatcher and checks which menu item gets
 * selected, activated or passed over. The fixture lays a menu over a layer that claims what the
 * menu refuses. Item callbacks and that layer write to one shared log, so its entries tell who
 * took a touch and in what order. Selection is checked while the finger is down, activation after
 * it lifts. Later tests put the menu behind an owner that forwards touches by hand, and let
 * callbacks destroy the menu or scene they run in.
 */
#include <gtest/gtest.h>

#include "tests/support/running_scene_test.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/director/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

// Full-screen layer behind the menu that claims whatever reaches it.
class Backdrop : public Layer {
  public:
    explicit Backdrop(std::vector<std::string>& log) : log_(log) {}
    bool onTouchBegan(Touch&) override {
        // Only the begin is logged, so a whole tap that lands here leaves a single entry, not one
        // per phase.
        log_.push_back("backdrop");
        return true;
    }

  private:
    std::vector<std::string>& log_;
};

// A modal owner that claims every touch and hands it to its menu only when it began there.
class Dialog : public Layer {
  public:
    explicit Dialog(Menu* menu) : menu_(menu) {}
    // The menu's answer is remembered but not returned. A touch that misses the items is still
    // claimed here, so nothing behind the dialog sees it.
    bool onTouchBegan(Touch& t) override {
        onMenu_ = menu_->touchBegan(t);
        return true;
    }
    void onTouchMoved(Touch& t) override {
        if (onMenu_) menu_->touchMoved(t);
    }
    void onTouchEnded(Touch& t) override {
        if (onMenu_) menu_->touchEnded(t);
        // Cleared after the end, so no later move or end reaches the menu until a new begin has
        // been accepted.
        onMenu_ = false;
    }
    // Forwards a cancel as an ordinary end, so an item still selected at that moment is activated.
    // This differs from a cancel that the menu receives through its own listener, which activates
    // nothing.
    void onTouchCancelled(Touch& t) override {
        if (onMenu_) menu_->touchEnded(t);
        onMenu_ = false;
    }

  private:
    // A plain pointer that does not keep the menu alive. The test does that by adding the same
    // menu as a child.
    Menu* menu_;
    bool onMenu_ = false;
};

class MenuTouchTest : public test_support::RunningSceneTest {
  protected:
    void SetUp() override {
        RunningSceneTest::SetUp();
        backdrop = make<Backdrop>(log);
        // The z of -1 puts the backdrop behind the menu, which is added with the default z, so the
        // menu is offered a touch first.
        scene->addChild(backdrop, -1);
        backdrop->setTouchEnabled(true, true);
        menu = Menu::create();
        scene->addChild(menu);
    }
    // Drops the fixture's own references before the base class tears down, so they do not keep the
    // nodes alive past it.
    void TearDown() override {
        menu = nullptr;
        backdrop = nullptr;
        RunningSceneTest::TearDown();
    }

    // A 100 x 60 item centred at `at` that logs its name when activated.
    Ref<MenuItem> addItem(const std::string& name, Vec2 at, int z = 0) {
        // The name is copied into the callback because the callback runs long after addItem has
        // returned. The sender is recorded too, so a test can check that the item passes itself.
        auto item = MenuItem::create([this, name](MenuItem* sender) {
            log.push_back(name);
            senders.push_back(sender);
        });
        item->setContentSize({100, 60});
        item->setPosition(at);
        menu->addItem(item, z);
        return item;
    }

    // Touches enter here and not at the menu directly, so the order of listeners and the claiming
    // of touches are tested as well.
    EventDispatcher& events() { return Director::get().events(); }
    // The three phases share touch id 1, which makes them one finger. Tests that need another
    // finger call the dispatcher with id 2.
    void down(Vec2 p) { events().touchBegan(1, p); }
    void move(Vec2 p) { events().touchMoved(1, p); }
    void up(Vec2 p) { events().touchEnded(1, p); }
    void tap(Vec2 p) {
        down(p);
        up(p);
    }

    Ref<Backdrop> backdrop;
    Ref<Menu> menu;
    std::vector<std::string> log;
    std::vector<MenuItem*> senders;
};

// Items are 100 wide, so one at kA covers x 150 to 250 and one at kB covers 350 to 450. They never
// overlap, and kNowhere lies outside both.
constexpr Vec2 kA{200, 300};
constexpr Vec2 kB{400, 300};
constexpr Vec2 kNowhere{600, 900};

TEST_F(MenuTouchTest, PressSelectsAndAReleaseOnTheItemActivatesItOnce) {
    auto a = addItem("a", kA);
    // The point is (240, 280), within the half size of 50 by 30 around the centre, so this also
    // shows that a press away from the centre counts.
    down(kA + Vec2(40, -20));
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(menu->selectedItem(), a.get());
    EXPECT_TRUE(log.empty()) << "activation waits for the release";
    up(kA + Vec2(45, -25));
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EXPECT_EQ(senders, std::vector<MenuItem*>{a.get()});
}

TEST_F(MenuTouchTest, OnlyAReleaseOnTheSelectedItemActivatesIt) {
    struct Step {
        char phase;  // d = down, m = move, u = up
        Vec2 at;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> activated;
    };
    // An empty list of activations also rules out the backdrop: the press began on an item, so the
    // menu owns the touch even when the release lands elsewhere.
    const std::vector<Case> cases = {
        {"release away from every item", {{'d', kA}, {'m', kNowhere}, {'u', kNowhere}}, {}},
        {"release off the item without moving", {{'d', kA}, {'u', kNowhere}}, {}},
        {"release on another item it never moved onto", {{'d', kA}, {'u', kB}}, {}},
        {"moving onto another item moves the selection", {{'d', kA}, {'m', kB}, {'u', kB}}, {"b"}},
        {"off and back on again", {{'d', kA}, {'m', kNowhere}, {'m', kA}, {'u', kA}}, {"a"}},
    };
    auto a = addItem("a", kA);
    auto b = addItem("b", kB);
    for (const Case& c : cases) {
        // Only the log is reset between cases. The items and the menu carry over, so the checks
        // after the steps also make sure that no selection leaks into the next case.
        log.clear();
        for (const Step& s : c.steps) {
            if (s.phase == 'd') down(s.at);
            if (s.phase == 'm') move(s.at);
            if (s.phase == 'u') up(s.at);
        }
        EXPECT_EQ(log, c.activated) << c.what;
        EXPECT_FALSE(a->isSelected()) << c.what;
        EXPECT_FALSE(b->isSelected()) << c.what;
        EXPECT_EQ(menu->selectedItem(), nullptr) << c.what;
    }
}

// Looks at the selection in the middle of a touch, which the table above can only check after the
// release.
TEST_F(MenuTouchTest, MovingOffUnselectsAndOntoAnotherItemSelectsIt) {
    auto a = addItem("a", kA);
    auto b = addItem("b", kB);
    down(kA);
    move(kB);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    move(kNowhere);
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(menu->selectedItem(), nullptr);
}

TEST_F(MenuTouchTest, AMissGoesThroughToWhatIsBehindTheMenu) {
    addItem("a", kA);
    tap(kNowhere);
    EXPECT_EQ(log, std::vector<std::string>{"backdrop"});
    log.clear();
    tap(kA);
    EXPECT_EQ(log, std::vector<std::string>{"a"}) << "a hit is swallowed by the menu";
}

TEST_F(MenuTouchTest, DisabledOrHiddenItemsAndMenusDoNotReact) {
    struct Case {
        const char* what;
        std::function<void(MenuItem&)> spoil;
        std::function<void(MenuItem&)> mend;
    };
    // Declared outside the table because the last case captures it by reference and its mend step
    // needs the same node.
    Ref<Node> holder = Node::create();
    const std::vector<Case> cases = {
        {"disabled item", [](MenuItem& i) { i.setEnabled(false); },
         [](MenuItem& i) { i.setEnabled(true); }},
        {"hidden item", [](MenuItem& i) { i.setVisible(false); },
         [](MenuItem& i) { i.setVisible(true); }},
        {"disabled menu", [this](MenuItem&) { menu->setEnabled(false); },
         [this](MenuItem&) { menu->setEnabled(true); }},
        {"menu inside a hidden parent",
         [&](MenuItem&) {
             // The menu has to leave the scene before it gets a new parent. The fixture's
             // reference keeps it alive in between.
             menu->removeFromParent(false);
             holder->addChild(menu);
             scene->addChild(holder);
             // The menu and the item stay visible themselves; only the ancestor is hidden, so the
             // hit test has to look up the tree. Mending shows the holder again but leaves the
             // menu under it, so a case added after this one would start from there.
             holder->setVisible(false);
         },
         [&](MenuItem&) { holder->setVisible(true); }},
    };
    auto a = addItem("a", kA);
    for (const Case& c : cases) {
        log.clear();
        c.spoil(*a);
        down(kA);
        EXPECT_FALSE(a->isSelected()) << c.what;
        up(kA);
        EXPECT_EQ(log, std::vector<std::string>{"backdrop"}) << c.what;
        // The same tap has to work once the state is undone, which proves that the refusal came
        // from that state and not from a misplaced item.
        c.mend(*a);
        log.clear();
        tap(kA);
        EXPECT_EQ(log, std::vector<std::string>{"a"}) << c.what << ", once mended";
    }
}

TEST_F(MenuTouchTest, DisablingTheMenuDuringAPressDropsIt) {
    auto a = addItem("a", kA);
    down(kA);
    // Disabling must clear the selection at once, and the later release must find nothing to
    // activate. The backdrop stays silent because the begin was already taken by the menu.
    menu->setEnabled(false);
    EXPECT_FALSE(a->isSelected());
    up(kA);
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuTouchTest, TheFrontMostItemWinsWhereTwoOverlap) {
    // Same z: the later arrival is in front. Higher z beats arrival. A disabled front item lets
    // the one behind take the press.
    auto first = addItem("first", kA);
    // The second item covers x 180 to 280 and the first 150 to 250, so the taps at x 220 are
    // inside both.
    auto second = addItem("second", kA + Vec2(30, 0));
    tap(kA + Vec2(20, 0));
    EXPECT_EQ(log, std::vector<std::string>{"second"});

    log.clear();
    menu->reorderChild(first.get(), 5);
    tap(kA + Vec2(20, 0));
    EXPECT_EQ(log, std::vector<std::string>{"first"});

    log.clear();
    first->setEnabled(false);
    tap(kA + Vec2(20, 0));
    EXPECT_EQ(log, std::vector<std::string>{"second"});
}

TEST_F(MenuTouchTest, HitTestingFollowsTheItemsTransformInTheWorld) {
    // The menu sits on a moved, scaled parent, as a dialog's button row does.
    Ref<Node> panel = Node::create();
    panel->setPosition(100, 100);
    panel->setScale(2);
    menu->removeFromParent(false);
    panel->addChild(menu);
    scene->addChild(panel);
    addItem("a", {50, 50});  // world centre (200, 200), 200 x 120 on screen
    // On screen the item covers x 100 to 300 and y 140 to 260, so this point hits only if the
    // parent's scale is applied. The tap at (50, 50) below is the item's local position and must
    // miss.
    tap({290, 250});
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    log.clear();
    tap({50, 50});
    EXPECT_EQ(log, std::vector<std::string>{"backdrop"});

    log.clear();
    auto shrunk = addItem("shrunk", {300, 300});
    // A scale of zero has no inverse, so a world point cannot be mapped back into the item. The
    // taps try the world origin and the item's centre, 100 + 2 * 300 = 700.
    shrunk->setScale(0);
    tap({0, 0});
    tap({700, 700});
    EXPECT_EQ(log, (std::vector<std::string>{"backdrop", "backdrop"}))
        << "an item scaled to nothing covers nothing";
}

TEST_F(MenuTouchTest, CancelUnselectsWithoutActivating) {
    auto a = addItem("a", kA);
    down(kA);
    events().touchCancelled(1);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(log.empty());
    // A fresh tap shows that the cancel also released the menu's hold on the finger, not just the
    // selection.
    tap(kA);
    EXPECT_EQ(log, std::vector<std::string>{"a"}) << "the menu takes the next touch";
}

TEST_F(MenuTouchTest, ASecondFingerIsNotTakenWhileOneIsPressing) {
    auto a = addItem("a", kA);
    auto b = addItem("b", kB);
    down(kA);
    events().touchBegan(2, kB);
    EXPECT_FALSE(b->isSelected());
    events().touchEnded(2, kB);
    up(kA);
    // The second finger falls through to the backdrop at its begin, so that entry comes before the
    // activation. The extra parentheses stop the macro from splitting the braces at the comma.
    EXPECT_EQ(log, (std::vector<std::string>{"backdrop", "a"}));
}

TEST_F(MenuTouchTest, AnOwnerForwardsTouchesWithTheMenusOwnListenerOff) {
    menu->removeFromParent();
    // Stored in the fixture's member because addItem adds to whatever menu is held there.
    menu = Menu::create();
    auto dialog = make<Dialog>(menu.get());
    dialog->addChild(menu);
    menu->setTouchEnabled(false);
    scene->addChild(dialog, 10);
    dialog->setTouchEnabled(true, true);
    auto a = addItem("a", kA);

    down(kA);
    EXPECT_TRUE(a->isSelected());
    move(kNowhere);
    EXPECT_FALSE(a->isSelected());
    move(kA);
    up(kA);
    EXPECT_EQ(log, std::vector<std::string>{"a"}) << "exactly once: only the owner delivers";

    log.clear();
    // The dialog claims this miss without forwarding it, so it adds no entry to the log.
    tap(kNowhere);
    down(kA);
    events().touchCancelled(1);  // the owner passes a cancel on as an end
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EXPECT_FALSE(menu->isTouchEnabled());

    // Without its owner the menu hears nothing: its own listener really is off.
    dialog->setTouchEnabled(false);
    log.clear();
    tap(kA);
    EXPECT_EQ(log, std::vector<std::string>{"backdrop"});
}

TEST_F(MenuTouchTest, ACallbackMayTearDownTheMenuOrTheWholeScene) {
    // Nothing else holds the menu or the scene: the sanitizers catch any use after the callback.
    struct Case {
        const char* what;
        std::function<void(MenuItem*)> callback;
    };
    // The last case overwrites the function object that is still running, so its captures survive
    // only if the item keeps the old callback alive during the call.
    const std::vector<Case> cases = {
        {"removes its menu", [](MenuItem* s) { s->parent()->removeFromParent(); }},
        {"ends the running scene", [](MenuItem*) { Director::get().end(); }},
        {"replaces its own callback", [](MenuItem* s) { s->setCallback([](MenuItem*) {}); }},
    };
    for (const Case& c : cases) {
        // The fixture's scene, or the previous case's, may still be running, so each case starts
        // from a reset Director.
        Director::get().reset();
        int calls = 0;
        {
            auto s = Scene::create();
            Director::get().runWithScene(s);
            auto m = Menu::create();
            // The callback reads its own captures after the tear-down, as real ones do.
            std::string label = c.what;
            auto item = MenuItem::create([&c, &calls, label](MenuItem* sender) {
                c.callback(sender);
                // Adds 1 only if the captured string still reads correctly after the tear-down,
                // otherwise 100. A total of 1 therefore means one call with intact captures.
                calls += label == c.what ? 1 : 100;
            });
            item->setContentSize({100, 60});
            item->setPosition(kA);
            m->addItem(item);
            s->addChild(m);
        }
        // The local references ended with the block above. Dropping the fixture's as well leaves
        // the running scene as the only holder of the item.
        scene = nullptr;
        backdrop = nullptr;
        menu = nullptr;
        tap(kA);
        EXPECT_EQ(calls, 1) << c.what;
    }
}

}  // namespace
