/*
 * Finds which registered tile a touch landed on. sendTouchMessage walks the registry, passes over
 * tiles that are not running, hidden or not under the point, and reduces the rest in pairs through
 * getPriorityTouch. The winner, or null when nothing was hit, goes to the owner's
 * touchEventAction. The registry holds a reference to each tile, so one taken off the scene stays
 * listed and is merely skipped.
 */
#include "game/screens/level_view_touch.h"

#include <algorithm>

#include "engine/input/touch.h"
#include "engine/scene/sprite.h"

using engine::Node;
using engine::Vec2;

void LsTouch::setDisplay(engine::Sprite* display) {
    removeChildByTag(kDisplayTag, true);
    if (display) addChild(display, 0, kDisplayTag);
}

engine::Sprite* LsTouch::getDisplay() const {
    return dynamic_cast<engine::Sprite*>(getChildByTag(kDisplayTag));
}

bool LsTouch::containsTouchLocation(Vec2 worldPoint) const {
    engine::Sprite* display = getDisplay();
    if (!display) return false;
    engine::Size size = display->contentSize();
    // The texture's size wins over the content size, which serves only when the sprite has no
    // texture.
    if (const engine::Texture* texture = display->texture()) {
        size = {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    }
    Vec2 p = display->convertToNodeSpaceAR(worldPoint);
    engine::Rect box(-size.width / 2, -size.height / 2, size.width, size.height);
    return box.contains(p);
}

void LsTouchEvent::addLsTouch(LsTouch* touch, int id) {
    if (!touch) return;
    touch->eventId = id;
    touches_.emplace_back(touch);
}

void LsTouchEvent::sendTouchMessage(engine::Touch& touch, int type) {
    Vec2 at = touch.location();
    LsTouch* choice = nullptr;
    for (const auto& candidate : touches_) {
        if (!candidate->isRunning() || !candidate->isVisible()) continue;
        if (!candidate->containsTouchLocation(at)) continue;
        choice = choice ? getPriorityTouch(choice, candidate.get()) : candidate.get();
    }
    touchEventAction(choice, type);
}

LsTouch* LsTouchEvent::getPriorityTouch(LsTouch* a, LsTouch* b) const {
    // The chain from a up to the root, so that b's climb can stop at the first shared node.
    std::vector<const Node*> chainA;
    for (const Node* n = a; n; n = n->parent()) chainA.push_back(n);

    const Node* belowB = nullptr;
    const Node* common = nullptr;
    for (const Node* n = b; n; n = n->parent()) {
        if (std::find(chainA.begin(), chainA.end(), n) != chainA.end()) {
            common = n;
            break;
        }
        // Ends as the common node's child on b's side, and stays null when b itself is on a's
        // chain.
        belowB = n;
    }
    if (!common || !belowB) return a;
    auto at = std::find(chainA.begin(), chainA.end(), common);
    // The common node is a itself, so b lies below a in the tree and a is chosen.
    if (at == chainA.begin()) return a;
    const Node* belowA = *(at - 1);

    if (belowA->localZOrder() != belowB->localZOrder())
        return belowA->localZOrder() > belowB->localZOrder() ? a : b;

    // Same z-order: the one later among the common parent's children is drawn in front.
    const auto& kids = common->children();
    auto indexOf = [&](const Node* n) {
        auto it = std::find_if(kids.begin(), kids.end(),
                               [n](const engine::Ref<Node>& k) { return k.get() == n; });
        return it - kids.begin();
    };
    // The climb stopped at the first shared node, so these two differ and their indexes cannot
    // tie.
    return indexOf(belowA) > indexOf(belowB) ? a : b;
}
