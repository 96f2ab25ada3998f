// Set-up of the riddle play layer, the building of a pass and the ways out of it.
#include "game/modes/riddle/clsrw_game_layer.h"

#include <cstdlib>
#include <cstring>
#include <numeric>

#include "engine/action/actions.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/app/score_label.h"
#include "game/app/screen_links.h"
#include "game/modes/riddle/clsrw_box.h"
#include "game/modes/riddle/clsrw_kong_box.h"
#include "game/modes/riddle/riddle_dictionary.h"
#include "game/screens/screen_parts.h"

using engine::Vec2;

int clsrw_GameLayer::adsCallCount = 0;

namespace {

constexpr int kGridColumns = 8;
constexpr float kGridStep = 83;
// Room the score label leaves after the coin and before the end of the score button.
constexpr float kScoreMargin = 5;

// True when every character of the text is one of 3 bytes, as the tiles and slots need.
bool isThreeByteText(const std::string& text) {
    if (text.size() % 3 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 3) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // In UTF-8 a lead byte of the form 1110xxxx opens a 3-byte character: 0xE4 masks to 0xE0
        // and passes, while the ASCII letter 0x61 masks to 0x60 and fails. An empty text never
        // gets here and counts as valid.
        if ((lead & 0xF0) != 0xE0) return false;
    }
    return true;
}

int charCount(const std::string& text) {
    return static_cast<int>(text.size() / 3);
}

BOX_PARA charPara(const std::string& text, int index) {
    BOX_PARA para;
    // Index 2 copies bytes 6 to 8. The caller has to keep the index below the text's character
    // count, as there is no range check here.
    std::memcpy(para.zi, text.data() + static_cast<std::size_t>(index) * 3, 3);
    return para;
}

}  // namespace

clsrw_GameLayer::clsrw_GameLayer(PassPara& para) : passNum(para.passNum) {}

clsrw_GameLayer::~clsrw_GameLayer() {
    g_forgetPlayLayer(g_clsrw_mainlayer, this);
}

bool clsrw_GameLayer::init() {
    // Keys are taken and none is acted on: the Back key does nothing in a riddle.
    setKeypadEnabled(true);
    setTouchEnabled(true);
    clsrw_dic::load();

    g_addScreenBackground(this, "clsrw/gm_bg.png");
    g_addUpButton(this, {80, 1230}, [this] { upLevel(nullptr); });

    // The order matters from here on. internalNextPass needs confuseStr for its checks and its
    // filler tiles, and needs scoreBtn to place the score label, so the dictionary text and the
    // buttons come before it.
    initDic();
    createCtrlBtns();
    createTianKong();
    internalNextPass();
    g_clsrw_mainlayer = this;
    return true;
}

void clsrw_GameLayer::initDic() {
    confuseStr = g_dicText("confuse_str");
}

void clsrw_GameLayer::createCtrlBtns() {
    auto shop =
        engine::MenuItemImage::create("clsrw/gold1.png", "clsrw/gold2.png",
                                      [this](engine::MenuItem* sender) { showShop(sender); });
    shop->setPosition(110, 720);
    auto paper =
        engine::MenuItemImage::create("clsrw/btn_paper1.png", "clsrw/btn_paper2.png",
                                      [this](engine::MenuItem* sender) { paperTip(sender); });
    paper->setPosition(495, 720);
    auto reveal = engine::MenuItemImage::create("clsrw/btn_tip1.png", "clsrw/btn_tip2.png",
                                                [this](engine::MenuItem* sender) { tip(sender); });
    reveal->setPosition(620, 720);
    auto menu = engine::Menu::create({shop, paper, reveal});
    menu->setPosition(0, 0);
    addChild(menu);
    // These plain pointers do not own the buttons; the menu added above keeps them alive.
    // updateLabels reads scoreBtn to place the score on it.
    scoreBtn = shop.get();
    paperTipBtn = paper.get();
    tipBtn = reveal.get();
}

// Gives the reason why the current pass cannot be played, or an empty string when it can. It reads
// answerText and confuseStr, so both have to be loaded before the call. The byte check comes
// before the length check because charCount simply divides the bytes by 3.
std::string clsrw_GameLayer::passRefusal() const {
    if (!clsrw_dic::isPass(passNum))
        return "riddle " + std::to_string(passNum) + " is not one of 1 to " +
               std::to_string(clsrw_dic::kPassCount);
    if (answerText.empty()) return "riddle " + std::to_string(passNum) + " has no answer";
    if (!isThreeByteText(answerText))
        return "the answer of riddle " + std::to_string(passNum) +
               " is not made of 3-byte characters";
    // An answer exactly as long as the tile count is refused too, so at least one tile is always a
    // filler.
    if (charCount(answerText) >= kCandidateCount)
        return "the answer of riddle " + std::to_string(passNum) + " has " +
               std::to_string(charCount(answerText)) + " characters; " +
               std::to_string(kCandidateCount - 1) + " at most fit among the " +
               std::to_string(kCandidateCount) + " tiles";
    // createBoxes relies on this minimum: it keeps the divisor of its random start at 1 or more.
    if (charCount(confuseStr) < kMinFillerChars)
        return "confuse_str has " + std::to_string(charCount(confuseStr)) +
               " characters; the riddle tiles need " + std::to_string(kMinFillerChars);
    return "";
}

// Sets up the riddle at passNum from nothing, both for the first pass from init and for later ones
// from nextPass. The answer is loaded and checked before the slots and tiles are built, since
// their number and characters come from it.
void clsrw_GameLayer::internalNextPass() {
    paperTipIndex = 1;
    bCanPlay = true;
    bPassCredited = false;
    // A right or wrong display still running belongs to the pass being replaced.
    stopActionByTag(kResultActionTag);
    updateLabels();
    removeChildByTag(kFinishDlgTag);

    answerText = clsrw_dic::answer(passNum);
    const std::string refusal = passRefusal();
    if (!refusal.empty()) {
        // The screen stays, with its clue if there is one and the up button; nothing to solve.
        engine::log::warn("riddle", refusal + "; the riddle cannot be played");
        // The empty answer is what stops the steps below: createTianKong makes no slots,
        // createBoxes returns with no tiles, and randomBoxes finds the wrong number of them and
        // returns as well.
        answerText.clear();
        bCanPlay = false;
    }
    createTianKong();
    createBoxes();
    randomBoxes();
    createQuestionPic();
    g_playSound("begin.mp3");
}

void clsrw_GameLayer::createTianKong() {
    removeChildByTag(kKongMenuTag);
    kongBoxes.clear();
    const int n = charCount(answerText);
    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    for (int i = 0; i < n; ++i) {
        auto slot = engine::make<clsrw_KongBox>();
        slot->initWithPicName("clsrw/tiankong_bg.png", "clsrw/tiankong_bg.png");
        const int s = static_cast<int>(slot->contentSize().width + 7);
        // Centres the row of slots on x 360. With 4 slots and a step of 80 the row spans 240, half
        // of which is 120, so the slots stand at 240, 320, 400 and 480.
        slot->setPosition(static_cast<float>(i * s - ((n - 1) * s) / 2 + 360), 580);
        menu->addItem(slot.get(), 0, kFirstKongTag + i);
        kongBoxes.push_back(slot);
    }
    addChild(menu, 0, kKongMenuTag);
}

void clsrw_GameLayer::createBoxes() {
    removeChildByTag(kBoxMenuTag);
    boxes.clear();
    if (answerText.empty()) return;

    const int a = charCount(answerText);
    // Seeds the shared lrand48 generator from the clock, so that the run of filler characters can
    // differ from one build to the next.
    srand48(static_cast<long>(engine::wallClock().now()));
    const int c = charCount(confuseStr);
    // The start r runs from 0 to c - kMinFillerChars, which leaves at least kMinFillerChars
    // characters from r onwards. If confuseStr has 4 more than the minimum, r is 0 to 4; with
    // exactly the minimum it is 0.
    const int r = static_cast<int>(lrand48() % (c - (kMinFillerChars - 1)));
    const std::string text =
        answerText + confuseStr.substr(static_cast<std::size_t>(r) * 3,
                                       static_cast<std::size_t>(kCandidateCount - a) * 3);

    std::vector<engine::Ref<clsrw_Box>> items;
    for (int i = 0; i < kCandidateCount; ++i) {
        auto box = engine::make<clsrw_Box>(charPara(text, i));
        box->initWithPicName("clsrw/btn_untouch.png", "clsrw/btn_touch.png");
        items.push_back(box);
    }
    // The tiles stay in text order, so the answer's characters come first, in their right order.
    // randomBoxes shuffles only where the tiles stand, not this vector.
    boxes = items;
    auto menu = engine::Menu::create(items);
    menu->setPosition(0, 150);
    addChild(menu, 0, kBoxMenuTag);
}

void clsrw_GameLayer::randomBoxes() {
    // A pass that cannot be played has no tiles, and the loop below would then index past the end
    // of boxes.
    if (boxes.size() != static_cast<std::size_t>(kCandidateCount)) return;
    int order[kCandidateCount];
    std::iota(order, order + kCandidateCount, 0);
    g_randomArr(order, kCandidateCount);
    for (int i = 0; i < kCandidateCount; ++i) {
        // Cell i receives tile order[i]. For i = 10 the cell is column 2 of row 1, at (221, 123)
        // within the menu, and the tile appears after 0.2 + 0.16 = 0.36 seconds. The tiles
        // therefore show up in a wave from the first row on.
        clsrw_Box* box = boxes[static_cast<std::size_t>(order[i])].get();
        const int col = i % kGridColumns;
        const int row = i / kGridColumns;
        box->setPosition(static_cast<float>(col) * kGridStep + 55,
                         static_cast<float>(row) * kGridStep + 40);
        box->setVisible(false);
        const float delay = static_cast<float>(row) * 0.2f + static_cast<float>(col) * 0.08f;
        box->runAction(engine::Sequence::create(
            {engine::Delay::create(delay),
             engine::CallBack::create([this, box] { randomBoxStep(box); })}));
    }
}

void clsrw_GameLayer::randomBoxStep(engine::Node* tile) {
    // A tip may already have put the tile into a slot before it arrived; it stays hidden there.
    auto* box = dynamic_cast<clsrw_Box*>(tile);
    if (!box || !slotHolding(box)) tile->setVisible(true);
    // The step of 10 to the right is made by a hidden tile too, so every tile ends up with the
    // same offset from its cell.
    tile->runAction(engine::MoveBy::create(0.1f, Vec2{10, 0}));
}

void clsrw_GameLayer::createQuestionPic() {
    // The clues are children of the board, so removing it also clears those of the pass before.
    removeChildByTag(kQuestionPicTag);
    const engine::Size win = engine::Director::get().winSize();
    auto board = engine::Sprite::create("clsrw/qu_bg.png");
    board->setPosition(win.width * 0.5f, win.height * 0.75f - 20);
    addChild(board, 0, kQuestionPicTag);
    // The board has to be on the layer by now, because showPaperTip looks it up by tag.
    // internalNextPass has set the index to 1, so a new riddle opens with its first clue.
    showPaperTip(paperTipIndex);
}

// Returns 1 when clue k is now on the board and 0 when nothing was shown, so a caller can tell
// whether there is anything to charge for. The clue's number is also its label's tag, and showing
// a clue again replaces its label.
int clsrw_GameLayer::showPaperTip(int k) {
    engine::Node* board = getChildByTag(kQuestionPicTag);
    if (k < 1 || k > 3 || !board) return 0;
    const std::string clue = clsrw_dic::clue(passNum, k);
    // A clue the dictionary lacks is not shown, and not sold.
    if (clue.empty()) return 0;
    board->removeChildByTag(k);
    const engine::Size bs = board->contentSize();
    auto label = engine::Label::create(
        std::to_string(k) + "." + clue, "Arial", 28, engine::Size{bs.width - 70, bs.height - 60},
        engine::HorizontalAlign::Left, engine::VerticalAlign::Center);
    label->setColor(engine::colors::black);
    // Clues 1, 2 and 3 stand at heights 300, 220 and 140, so they do not replace one another.
    const float y = 380.0f - 80.0f * static_cast<float>(k);
    label->setPosition(-bs.width * 0.5f + 10, y);
    board->addChild(label, 2, k);
    label->runAction(engine::EaseExponentialOut::create(
        engine::MoveTo::create(0.5f, Vec2{bs.width * 0.5f + 10, y})));
    return 1;
}

// Each label is removed by its tag before it is made again, so this can be called whenever the
// pass or the score changes. The badge comes before the pass number, which takes its position from
// it.
void clsrw_GameLayer::updateLabels() {
    removeChildByTag(kPassBadgeTag);
    auto badge = engine::Sprite::create("clsrw/score_bg.png");
    badge->setPosition(670, 1230);
    badge->runAction(engine::RepeatForever::create(engine::RotateBy::create(10.0f, 360.0f)));
    addChild(badge, 0, kPassBadgeTag);

    removeChildByTag(kPassLabelTag);
    auto pass = engine::Label::create(std::to_string(passNum), "Arial", 28);
    pass->setColor(engine::colors::black);
    pass->setPosition(badge->position());
    addChild(pass, 0, kPassLabelTag);

    removeChildByTag(kScoreLabelTag);
    auto score = engine::Label::create(std::to_string(g_userData.allScore), "Arial", 30);
    score->setColor(engine::colors::black);
    const Vec2 at = scoreBtn ? scoreBtn->position() : Vec2{};
    score->setPosition(at.x + 30, at.y - 10);
    if (scoreBtn) {
        // The button's picture draws its coin in its left end, as high as the button less 20.
        const engine::Rect pill = scoreBtn->boundingBox();
        // For a button whose box starts at x 10 and is 200 wide and 60 high, this passes 62 as the
        // end of the coin and 205 as the right limit of the text.
        g_keepScoreClearOfCoin(*score, pill.minX() + pill.size.height - 8, kScoreMargin,
                               pill.maxX() - kScoreMargin);
    }
    addChild(score, 2, kScoreLabelTag);
}

void clsrw_GameLayer::upLevel(engine::MenuItem*) {
    engine::Ref<engine::Scene> map = g_createLevelMapScene(kRiddleMapMode);
    // Without a map scene the player stays here, and since the return comes before the stop below,
    // a running result display carries on.
    if (!map) return;
    // The layer stays on screen through the fade: a right row's dialog, due when its blink ends,
    // would open under the map and take its music away. The riddle is already paid for.
    stopActionByTag(kResultActionTag);
    g_fadeToScene(map.get());
}

void clsrw_GameLayer::nextPass(engine::MenuItem*) {
    // There is no upper limit here: a number past the last riddle is caught by passRefusal, which
    // leaves a screen with nothing to solve.
    passNum += 1;
    engine::Node* dialog = getChildByTag(kFinishDlgTag);
    if (!dialog) {
        internalNextPass();
        return;
    }
    const float width = engine::Director::get().winSize().width;
    // The dialog slides one screen width to the right before the new pass is built;
    // internalNextPass then removes it by its tag.
    dialog->runAction(
        engine::Sequence::create({engine::MoveBy::create(0.2f, Vec2{width, 0}),
                                  engine::CallBack::create([this] { internalNextPass(); })}));
}

void clsrw_GameLayer::renewPass() {
    // nextPass adds the 1 back, so riddle 7 goes to 6 and returns to 7. The same riddle is rebuilt
    // along the usual path, including the dialog's slide.
    passNum -= 1;
    nextPass(nullptr);
}
