/*
 * Provides a node that starts at the visible size and passes touch and key events to overridable
 * hooks, and a variant filled with one colour. Switching input on builds a listener whose
 * callbacks call back into the layer, and registers it with the director's event dispatcher. The
 * layer keeps a reference to each listener so that it can remove it when the setting changes or
 * the layer is destroyed.
 */
#include "engine/scene/layer.h"

#include "engine/director/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/draw_context.h"

namespace engine {

Layer::Layer() {
    contentSize_ = Director::get().visibleSize();
}

Layer::~Layer() {
    // The callbacks hold a plain pointer to this layer, so the listeners must be unregistered
    // before it is gone.
    removeTouchListener();
    if (keyListener_) Director::get().events().removeKeyListener(keyListener_.get());
}

void Layer::removeTouchListener() {
    if (touchListener_) Director::get().events().removeTouchListener(touchListener_.get());
    touchListener_ = nullptr;
}

namespace {
Ref<TouchListener> hooksFor(Layer* layer, bool swallow) {
    auto l = TouchListener::create();
    l->swallowTouches = swallow;
    l->onBegan = [layer](Touch& t) { return layer->onTouchBegan(t); };
    l->onMoved = [layer](Touch& t) { layer->onTouchMoved(t); };
    l->onEnded = [layer](Touch& t) { layer->onTouchEnded(t); };
    l->onCancelled = [layer](Touch& t) { layer->onTouchCancelled(t); };
    return l;
}
}  // namespace

void Layer::setTouchEnabled(bool enabled, bool swallow) {
    // Removing the old listener first leaves at most one, also when changing between node-bound
    // and fixed-priority listening.
    removeTouchListener();
    if (!enabled) return;
    touchListener_ = hooksFor(this, swallow);
    Director::get().events().addTouchListener(touchListener_, this);
}

void Layer::setTouchPriority(int priority, bool swallow) {
    removeTouchListener();
    touchListener_ = hooksFor(this, swallow);
    // A fixed-priority listener is not bound to the node, so it checks the node itself.
    auto began = touchListener_->onBegan;
    // Calls the copy taken above; reading `onBegan` from the listener here would make the wrapper
    // call itself.
    touchListener_->onBegan = [this, began](Touch& t) {
        if (!isRunning()) return false;
        // One hidden ancestor is enough to refuse the touch, even if this layer is itself visible.
        for (const Node* n = this; n; n = n->parent())
            if (!n->isVisible()) return false;
        return began(t);
    };
    Director::get().events().addTouchListenerWithPriority(touchListener_, priority);
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keyListener_) Director::get().events().removeKeyListener(keyListener_.get());
    keyListener_ = nullptr;
    if (!enabled) return;
    keyListener_ = KeyListener::create();
    keyListener_->onKeyPressed = [this](int code) { onKeyPressed(code); };
    keyListener_->onKeyReleased = [this](int code) { onKeyReleased(code); };
    Director::get().events().addKeyListener(keyListener_, this);
}

// Claims no touch unless a subclass overrides it.
bool Layer::onTouchBegan(Touch&) {
    return false;
}
void Layer::onTouchMoved(Touch&) {}
void Layer::onTouchEnded(Touch&) {}
void Layer::onTouchCancelled(Touch&) {}
void Layer::onKeyReleased(int) {}
void Layer::onKeyPressed(int) {}

void Layer::cleanup() {
    // Fixed-priority listeners are not found by node, so drop them here.
    removeTouchListener();
    Node::cleanup();
}

ColorLayer::ColorLayer(Color4 color) {
    setColor({color.r, color.g, color.b});
    // Alpha is kept as the node's opacity, apart from the colour.
    setOpacity(color.a);
}

ColorLayer::ColorLayer(Color4 color, Size size) : ColorLayer(color) {
    // Replaces the visible size that the Layer constructor has already set.
    contentSize_ = size;
}

// Gives the layer's own colour and opacity, whereas drawing uses the displayed ones.
Color4 ColorLayer::fillColor() const {
    Color3 c = color();
    return {c.r, c.g, c.b, opacity()};
}

void ColorLayer::setFillColor(Color4 color) {
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
}

void ColorLayer::draw(DrawContext& ctx, const Affine& transform) {
    Color3 c = displayedColor();
    ctx.fillRect(Rect(0, 0, contentSize_.width, contentSize_.height), transform,
                 {c.r, c.g, c.b, displayedOpacity()});
}

}  // namespace engine
