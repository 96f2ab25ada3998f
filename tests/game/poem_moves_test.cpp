// Playing a puzzle pass: selecting, swapping, fixing, sweeping, winning and losing.
#include "poem_test_support.h"
#include "tests/support/case_names.h"

namespace poem_test {
namespace {

class PoemMovesTest : public PoemTest {
  protected:
    // Two misplaced tiles whose swap puts neither of them home, or nulls.
    std::pair<Box*, Box*> uselessPair(const GameLayer& layer) {
        for (Box* a : layer.allBoxes) {
            if (inPlace(layer, a)) continue;
            for (Box* b : layer.allBoxes) {
                if (b == a || inPlace(layer, b)) continue;
                const QiPan& q = layer.qipan;
                if (q.answerAt(b->col, b->row) != a->zi && q.answerAt(a->col, a->row) != b->zi) {
                    return {a, b};
                }
            }
        }
        return {nullptr, nullptr};
    }

    // A pass of a 4 x 8 grade 1 poem: 28 characters, 7 pre-placed, 21 dealt (all three specials).
    GameLayer* bigPass() {
        setPoems({gridPoem(1, 3), gridPoem(4, 8)});
        return startSettledPass(1, 2);
    }

    // The cell a tile was made for: tiles are made line by line, each line from the left.
    static std::pair<int, int> homeOf(const GameLayer& layer, const Box* box) {
        const int k = static_cast<int>(
            std::find(layer.allBoxes.begin(), layer.allBoxes.end(), box) - layer.allBoxes.begin());
        const int cols = layer.qipan.colNum;
        return {k % cols, layer.qipan.rowNum - 1 - k / cols};
    }
};

TEST_F(PoemMovesTest, ASwapSpendsAMoveAndSelectingAloneDoesNot) {
    GameLayer* layer = bigPass();
    const int budget = layer->leftStep;
    ASSERT_GT(budget, 4);
    effects();
    auto [a, b] = uselessPair(*layer);
    ASSERT_NE(a, nullptr);

    tapNode(a);
    EXPECT_TRUE(a->bSelected);
    EXPECT_EQ(layer->firstSel, a);
    EXPECT_EQ(spritesNamed(a->getChildByTag(Box::kBackgroundTag), "sel.png").size(), 1u);
    EXPECT_EQ(spritesNamed(layer, "focus.png").size(), 1u);
    tapNode(a);
    EXPECT_FALSE(a->bSelected);
    EXPECT_EQ(layer->firstSel, nullptr);
    EXPECT_TRUE(spritesNamed(a->getChildByTag(Box::kBackgroundTag), "sel.png").empty());
    EXPECT_EQ(layer->leftStep, budget);
    std::vector<std::string> sounds = effects();
    ASSERT_EQ(sounds.size(), 2u);
    for (const std::string& s : sounds) EXPECT_TRUE(s.size() == 8 && s.rfind("row", 0) == 0) << s;
    wait(0.5);  // the focus bursts are gone
    EXPECT_TRUE(spritesNamed(layer, "focus.png").empty());

    const engine::Vec2 aCell = a->position();
    const engine::Vec2 bCell = b->position();
    tapNode(a);
    tapNode(b);
    EXPECT_EQ(layer->leftStep, budget - 1);
    EXPECT_TRUE(layer->bBusy);
    EXPECT_EQ(labelText(layer->getChildByTag(GameLayer::kStepLabelTag)),
              std::to_string(budget - 1) + "/" + std::to_string(budget));
    // While the tiles fly, taps on other tiles do nothing, not even a sound.
    effects();
    tapNode(layer->allBoxes.back());
    EXPECT_TRUE(effects().empty());
    wait(0.7);
    EXPECT_FALSE(layer->bBusy);
    EXPECT_EQ(a->position(), bCell);
    EXPECT_EQ(b->position(), aCell);
    EXPECT_EQ(layer->qipan.boxAt(a->col, a->row), a);
    EXPECT_EQ(layer->qipan.boxAt(b->col, b->row), b);
    EXPECT_FALSE(a->bSelected);
    EXPECT_FALSE(b->bSelected);
    EXPECT_EQ(layer->firstSel, nullptr);
    EXPECT_EQ(layer->secondSel, nullptr);
}

TEST_F(PoemMovesTest, ASwapWithATileStillDroppingInSettlesBothWhereTheBoardSays) {
    setPoems({gridPoem(1, 3), gridPoem(4, 8)});
    GameLayer* layer = startPass(1, 2);
    // The third row from the bottom starts dropping 1 s after the deal; 0.3 s into its fall
    // the bottom row has landed.
    wait(buildTime() + 1.3 - run().time());
    Box* landed = nullptr;
    Box* falling = nullptr;
    for (Box* box : layer->allBoxes) {
        if (box->type != BOX_TYPE_ZI || box->state == BOX_STATE_OK || box->bSelected) continue;
        const bool dropping = box->getActionByTag(QiPan::kDropActionTag) != nullptr;
        if (!landed && box->row == 0 && !dropping) landed = box;
        if (!falling && box->row == 2 && dropping) falling = box;
    }
    ASSERT_NE(landed, nullptr);
    ASSERT_NE(falling, nullptr);
    const int budget = layer->leftStep;
    tapNode(landed);
    tapNode(falling);
    ASSERT_EQ(layer->leftStep, budget - 1);
    wait(3.0);
    // Every tile stands on the cell the board records for it, one tile to a cell.
    for (Box* box : layer->allBoxes) {
        EXPECT_EQ(layer->qipan.boxAt(box->col, box->row), box);
        EXPECT_EQ(box->position(), layer->qipan.getPosByIndex(box->col, box->row))
            << "tile at (" << box->col << ", " << box->row << ")";
    }
}

TEST_F(PoemMovesTest, MarksAndFixedTilesIgnoreTaps) {
    GameLayer* layer = bigPass();
    effects();
    for (Box* box : layer->allBoxes) {
        if (box->type == BOX_TYPE_BIAODIAN || box->state == BOX_STATE_OK) {
            tapNode(box);
            EXPECT_FALSE(box->bSelected);
        }
    }
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(layer->firstSel, nullptr);
}

TEST_F(PoemMovesTest, APutHomeTileIsFixedWithItsSound) {
    GameLayer* layer = bigPass();
    Box* mover = nullptr;
    for (Box* box : layer->allBoxes) {
        if (!inPlace(*layer, box) && box->state == BOX_STATE_NORMAL) mover = box;
    }
    ASSERT_NE(mover, nullptr);
    Box* target = occupantOfHome(*layer, mover);
    effects();
    swap(mover, target);
    EXPECT_EQ(mover->state, BOX_STATE_OK);
    EXPECT_EQ(spritesNamed(mover, "ok_state.png").size(), 1u);
    std::vector<std::string> sounds = effects();
    EXPECT_EQ(count(sounds, "ok.mp3"), inPlace(*layer, target) ? 2 : 1);
    // A fixed tile stays put.
    tapNode(mover);
    EXPECT_FALSE(mover->bSelected);
}

TEST_F(PoemMovesTest, OnlyThreeMovesLeftIsToldOnce) {
    GameLayer* layer = bigPass();
    auto tips = [&] { return spritesNamed(layer, "only_three_tip.png").size(); };
    while (layer->leftStep > 4) {
        auto [a, b] = uselessPair(*layer);
        ASSERT_NE(a, nullptr);
        swap(a, b);
        EXPECT_EQ(tips(), 0u);
    }
    auto [a, b] = uselessPair(*layer);
    ASSERT_NE(a, nullptr);
    tapNode(a);
    tapNode(b);
    EXPECT_EQ(layer->leftStep, 3);
    ASSERT_EQ(tips(), 1u);
    engine::Node* box = spritesNamed(layer, "only_three_tip.png")[0]->parent();
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(box)->imageName(), "tip_bg.png");
    EXPECT_EQ(box->localZOrder(), 10);
    EXPECT_TRUE(spritesNamed(layer, "mark_btn1.png").empty());
    wait(0.7);
    std::tie(a, b) = uselessPair(*layer);
    ASSERT_NE(a, nullptr);
    swap(a, b);
    EXPECT_EQ(layer->leftStep, 2);
    EXPECT_EQ(tips(), 1u);
    // The message box grows, waits, rises and goes.
    wait(6.5);
    EXPECT_EQ(tips(), 0u);
}

// The warning belongs to its pass: a pass dealt while it is still up, from the control row's
// play again or from the game-over dialog's, starts without it.
class MovesWarningTest : public PoemMovesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MovesWarningTest, ANewPassTakesTheWarningAway) {
    const bool runOut = GetParam();
    GameLayer* layer = bigPass();
    while (layer->leftStep > 3) {
        auto [a, b] = uselessPair(*layer);
        ASSERT_NE(a, nullptr);
        swap(a, b);
    }
    auto warnings = [&] { return spritesNamed(layer, "only_three_tip.png").size(); };
    ASSERT_EQ(warnings(), 1u);
    EXPECT_EQ(spritesNamed(layer, "only_three_tip.png")[0]->parent(),
              layer->getChildByTag(GameLayer::kMovesWarningTag));
    if (runOut) {
        while (layer->leftStep > 0) {
            auto [a, b] = uselessPair(*layer);
            ASSERT_NE(a, nullptr);
            swap(a, b);
        }
        auto* lost = dynamic_cast<FinishDlgLayer*>(layer->getChildByTag(GameLayer::kFinishDlgTag));
        ASSERT_NE(lost, nullptr);
        wait(2.6);                                         // its buttons slide in
        ASSERT_EQ(warnings(), 1u);                         // still rising under the dialog
        tapNode(lost->buttonMenu()->children()[1].get());  // play again
    } else {
        tap({280, 915});  // play again on the control row
    }
    for (int frame = 0; frame < 60 && layer->leftStep <= 3; ++frame) run().frame();
    ASSERT_GT(layer->leftStep, 3);  // a fresh deal
    EXPECT_EQ(warnings(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, MovesWarningTest, ::testing::Bool(), [](const auto& info) {
    return info.param ? std::string("FromTheGameOverDialog") : std::string("FromTheControlRow");
});

struct SweepCase {
    BOX_STATE special;
    bool row;
    bool column;
};

class PoemSweepTest : public PoemMovesTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(PoemSweepTest, ASpecialBroughtHomeFixesItsLines) {
    const SweepCase& c = GetParam();
    GameLayer* layer = bigPass();
    std::vector<Box*> specials = boxesInState(*layer, c.special);
    for (int attempt = 0; attempt < 20 && specials.empty(); ++attempt) {
        layer->internalNextPass();  // the special was dealt home; deal again
        wait(6.0);
        specials = boxesInState(*layer, c.special);
    }
    ASSERT_EQ(specials.size(), 1u);
    Box* special = specials[0];
    Box* target = occupantOfHome(*layer, special);
    ASSERT_NE(target, nullptr);
    const int fixedBefore = static_cast<int>(boxesInState(*layer, BOX_STATE_OK).size());
    effects();

    swap(special, target);
    EXPECT_EQ(special->state, BOX_STATE_OK);
    auto [col, row] = homeOf(*layer, special);
    EXPECT_EQ(special->col, col);
    EXPECT_EQ(special->row, row);
    const QiPan& board = layer->qipan;
    for (int r = 0; r < board.rowNum; ++r) {
        for (int cc = 0; cc < board.colNum; ++cc) {
            if (!((c.row && r == row) || (c.column && cc == col))) continue;
            const Box* box = board.cells[r][cc];
            EXPECT_EQ(board.answerZi[r][cc], box->zi) << cc << "," << r;
            EXPECT_TRUE(box->state == BOX_STATE_OK || box->type == BOX_TYPE_BIAODIAN);
            EXPECT_EQ(box->position(), board.getPosByIndex(cc, r));
        }
    }
    // One "spec.mp3" per special that came home, one "ok.mp3" per other tile newly fixed.
    const int newlyFixed =
        static_cast<int>(boxesInState(*layer, BOX_STATE_OK).size()) - fixedBefore;
    std::vector<std::string> sounds = effects();
    EXPECT_GE(count(sounds, "spec.mp3"), 1);
    EXPECT_EQ(count(sounds, "ok.mp3") + count(sounds, "spec.mp3"), newlyFixed);
    // The effect of each swept line plays where the special landed.
    const engine::Vec2 at = special->position();
    auto effectAt = [&](const char* prefix, engine::Vec2 where) {
        return findAll(layer,
                       [&](engine::Node* n) {
                           auto* s = dynamic_cast<engine::Sprite*>(n);
                           return s && s->imageName().rfind(prefix, 0) == 0 &&
                                  s->position() == where;
                       })
            .size();
    };
    EXPECT_EQ(effectAt("e_h_", {360, at.y}), c.row ? 1u : 0u);
    EXPECT_EQ(effectAt("e_v_", at), c.column ? 1u : 0u);
    wait(1.2);  // the sweep effects play once and go
    EXPECT_TRUE(findAll(layer, [](engine::Node* n) {
                    auto* s = dynamic_cast<engine::Sprite*>(n);
                    return s && s->imageName().rfind("e_", 0) == 0;
                }).empty());
}

INSTANTIATE_TEST_SUITE_P(Specials, PoemSweepTest,
                         ::testing::Values(SweepCase{BOX_STATE_YIZI, true, false},
                                           SweepCase{BOX_STATE_SHUZI, false, true},
                                           SweepCase{BOX_STATE_SHIZI, true, true}),
                         [](const auto& info) {
                             return test_support::caseName(info.param.row ? "row" : "",
                                                           info.param.column ? "column" : "");
                         });

TEST_F(PoemMovesTest, SolvingOpensTheFinishDialogTwoAndAHalfSecondsLater) {
    GameLayer* layer = bigPass();
    while (outOfPlace(*layer) > 0) {
        Box* mover = nullptr;
        for (Box* box : layer->allBoxes) {
            if (!inPlace(*layer, box)) mover = box;
        }
        tapNode(mover);
        tapNode(occupantOfHome(*layer, mover));
        wait(0.65);  // the swap lands and the board is checked
    }
    EXPECT_EQ(layer->getChildByTag(GameLayer::kFinishDlgTag), nullptr);
    wait(2.35);
    EXPECT_EQ(layer->getChildByTag(GameLayer::kFinishDlgTag), nullptr);
    wait(0.2);
    EXPECT_NE(layer->getChildByTag(GameLayer::kFinishDlgTag), nullptr);
    EXPECT_EQ(count(effects(), "finish.mp3"), 1);
}

TEST_F(PoemMovesTest, RunningOutOfMovesOpensTheGameOverDialogAtOnce) {
    GameLayer* layer = bigPass();
    while (layer->leftStep > 1) {
        auto [a, b] = uselessPair(*layer);
        ASSERT_NE(a, nullptr);
        swap(a, b);
    }
    auto [a, b] = uselessPair(*layer);
    ASSERT_NE(a, nullptr);
    effects();
    tapNode(a);
    tapNode(b);
    EXPECT_EQ(layer->getChildByTag(GameLayer::kFinishDlgTag), nullptr);
    wait(0.65);
    auto* dlg = dynamic_cast<FinishDlgLayer*>(layer->getChildByTag(GameLayer::kFinishDlgTag));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->localZOrder(), 666);
    EXPECT_EQ(count(effects(), "gameover.mp3"), 1);
    EXPECT_EQ(dlg->para.bGameOver, 1);
    EXPECT_EQ(dlg->para.totalStep, 0);
    EXPECT_EQ(dlg->para.leftStep, 0);
    EXPECT_EQ(dlg->para.falseBoxNum, outOfPlace(*layer));
    EXPECT_GT(dlg->para.falseBoxNum, 0);
}

// The last move brings a row special home, and its sweep fixes a tile that comes before it in
// the list: the board is solved, so it is a win and never a game over.
TEST_F(PoemMovesTest, ALastMoveWhoseSweepSolvesTheBoardIsAWin) {
    GameLayer* layer = bigPass();
    QiPan& board = layer->qipan;
    // The second line (row 2): a, special, b, c are its first four tiles.
    const std::size_t first = 8;
    Box* a = layer->allBoxes[first];
    Box* special = layer->allBoxes[first + 1];
    Box* b = layer->allBoxes[first + 2];
    Box* c = layer->allBoxes[first + 3];
    // Everything home and fixed but those four.
    for (Box* box : layer->allBoxes) {
        auto [col, row] = homeOf(*layer, box);
        board.putOneZi(col, row, box);
        box->setPosition(board.getPosByIndex(col, row));
        if (box->type == BOX_TYPE_ZI) box->setState(BOX_STATE_OK);
    }
    for (Box* box : {a, special, b, c}) box->state = BOX_STATE_NORMAL;
    special->setState(BOX_STATE_YIZI);
    // a and b stand in each other's cells, the special and c too.
    auto place = [&](Box* box, Box* cellOwner) {
        auto [col, row] = homeOf(*layer, cellOwner);
        board.putOneZi(col, row, box);
        box->setPosition(board.getPosByIndex(col, row));
    };
    place(a, b);
    place(b, a);
    place(special, c);
    place(c, special);
    layer->leftStep = 1;
    effects();

    swap(special, c);
    EXPECT_EQ(outOfPlace(*layer), 0);
    EXPECT_EQ(layer->leftStep, 0);
    EXPECT_EQ(layer->getChildByTag(GameLayer::kFinishDlgTag), nullptr);
    EXPECT_EQ(count(effects(), "gameover.mp3"), 0);
    wait(2.5);
    auto* dlg = dynamic_cast<FinishDlgLayer*>(layer->getChildByTag(GameLayer::kFinishDlgTag));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->para.bGameOver, 0);
    EXPECT_EQ(dlg->para.falseBoxNum, 0);
    // The nested check and the outer one both saw the board solved; it opens once, with one sound.
    wait(3.0);
    EXPECT_EQ(count(effects(), "finish.mp3"), 1);
    EXPECT_EQ(engine::settings().getInt("1_2_StarNum", -1), 0);
}

TEST_F(PoemMovesTest, PlayAgainBeforeThePendingFinishDialogCancelsIt) {
    GameLayer* layer = bigPass();
    solve(layer);
    ASSERT_EQ(outOfPlace(*layer), 0);
    const int score = g_userData.allScore;
    wait(1.0);
    tap({280, 915});  // play again
    EXPECT_GT(outOfPlace(*layer), 0);
    wait(5.0);
    EXPECT_EQ(layer->getChildByTag(GameLayer::kFinishDlgTag), nullptr);
    EXPECT_EQ(g_userData.allScore, score);
    EXPECT_EQ(g_userData.stages[0].enableQuestionNum, 1);
    EXPECT_EQ(engine::settings().getInt("1_2_StarNum", -1), -1);
    EXPECT_EQ(count(effects(), "finish.mp3"), 0);
}

}  // namespace
}  // namespace poem_test
