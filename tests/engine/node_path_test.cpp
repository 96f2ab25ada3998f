/*
 * Checks the text paths that name a node in a tree: parsing them, following them from a root, and
 * building one for a given node. A plain number searches for a tag anywhere below the current
 * node, while a number in brackets picks a direct child by position. The tree fixture holds
 * duplicate tags and a hidden node, so that nearness and visibility decide the result. A last test
 * covers the world centre of a node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/node_path.h"

using engine::Node;
using engine::NodePath;
using engine::Ref;

namespace {

TEST(NodePath, ParsesTagsAndIndexStepsAndRefusesAnythingElse) {
    for (const char* good : {"1024", "1024/5", "[2]", "922/[2]/7", "-3/[0]"}) {
        SCOPED_TRACE(good);
        auto path = NodePath::parse(good);
        // Stops here if parsing failed, since the next line reads through the result.
        ASSERT_TRUE(path);
        EXPECT_EQ(path->text(), good);
    }
    auto path = NodePath::parse("922/[2]");
    ASSERT_TRUE(path);
    ASSERT_EQ(path->steps.size(), 2u);
    EXPECT_FALSE(path->steps[0].byIndex);
    EXPECT_EQ(path->steps[0].value, 922);
    EXPECT_TRUE(path->steps[1].byIndex);
    EXPECT_EQ(path->steps[1].value, 2);
    // A negative number is accepted as a tag but not as an index, and a number too large for a
    // 32-bit int is refused, not wrapped.
    for (const char* bad : {"", "/", "5/", "/5", "5//6", "a", "5/x", "[x]", "[-1]", "[]", "[3",
                            "1.5", "99999999999"}) {
        EXPECT_FALSE(NodePath::parse(bad)) << bad;
    }
}

// root ─ layer ─ board (1024) ─ three untagged tiles, a hidden tile tagged 5, a tile tagged 5
//      └ deep (untagged) ─ far (7)      └ near (7) after the tiles
class NodePathTree : public ::testing::Test {
  protected:
    void SetUp() override {
        root = Node::create();
        layer = Node::create();
        root->addChild(layer);
        board = Node::create();
        layer->addChild(board, 0, 1024);
        for (int i = 0; i < 3; ++i) {
            tiles.push_back(Node::create());
            board->addChild(tiles.back());
        }
        hidden = Node::create();
        hidden->setVisible(false);
        // Shares tag 5 with the next child and comes before it, so a search that ignored
        // visibility would stop here.
        board->addChild(hidden, 0, 5);
        tagged = Node::create();
        board->addChild(tagged, 0, 5);
        auto deep = Node::create();
        root->addChild(deep);
        far = Node::create();
        deep->addChild(far, 0, 7);
        near = Node::create();
        // Shares tag 7 with the far node but lies one level deeper, which lets a test tell nearest
        // first from depth first.
        board->addChild(near, 0, 7);
    }
    // Gives null both for text that does not parse and for a path that leads nowhere, so a test
    // expecting null needs well-formed text to prove anything.
    Node* find(const char* text) {
        auto path = NodePath::parse(text);
        return path ? engine::findVisible(*root, *path) : nullptr;
    }
    Ref<Node> root, layer, board, hidden, tagged, far, near;
    std::vector<Ref<Node>> tiles;
};

TEST_F(NodePathTree, TagStepsSkipUntaggedLevelsAndHiddenNodes) {
    EXPECT_EQ(find("1024"), board.get());
    EXPECT_EQ(find("1024/5"), tagged.get());  // the hidden one comes first but is not seen
    // Positions count hidden children too: [3] below is the hidden tile and yields nothing,
    // instead of sliding on to the next visible one.
    EXPECT_EQ(find("1024/[1]"), tiles[1].get());
    EXPECT_EQ(find("[0]/1024/[2]"), tiles[2].get());
    EXPECT_EQ(find("1024/[3]"), nullptr);  // the hidden tile
    EXPECT_EQ(find("1024/[9]"), nullptr);
    EXPECT_EQ(find("1024/6"), nullptr);
    // Nearest first: the tag 7 two levels down in the root's second child, not three down.
    EXPECT_EQ(find("7"), far.get());
    EXPECT_EQ(find("1024/7"), near.get());
    board->setVisible(false);
    // The tagged tile is still visible itself, but a hidden ancestor takes everything below it out
    // of reach.
    EXPECT_EQ(find("1024/5"), nullptr);
    EXPECT_EQ(find("[0]/1024"), nullptr);
}

TEST_F(NodePathTree, ThePathToANodeFindsItAgain) {
    // The layer was added without a tag, so its step is a position. The board and the tile have
    // tags that lead to them, so theirs are tags.
    EXPECT_EQ(NodePath::to(*tagged, *root).text(), "[0]/1024/5");  // the hidden 5 is passed over
    EXPECT_EQ(NodePath::to(*tiles[1], *root).text(), "[0]/1024/[1]");
    EXPECT_EQ(NodePath::to(*near, *root).text(), "[0]/1024/7");
    // The hidden tile is left out, because the visible search could not return it.
    for (Node* node : {layer.get(), board.get(), tagged.get(), far.get(), near.get(),
                       tiles[0].get(), tiles[2].get()}) {
        NodePath path = NodePath::to(*node, *root);
        EXPECT_EQ(engine::findVisible(*root, path), node) << path.text();
    }
    // A node outside the tree has no route from the root, which shows as a path without steps.
    auto elsewhere = Node::create();
    EXPECT_TRUE(NodePath::to(*elsewhere, *root).steps.empty());
}

TEST(NodePath, TheCentreIsTheMiddleOfTheContentBoxInTheWorld) {
    auto parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    auto child = Node::create();
    child->setContentSize({40, 20});
    // With the anchor at the corner, the position is the box's corner. The middle is then (10 +
    // 20, 10 + 10) in the parent, which gives (160, 240) in the world.
    child->setAnchorPoint({0, 0});
    child->setPosition(10, 10);
    parent->addChild(child);
    const engine::Vec2 centre = engine::worldCentre(*child);
    EXPECT_FLOAT_EQ(centre.x, 100 + 2 * (10 + 20));
    EXPECT_FLOAT_EQ(centre.y, 200 + 2 * (10 + 10));
}

}  // namespace
