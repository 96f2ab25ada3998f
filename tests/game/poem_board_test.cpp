// The board of a puzzle pass: geometry, the tiles, pre-placing, the deal and the drop-in.
#include <algorithm>
#include <cstring>
#include <set>

#include "poem_test_support.h"
#include "tests/support/case_names.h"

namespace poem_test {
namespace {

struct CentresCase {
    int lines;
    int cols;
    std::vector<float> xs;
    std::vector<float> ys;  // row 0 first
};

class PoemBoardCentresTest : public PoemTest, public ::testing::WithParamInterface<CentresCase> {};

TEST_P(PoemBoardCentresTest, CellCentresAndLandedTilesFollowTheBoardSize) {
    const CentresCase& c = GetParam();
    setPoems({gridPoem(c.lines, c.cols)});
    GameLayer* layer = startSettledPass(3, 1);
    ASSERT_NE(layer, nullptr);
    const QiPan& board = layer->qipan;
    ASSERT_EQ(board.rowNum, c.lines);
    ASSERT_EQ(board.colNum, c.cols);
    for (int r = 0; r < board.rowNum; ++r) {
        for (int col = 0; col < board.colNum; ++col) {
            EXPECT_EQ(board.getPosByIndex(col, r), engine::Vec2(c.xs[col], c.ys[r]))
                << "cell " << col << "," << r;
            // Every tile has dropped onto the centre of the cell it was dealt to.
            const Box* box = board.cells[r][col];
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->position(), board.getPosByIndex(col, r));
            EXPECT_EQ(box->col, col);
            EXPECT_EQ(box->row, r);
        }
    }
    // The first line is the top row, its first character on the left.
    const Box* first = layer->allBoxes.front();
    EXPECT_EQ(board.answerZi[c.lines - 1][0], std::string(first->zi));
    EXPECT_FLOAT_EQ(board.getPosByIndex(0, c.lines - 1).y, c.ys.back());
}

INSTANTIATE_TEST_SUITE_P(
    BoardSizes, PoemBoardCentresTest,
    ::testing::Values(
        CentresCase{4, 6, {175, 262, 349, 436, 523, 610}, {373, 460, 547, 634}},
        CentresCase{4, 8, {85, 172, 259, 346, 433, 520, 607, 694}, {373, 460, 547, 634}},
        CentresCase{2, 5, {220, 307, 394, 481, 568}, {463, 550}},
        CentresCase{8, 6, {175, 262, 349, 436, 523, 610}, {187, 262, 337, 412, 487, 562, 637, 712}},
        CentresCase{4, 9, {45, 120, 195, 270, 345, 420, 495, 570, 645}, {373, 460, 547, 634}}),
    [](const auto& info) {
        return test_support::caseName("lines", info.param.lines, "columns", info.param.cols);
    });

using PoemBoardTest = PoemTest;

TEST_F(PoemBoardTest, TilesShowTheirCharacterAndKind) {
    setPoems({poemRow("t", "a", {"白日依山尽，", "黄河入海流。"})});
    GameLayer* layer = startSettledPass(2, 1);
    ASSERT_EQ(layer->allBoxes.size(), 12u);
    for (const Box* box : layer->allBoxes) {
        const auto* label =
            dynamic_cast<const engine::Label*>(box->getChildByTag(Box::kCharLabelTag));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), box->zi);
        EXPECT_EQ(label->fontName(), "Arial");
        EXPECT_EQ(label->fontSize(), 40);
        EXPECT_EQ(label->color(), (engine::Color3{108, 51, 101}));
        const engine::Size size = box->contentSize();
        if (box->type == BOX_TYPE_BIAODIAN) {
            // A mark sits low in its tile, and has no picture behind it.
            EXPECT_EQ(label->position(), engine::Vec2(25, 25));
            EXPECT_EQ(box->getChildByTag(Box::kBackgroundTag), nullptr);
            EXPECT_EQ(box->state, BOX_STATE_NORMAL);
        } else {
            EXPECT_EQ(label->position(), engine::Vec2(size.width / 2, size.height / 2));
            ASSERT_NE(box->getChildByTag(Box::kBackgroundTag), nullptr);
        }
    }
    // The character is drawn over the background picture, also once a fixed tile has swapped
    // it for the "ok" one; and the board over its own background.
    auto drawnAfter = [](const engine::Node* parent, const engine::Node* a, const engine::Node* b) {
        const auto& kids = parent->children();
        auto at = [&](const engine::Node* n) {
            return std::find_if(kids.begin(), kids.end(),
                                [&](const auto& k) { return k.get() == n; });
        };
        return at(a) > at(b);
    };
    for (const Box* box : layer->allBoxes) {
        if (box->type == BOX_TYPE_BIAODIAN) continue;
        EXPECT_TRUE(drawnAfter(box, box->getChildByTag(Box::kCharLabelTag),
                               box->getChildByTag(Box::kBackgroundTag)));
    }
    ASSERT_FALSE(boxesInState(*layer, BOX_STATE_OK).empty());
    EXPECT_TRUE(drawnAfter(layer, layer->getChildByTag(GameLayer::kBoardMenuTag),
                           layer->getChildByTag(GameLayer::kBoardBackgroundTag)));
    EXPECT_EQ(layer->allBoxes[5]->type, BOX_TYPE_BIAODIAN);
    EXPECT_EQ(layer->allBoxes[11]->type, BOX_TYPE_BIAODIAN);
    EXPECT_EQ(boxesInState(*layer, BOX_STATE_NORMAL).size() +
                  boxesInState(*layer, BOX_STATE_OK).size() +
                  boxesInState(*layer, BOX_STATE_YIZI).size(),
              10u);
}

TEST_F(PoemBoardTest, LongPoemsSquashTheirTiles) {
    setPoems({gridPoem(8, 5), gridPoem(7, 5)});
    GameLayer* layer = startSettledPass(2, 1);
    for (const Box* box : layer->allBoxes) EXPECT_FLOAT_EQ(box->scaleY(), 0.88f);
    layer->passNum = 2;
    layer->internalNextPass();
    for (const Box* box : layer->allBoxes) EXPECT_FLOAT_EQ(box->scaleY(), 1.0f);
}

struct PreplaceCase {
    int grade;
    int chars;  // character tiles, marks not counted
    std::size_t expected;
};

class PoemPreplaceTest : public PoemTest, public ::testing::WithParamInterface<PreplaceCase> {};

TEST_P(PoemPreplaceTest, CountDependsOnGradeAndCharacters) {
    const PreplaceCase& c = GetParam();
    // One line of `chars` characters and a mark.
    setPoems({gridPoem(1, c.chars + 1), gridPoem(1, c.chars + 1)});
    GameLayer* layer = startSettledPass(c.grade, 2);
    const std::vector<Box*> chosen = layer->genOkZiList();
    EXPECT_EQ(chosen.size(), c.expected);
    std::set<Box*> distinct(chosen.begin(), chosen.end());
    EXPECT_EQ(distinct.size(), chosen.size());
    for (const Box* box : chosen) EXPECT_EQ(box->type, BOX_TYPE_ZI);
    // The pre-placed tiles stand home from the deal on, so no move is budgeted for them.
    EXPECT_LE(layer->qipan.stepNum, c.chars - static_cast<int>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Grades, PoemPreplaceTest,
                         ::testing::Values(PreplaceCase{1, 10, 1}, PreplaceCase{1, 11, 2},
                                           PreplaceCase{2, 24, 6}, PreplaceCase{1, 24, 6},
                                           PreplaceCase{3, 10, 2}, PreplaceCase{3, 24, 12},
                                           PreplaceCase{4, 11, 5}, PreplaceCase{4, 1, 1}),
                         [](const auto& info) {
                             return test_support::caseName("grade", info.param.grade, "characters",
                                                           info.param.chars);
                         });

TEST_F(PoemBoardTest, DealMarksTheSixthTwelfthAndTwentiethDealtTilesSpecial) {
    // Tiles made by hand and dealt with nothing pre-placed: the deal index is the index among
    // the character tiles.
    ShiCi poem;
    poem.lines = {"一二三四五六七八，", "九十甲乙丙丁戊己。", "庚辛子丑寅卯辰巳，"};
    poem.lineNum = 3;
    QiPan board;
    board.initByShici(poem);
    std::vector<engine::Ref<Box>> owned;
    std::vector<Box*> boxes;
    for (int b = 0; b < 3; ++b) {
        for (int i = 0; i < 9; ++i) {
            BOX_PARA para;
            std::memcpy(para.zi, poem.lines[b].data() + i * 3, 3);
            para.col = i;
            para.row = 2 - b;
            auto box = engine::make<Box>(para, i == 8 ? BOX_TYPE_BIAODIAN : BOX_TYPE_ZI);
            box->initWithPicName("kong0.png", "，", "！", "？");
            owned.push_back(box);
            boxes.push_back(box.get());
        }
    }
    board.putZi(boxes, {});
    EXPECT_EQ(board.stepNum, 24);
    std::vector<BOX_STATE> byDealIndex;
    for (const Box* box : boxes) {
        if (box->type == BOX_TYPE_ZI) byDealIndex.push_back(box->state);
    }
    ASSERT_EQ(byDealIndex.size(), 24u);
    for (int k = 0; k < 24; ++k) {
        BOX_STATE want = k == 5    ? BOX_STATE_YIZI
                         : k == 11 ? BOX_STATE_SHUZI
                         : k == 19 ? BOX_STATE_SHIZI
                                   : BOX_STATE_NORMAL;
        EXPECT_EQ(byDealIndex[k], want) << "dealt tile " << k;
    }
    // Each special shows its indicator on the background picture.
    const std::pair<int, const char*> indicators[] = {
        {5, "yizi_state.png"}, {11, "shuzi_state.png"}, {19, "shizi_state.png"}};
    for (auto [k, frame] : indicators) {
        const Box* special = boxes[static_cast<std::size_t>(k / 8 * 9 + k % 8)];
        engine::Node* bg = special->getChildByTag(Box::kBackgroundTag);
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(spritesNamed(bg, frame).size(), 1u) << frame;
    }
    // Every cell holds exactly one tile, marks in their own cells, and the answers are recorded.
    std::set<const Box*> placed;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 9; ++c) {
            ASSERT_NE(board.cells[r][c], nullptr);
            placed.insert(board.cells[r][c]);
            EXPECT_EQ(board.cells[r][c]->col, c);
            EXPECT_EQ(board.cells[r][c]->row, r);
        }
    }
    EXPECT_EQ(placed.size(), 27u);
    for (const Box* box : boxes) {
        if (box->type == BOX_TYPE_BIAODIAN) {
            EXPECT_EQ(std::string(box->zi), board.answerZi[box->row][box->col]);
        }
    }
    EXPECT_EQ(board.answerZi[2][0], "一");
    EXPECT_EQ(board.answerZi[0][7], "巳");
}

TEST_F(PoemBoardTest, FiveDealtTilesHaveNoSpecialAndSixHaveTheRowSpecial) {
    setPoems({gridPoem(1, 3), gridPoem(1, 7), gridPoem(1, 8)});
    // Grade 1 with fewer than 11 characters pre-places one tile: 5 and 6 tiles are dealt.
    GameLayer* layer = startSettledPass(1, 2);
    for (const Box* box : layer->allBoxes) {
        EXPECT_TRUE(box->state == BOX_STATE_NORMAL || box->state == BOX_STATE_OK);
    }
    layer->passNum = 3;
    int specials = 0;
    for (int attempt = 0; attempt < 20 && specials == 0; ++attempt) {
        layer->internalNextPass();
        // The row special may land home at the deal, and then it is plain.
        specials = static_cast<int>(boxesInState(*layer, BOX_STATE_YIZI).size());
        wait(1.0);
    }
    EXPECT_EQ(specials, 1);
    EXPECT_TRUE(boxesInState(*layer, BOX_STATE_SHUZI).empty());
}

TEST_F(PoemBoardTest, TilesDropInBottomRowFirstEightPerHalfSecond) {
    setPoems({gridPoem(2, 6)});
    GameLayer* layer = startPass(3, 1);
    const QiPan& board = layer->qipan;
    std::vector<const Box*> order;
    for (int r = 0; r < board.rowNum; ++r) {
        for (int c = 0; c < board.colNum; ++c) order.push_back(board.cells[r][c]);
    }
    ASSERT_EQ(order.size(), 12u);
    // The first tile is on its way already; the others wait above the screen.
    for (std::size_t n = 1; n < order.size(); ++n) {
        EXPECT_FLOAT_EQ(order[n]->positionY(), QiPan::kDropStartY);
    }
    for (const Box* box : order) {
        EXPECT_FLOAT_EQ(box->positionX(), board.getPosByIndex(box->col, box->row).x);
    }
    // Fine steps of virtual time from the build on: when does each tile leave its start?
    std::vector<double> started(order.size(), -1);
    const double step = 0.002;
    for (double t = platform::HeadlessPlatform::kFrameSeconds; t < 0.7; t += step) {
        engine::Director::get().mainLoop(static_cast<float>(step));
        for (std::size_t n = 0; n < order.size(); ++n) {
            if (started[n] < 0 && order[n]->positionY() < QiPan::kDropStartY) {
                started[n] = run().time() - buildTime();
            }
        }
    }
    const double delays[] = {0, 0.08, 0.16, 0.24, 0.32, 0.40, 0.48, 0.56, 0.5};
    for (std::size_t n = 0; n < 9; ++n) {
        EXPECT_NEAR(started[n], delays[n], 0.025) << "tile " << n;
    }
    // A second later every tile has landed on its cell.
    wait(1.6);
    for (const Box* box : order)
        EXPECT_EQ(box->position(), board.getPosByIndex(box->col, box->row));
}

TEST_F(PoemBoardTest, BudgetCountsOnlyDealtTilesThatMissedTheirCell) {
    // Seven dealt tiles on an eight-character poem: some land home in most deals.
    setPoems({gridPoem(2, 5), gridPoem(2, 5)});
    GameLayer* layer = startSettledPass(1, 2);
    bool sawTileDealtHome = false;
    for (int attempt = 0; attempt < 30; ++attempt) {
        const int fixed = static_cast<int>(boxesInState(*layer, BOX_STATE_OK).size());
        // One pre-placed tile; the rest of the fixed ones were dealt home.
        if (fixed > 1) sawTileDealtHome = true;
        EXPECT_EQ(layer->qipan.stepNum, 8 - fixed);
        EXPECT_EQ(layer->leftStep, layer->qipan.stepNum);
        EXPECT_EQ(layer->leftStep, outOfPlace(*layer));
        EXPECT_EQ(labelText(layer->getChildByTag(GameLayer::kStepLabelTag)),
                  std::to_string(layer->leftStep) + "/" + std::to_string(layer->leftStep));
        if (sawTileDealtHome && attempt > 3) break;
        layer->internalNextPass();
        wait(1.0);
    }
    EXPECT_TRUE(sawTileDealtHome);
}

TEST_F(PoemBoardTest, ADealWithEveryTileHomeOpensTheFinishDialogAfterTwoAndAHalfSeconds) {
    // Two characters, one pre-placed: the one dealt tile has only its own cell to go to.
    setPoems({gridPoem(1, 3), poemRow("t", "a", {"春晓。"})});
    GameLayer* layer = startPass(1, 2);
    ASSERT_EQ(layer->allBoxes.size(), 3u);
    EXPECT_EQ(layer->leftStep, 0);
    EXPECT_EQ(labelText(layer->getChildByTag(GameLayer::kStepLabelTag)), "0/0");
    wait(2.4);
    EXPECT_EQ(layer->getChildByTag(GameLayer::kFinishDlgTag), nullptr);
    wait(0.2);
    EXPECT_NE(layer->getChildByTag(GameLayer::kFinishDlgTag), nullptr);
}

}  // namespace
}  // namespace poem_test

namespace poem_test {
namespace {

TEST_F(PoemBoardTest, APassWithoutAPoemOpensNoFinishDialog) {
    // The list offers as many rows as the progress record holds, even where the content has
    // fewer poems; such a pass has no tiles and must not count as solved.
    setPoems({gridPoem(1, 3)});
    GameLayer* layer = startPass(2, 2);
    EXPECT_TRUE(layer->allBoxes.empty());
    wait(3.0);
    EXPECT_EQ(layer->getChildByTag(GameLayer::kFinishDlgTag), nullptr);
    EXPECT_EQ(g_userData.stages[1].enableQuestionNum, 1);
}

}  // namespace
}  // namespace poem_test
