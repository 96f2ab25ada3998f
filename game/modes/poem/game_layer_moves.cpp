// Selection, the animated swap, the checks of the board and the sweeps of special tiles.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/action/actions.h"
#include "engine/action/animation.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/modes/poem/box.h"
#include "game/modes/poem/game_layer.h"

namespace {

// A sweep effect: twelve frames named `pattern` 1 to 12 after frame 0, played once.
void playSweepEffect(engine::Node* layer, const char* pattern, engine::Vec2 at) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, 0);
    auto sprite = engine::Sprite::createWithFrameName(name);
    sprite->setPosition(at);
    layer->addChild(sprite);
    std::vector<std::string> frames;
    for (int i = 1; i <= 12; ++i) {
        std::snprintf(name, sizeof name, pattern, i);
        frames.emplace_back(name);
    }
    sprite->runAction(engine::Animate::playOnceThenRemove(
        engine::Animation::createWithFrameNames(frames, 0.08f)));
}

// A tile still dropping in would go on to its old cell after a swap or a sweep has moved it;
// whatever takes it from now on places it where the board says.
void stopDropIn(Box* box) {
    box->stopActionByTag(QiPan::kDropActionTag);
}

}  // namespace

void GameLayer::addToSelectedSeqArr(Box* box) {
    if (!firstSel) {
        firstSel = box;
        return;
    }
    if (secondSel) return;
    secondSel = box;
    exchangeBox(firstSel, box);
    leftStep -= 1;
    updateLabels();
    if (leftStep == 3) {
        showNormalTip2(g_resdir + "only_three_tip.png", false)->setTag(kMovesWarningTag);
    }
}

void GameLayer::removeFromSelectedSeqArr(Box* box) {
    if (box == firstSel) {
        firstSel = nullptr;
    } else if (box == secondSel) {
        secondSel = nullptr;
    }
}

void GameLayer::exchangeBox(Box* a, Box* b) {
    bBusy = true;
    stopDropIn(a);
    stopDropIn(b);
    const engine::Vec2 pa = qipan.getPosByIndex(a->col, a->row);
    const engine::Vec2 pb = qipan.getPosByIndex(b->col, b->row);
    a->savedZOrder = a->localZOrder();
    b->savedZOrder = b->localZOrder();
    if (engine::Node* menu = a->parent()) {
        menu->reorderChild(a, 1000);
        menu->reorderChild(b, 999);
    }
    a->runAction(engine::Sequence::create(
        {engine::MoveTo::create(0.5f, pb), engine::Delay::create(0.1f),
         engine::CallBack::create([this] { changeDataAfterExchange(); })}));
    b->runAction(engine::MoveTo::create(0.5f, pa));
}

int GameLayer::changeDataAfterExchange() {
    if (!firstSel || !secondSel) {
        bBusy = false;
        return 0;
    }
    Box* a = firstSel;
    Box* b = secondSel;
    const int c = a->col;
    const int r = a->row;
    qipan.putOneZi(b->col, b->row, a);
    qipan.putOneZi(c, r, b);
    if (engine::Node* menu = a->parent()) {
        menu->reorderChild(a, a->savedZOrder);
        menu->reorderChild(b, b->savedZOrder);
    }
    a->setSelectedState(false, false);
    b->setSelectedState(false, false);
    const int result = checkResult();
    firstSel = nullptr;
    secondSel = nullptr;
    bBusy = false;
    return result;
}

int GameLayer::checkResult() {
    const int total = static_cast<int>(allBoxes.size());
    int inPlace = qipan.checkResult(allBoxes);
    // The count is taken in list order while a sweep's nested check brings tiles home, so a
    // tile passed over before the sweep is missed; judge the board as it now stands.
    if (inPlace < total && std::all_of(allBoxes.begin(), allBoxes.end(), [](Box* box) {
            return box->state == BOX_STATE_OK || box->getType() == BOX_TYPE_BIAODIAN;
        })) {
        inPlace = total;
    }
    if (inPlace == total) {
        showFinishDlgDelay();
        return 1;
    }
    if (leftStep != 0) return 0;
    showGameOverDlg();
    return -1;
}

Box* GameLayer::findRightTileFor(int col, int row) const {
    Box* t = qipan.boxAt(col, row);
    if (!t || t->state == BOX_STATE_OK) return nullptr;
    const std::string& want = qipan.answerAt(col, row);
    for (Box* s : allBoxes) {
        if (s->state == BOX_STATE_OK || want != s->zi) continue;
        if (std::find(usedBoxes.begin(), usedBoxes.end(), s) != usedBoxes.end()) continue;
        return s;
    }
    return nullptr;
}

void GameLayer::findOkZi(int col, int row) {
    Box* s = findRightTileFor(col, row);
    if (!s) return;
    Box* t = qipan.boxAt(col, row);
    usedBoxes.push_back(s);
    stopDropIn(t);
    stopDropIn(s);
    const int cs = s->col;
    const int rs = s->row;
    qipan.putOneZi(cs, rs, t);
    t->setPosition(qipan.getPosByIndex(cs, rs));
    qipan.putOneZi(col, row, s);
    s->setPosition(qipan.getPosByIndex(col, row));
}

void GameLayer::findOkZiHavaAni(int col, int row) {
    Box* s = findRightTileFor(col, row);
    if (!s) return;
    usedBoxes.push_back(s);
    firstSel = qipan.boxAt(col, row);
    secondSel = s;
    exchangeBox(firstSel, s);
}

void GameLayer::showYiZi(int y) {
    playSweepEffect(this, "e_h_%d.png", {360, float(y)});
}

void GameLayer::showShuzi(int x, int y) {
    playSweepEffect(this, "e_v_%d.png", {float(x), float(y)});
}

void GameLayer::showShiZi(int x, int y) {
    showYiZi(y);
    showShuzi(x, y);
}

void GameLayer::showFinishDlgDelay() {
    // A sweep that solves the board is seen by its nested check and by the outer one.
    if (getActionByTag(kFinishDelayActionTag)) return;
    auto open = engine::Sequence::create(
        {engine::Delay::create(2.5f), engine::CallBack::create([this] { showFinishDlg(); })});
    open->setTag(kFinishDelayActionTag);
    runAction(open);
}
