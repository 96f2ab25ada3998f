// Set-up of the play layer, the building of a pass and the ways out of it.
#include "game/modes/poem/game_layer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "engine/action/actions.h"
#include "engine/core/clock.h"
#include "engine/director/director.h"
#include "engine/media/audio.h"
#include "engine/media/sprite_frame.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/app/screen_links.h"
#include "game/data/user_data.h"
#include "game/dialogs/tip_dlg_layer.h"
#include "game/modes/poem/box.h"
#include "game/screens/list_layer.h"
#include "game/screens/start_layer.h"

using engine::Vec2;

int GameLayer::adsCallCount = 0;
int GameLayer::biaoYangCount = 0;

namespace {

// Copies one 3-byte mark and its NUL.
void copyMark(char (&to)[4], const std::string& from) {
    // Clearing all four bytes keeps the mark terminated; an empty text leaves it all zero, which
    // isMark() takes as "no such mark".
    std::memset(to, 0, sizeof to);
    std::memcpy(to, from.data(), std::min<std::size_t>(from.size(), 3));
}

bool isMark(const char* zi, const char (&mark)[4]) {
    return mark[0] != '\0' && std::memcmp(zi, mark, 3) == 0;
}

// The last pass number of a grade, at which nextPass() stops counting up. Grades other than 1 and
// 2 share the default.
int poemCountOfGrade(int grade) {
    switch (grade) {
        case 1:
            return 80;
        case 2:
            return 93;
        default:
            return 101;
    }
}

// Slides a node in from the left after the control row's 1 s wait.
void slideInAfterDelay(engine::Node* node) {
    // The move covers 720 units, so a node has to be placed 720 to the left of its resting place:
    // the control background starts at -360 and ends at 360.
    node->runAction(engine::Sequence::create(
        {engine::Delay::create(1.0f), engine::MoveBy::create(0.5f, Vec2{720, 0})}));
}

}  // namespace

GameLayer::GameLayer(PassPara& para) : grade(para.grade), passNum(para.passNum) {}

GameLayer::~GameLayer() {
    // Tiles draw their focus ring on g_mainlayer, so that pointer must not outlive this layer.
    g_forgetPlayLayer(g_mainlayer, this);
}

bool GameLayer::init() {
    setKeypadEnabled(true);
    setTouchEnabled(true);
    // The sheets have to be loaded before the first sprite is created by frame name, which is the
    // background just below.
    initSpriteBatchNode();

    const engine::Size win = engine::Director::get().winSize();
    auto bg = engine::Sprite::createWithFrameName("gm_bg.png");
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg, 0);

    // Must run before a pass is built, because createPoemTiMu() tells punctuation from characters
    // by the marks read here.
    initDic();
    // The very first pass opens with the tip dialog, and init() builds no board in that case.
    if (passNum == 1 && grade == 1) {
        addChild(TipDlgLayer::create(1, 4), 6);
    } else {
        internalNextPass();
    }
    g_mainlayer = this;
    return true;
}

void GameLayer::onEnter() {
    engine::Layer::onEnter();
}

void GameLayer::onKeyReleased(int code) {
    keyBackClickedProcess(code);
}

void GameLayer::keyBackClickedProcess(int keyCode) {
    // The back key takes the same way out as the back button; returnUp() ignores its sender, so
    // null will do.
    if (keyCode == engine::keys::kBack) returnUp(nullptr);
}

void GameLayer::mykeyBackClicked() {
    g_fadeToLayer(StartLayer::create());
}

void GameLayer::initSpriteBatchNode() {
    engine::spriteFrameCache().addSheet("res.plist", "res.png");
    engine::spriteFrameCache().addSheet("res2.plist", "res2.png");
}

// Without a dictionary each text is empty: no tile is then recognised as punctuation, and the chat
// list stays empty because atoi() of an empty text is 0.
void GameLayer::initDic() {
    auto text = [](const char* key) { return g_strdic ? g_strdic->text(key) : std::string(); };
    copyMark(biaodianJu, text("biaodian_ju"));
    copyMark(biaodianDou, text("biaodian_dou"));
    copyMark(biaodianWen, text("biaodian_wen"));
    copyMark(biaodianTan, text("biaodian_tan"));
    ywText = text("yw");
    dpText = text("dp");
    // Emptied first, so that a second call does not double the list. A count of 3 reads the keys
    // chat0, chat1 and chat2.
    chatList.clear();
    const int chatNum = std::atoi(text("chat_num").c_str());
    for (int i = 0; i < chatNum; ++i)
        chatList.push_back(text(("chat" + std::to_string(i)).c_str()));
}

// The board menu holds the tiles, while allBoxes is filled with bare pointers to them. The lists
// and both selections are therefore emptied together with the menu, or they would point to tiles
// that are gone.
void GameLayer::removeBoard() {
    removeChildByTag(kBoardMenuTag);
    allBoxes.clear();
    usedBoxes.clear();
    firstSel = nullptr;
    secondSel = nullptr;
}

// Starts the pass named by grade and passNum on the same layer. The first pass, a replay and the
// next pass come through here, so per-pass state has to be reset here or it leaks into the
// following pass.
void GameLayer::internalNextPass() {
    engine::audio().stopMusic();
    leftStep = 0;
    bBusy = false;
    bMeanTipUsed = false;
    bTitleTipUsed = false;
    falseCount = 0;
    questionIndex = 0;
    bCanAnswer = true;
    // A finish dialog still waiting to open belongs to the pass being replaced.
    stopActionByTag(kFinishDelayActionTag);
    // The control row is missing from this list because createCtrlBtns() removes its own nodes.
    // The quiz's false marks use three consecutive tags.
    for (int tag : {kFinishDlgTag, kTitleTipTag, kPraiseTag, kMovesWarningTag, kQuizOptionsTag,
                    kQuizQuestionTag, kQuizContinueTag, kQuizFirstFalseMarkTag,
                    kQuizFirstFalseMarkTag + 1, kQuizFirstFalseMarkTag + 2}) {
        removeChildByTag(tag);
    }
    // The old board and its selection go before either kind of pass is built.
    removeBoard();
    createPassData();
    g_playSound("begin.mp3");
}

void GameLayer::createPassData() {
    if (bIsPoemQuestionByPassNum()) {
        createQuestionTiMu();
    } else {
        createPoemTiMu();
    }
}

void GameLayer::createPoemTiMu() {
    // Reseeds the generator from the clock for each poem pass; Box::rowSound() draws from the same
    // generator.
    srand48(static_cast<long>(engine::wallClock().now()));
    shici.parseTiMu(PassPara{grade, passNum});
    qipan.initByShici(shici);

    // These references keep the new tiles alive until the menu takes them over; allBoxes alone
    // would not.
    std::vector<engine::Ref<Box>> items;
    for (std::size_t b = 0; b < shici.lines.size(); ++b) {
        const std::string& line = shici.lines[b];
        if (line.size() < 3) continue;
        // The text is cut into steps of 3 bytes, so each character and mark in it must be 3 bytes
        // long in UTF-8. A line of 24 bytes gives columns 0 to 7.
        for (std::size_t i = 0; i < line.size() / 3; ++i) {
            BOX_PARA para;
            std::memcpy(para.zi, line.data() + i * 3, 3);
            para.col = static_cast<int>(i);
            para.row = shici.lineNum - 1 - static_cast<int>(b);
            const bool mark = isMark(para.zi, biaodianJu) || isMark(para.zi, biaodianDou) ||
                              isMark(para.zi, biaodianWen) || isMark(para.zi, biaodianTan);
            auto box = engine::make<Box>(para, mark ? BOX_TYPE_BIAODIAN : BOX_TYPE_ZI);
            box->initWithPicName("kong0.png", biaodianDou, biaodianTan, biaodianWen);
            // From eight lines on, the tiles are flattened to 88 percent of their height.
            if (shici.lineNum >= 8) box->setScaleY(0.88f);
            items.push_back(box);
            allBoxes.push_back(box.get());
        }
    }
    auto menu = engine::Menu::create(items);
    menu->setPosition(0, 0);
    addChild(menu, 0, kBoardMenuTag);

    // para.col and para.row hold the cell in the poem's own order; the tiles are handed to the
    // board only when all of them exist, since genOkZiList() chooses among the complete set.
    qipan.putZi(allBoxes, genOkZiList());
    createCtrlBtns();
    // Has to come before leftStep is taken, because it lowers qipan.stepNum by the number of tiles
    // found in place at the deal.
    checkResultForInit();
    leftStep = qipan.stepNum;
    updateLabels();
}

// Chooses the tiles passed to putZi() as its second list; punctuation is left out, as it never
// moves. Grades 1 and 2 take a quarter of the characters, grades 3 and 4 half, and below 11
// characters a fixed 1 or 2. With 20 characters that is 5 or 10; other grades get none.
std::vector<Box*> GameLayer::genOkZiList() {
    std::vector<Box*> candidates;
    for (Box* box : allBoxes) {
        if (box->getType() != BOX_TYPE_BIAODIAN) candidates.push_back(box);
    }
    const int n = static_cast<int>(candidates.size());
    int count = 0;
    if (grade == 1 || grade == 2) {
        count = n < 11 ? 1 : n / 4;
    } else if (grade == 3 || grade == 4) {
        count = n < 11 ? 2 : n / 2;
    }
    // Matters for tiny boards: one character in grade 3 asks for 2 tiles and gets 1, and an empty
    // board gets 0.
    count = std::min(count, n);

    // Indices are mixed rather than drawn one by one, so the first `count` entries name different
    // tiles.
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    g_randomArr(order.data(), n);
    std::vector<Box*> okZiList;
    for (int i = 0; i < count; ++i)
        okZiList.push_back(candidates[static_cast<std::size_t>(order[i])]);
    return okZiList;
}

// Rebuilds the control row from nothing for each pass. The button pointers are cleared along with
// the menu that held the buttons, and a question pass returns with them null.
void GameLayer::createCtrlBtns() {
    for (int tag : {kBoardBackgroundTag, kCtrlBackgroundTag, kHintOrMeaningTag, kCtrlMenuTag}) {
        removeChildByTag(tag);
    }
    meanTipBtn = titleTipBtn = searchTipBtn = nullptr;
    if (bIsPoemQuestionByPassNum()) return;

    auto boardBg = engine::Sprite::createWithFrameName("timu_bg.png");
    boardBg->setPosition(360, 600);
    addChild(boardBg, 0, kBoardBackgroundTag);
    // The board's background goes behind its tiles, which were laid out before it.
    if (engine::Node* board = getChildByTag(kBoardMenuTag)) reorderChild(board, 0);

    auto ctrlBg = engine::Sprite::createWithFrameName("ctrl_bg.png");
    ctrlBg->setPosition(-360, 915);
    addChild(ctrlBg, 0, kCtrlBackgroundTag);
    slideInAfterDelay(ctrlBg.get());

    // Only the first pass of grade 1 shows this hint; its tag is among those removed above, so the
    // next call clears it.
    if (grade == 1 && passNum == 1) {
        auto hint = engine::Sprite::create(g_resdir + "use_tip.png");
        hint->setPosition(360, 1110);
        addChild(hint, 0, kHintOrMeaningTag);
    }

    // Builds one button from its two pictures and a member function of this layer, which the
    // stored callback calls with the sender.
    auto item = [this](const std::string& normal, const std::string& selected, Vec2 at,
                       void (GameLayer::*callback)(engine::MenuItem*)) {
        auto it = engine::MenuItemImage::create(
            normal, selected, [this, callback](engine::MenuItem* s) { (this->*callback)(s); });
        it->setPosition(at);
        return it;
    };
    auto again = item(g_resdir + "btn_resume_on.png", g_resdir + "btn_resume_off.png", {280, 915},
                      &GameLayer::restart);
    auto title = item(g_resdir + "btn_timutip_on.png", g_resdir + "btn_timutip_off.png", {400, 915},
                      &GameLayer::titleTip);
    auto mean = item(g_resdir + "btn_tip_on.png", g_resdir + "btn_tip_off.png", {520, 915},
                     &GameLayer::meanTip);
    auto search = item(g_resdir + "btn_search_off.png", g_resdir + "btn_search_on.png", {640, 915},
                       &GameLayer::searchTip);
    auto back = item("remain1.png", "remain2.png", {100, 915}, &GameLayer::returnUp);
    // Bare pointers that stay valid only as long as the control menu holds the buttons.
    titleTipBtn = title.get();
    meanTipBtn = mean.get();
    searchTipBtn = search.get();

    auto menu = engine::Menu::create({mean, title, search, again, back});
    // The buttons have their final screen positions and only the menu is shifted: the back button
    // at 100 starts at -620 and slides in with the rest.
    menu->setPosition(-720, 0);
    addChild(menu, 1, kCtrlMenuTag);
    slideInAfterDelay(menu.get());
}

// Fixes the tiles that already lie on their answers and takes them off the step budget: a stepNum
// of 12 with 3 such tiles becomes 9. If the deal happens to solve the whole board, the pass goes
// straight to its finish dialog.
void GameLayer::checkResultForInit() {
    int changed = 0;
    const int inPlace = qipan.checkResultForInit(allBoxes, changed);
    qipan.stepNum -= changed;
    // A pass without tiles (no poem for its number) is not a solved one.
    if (!allBoxes.empty() && inPlace == static_cast<int>(allBoxes.size())) showFinishDlgDelay();
}

// Needs an open finish dialog; without one it does nothing and no pass starts. The new pass begins
// 0.5 s later, after the 0.2 s slide and a 0.3 s pause. The sequence runs on the dialog, so it has
// to be stopped there, as returnUp() does.
void GameLayer::slideOutFinishDlgThenStart() {
    engine::Node* dlg = getChildByTag(kFinishDlgTag);
    if (!dlg) return;
    const float width = engine::Director::get().winSize().width;
    auto slideOut = engine::Sequence::create(
        {engine::MoveBy::create(0.2f, Vec2{width, 0}), engine::Delay::create(0.3f),
         engine::CallBack::create([this] { internalNextPass(); })});
    slideOut->setTag(kSlideOutActionTag);
    dlg->runAction(slideOut);
}

void GameLayer::restart(engine::MenuItem*) {
    // In mid-pass there is no dialog to wait for, so the same pass is dealt again at once.
    if (!getChildByTag(kFinishDlgTag)) {
        internalNextPass();
        return;
    }
    slideOutFinishDlgThenStart();
}

bool GameLayer::isPassOpen(int pass) const {
    if (bIsPoemQuestionByPassNum()) return pass <= g_userData.ddrlPassNum;
    // Grades count from 1 and stages from 0, so grade 1 reads stages[0]. A grade outside the list
    // has no open pass.
    if (grade < 1 || grade > static_cast<int>(g_userData.stages.size())) return false;
    return pass <= g_userData.stages[static_cast<std::size_t>(grade - 1)].enableQuestionNum;
}

void GameLayer::nextPass() {
    const int last = bIsPoemQuestionByPassNum() ? 80 : poemCountOfGrade(grade);
    // A locked pass is never dealt: the player replays this one instead.
    if (passNum < last && isPassOpen(passNum + 1)) ++passNum;
    // When the number was not raised, as at pass 80 of grade 1, this replays the current pass.
    slideOutFinishDlgThenStart();
}

void GameLayer::returnUp(engine::MenuItem*) {
    // The layer stays on screen through the fade: a pass it was about to start, or a finish
    // dialog it was about to open, would sound over the screen the player goes to.
    stopActionByTag(kFinishDelayActionTag);
    // The slide-out belongs to the dialog, not to the layer, so stopping the layer's own actions
    // would not reach it.
    if (engine::Node* dlg = getChildByTag(kFinishDlgTag)) dlg->stopActionByTag(kSlideOutActionTag);
    g_playSound("btn_click.mp3");
    // A question pass returns to the level map, a poem pass to the list of its grade.
    if (bIsPoemQuestionByPassNum()) {
        g_fadeToScene(g_createLevelMapScene(kQuizMapMode));
    } else {
        g_fadeToLayer(ListLayer::create(grade));
    }
}
