#pragma once

#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/scene/node.h"

namespace engine {

class TouchListener;
class KeyListener;

// A full-screen node that can take touches one at a time and keys. Subclasses override the
// touch and key hooks; turning them on registers a listener bound to the layer.
class Layer : public Node {
  public:
    Layer();
    ~Layer() override;
    static Ref<Layer> create() { return make<Layer>(); }
    const char* typeName() const override { return "Layer"; }

    // One-by-one touches routed to the hooks below. `swallow` keeps claimed touches from
    // everything behind the layer.
    void setTouchEnabled(bool enabled, bool swallow = false);
    bool isTouchEnabled() const { return touchListener_ != nullptr; }
    // Fixed-priority touches (negative: before every node-bound listener).
    void setTouchPriority(int priority, bool swallow = true);
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keyListener_ != nullptr; }

    virtual bool onTouchBegan(Touch& touch);
    virtual void onTouchMoved(Touch& touch);
    virtual void onTouchEnded(Touch& touch);
    virtual void onTouchCancelled(Touch& touch);
    virtual void onKeyReleased(int code);
    virtual void onKeyPressed(int code);

    void cleanup() override;

  private:
    void removeTouchListener();
    Ref<TouchListener> touchListener_;
    Ref<KeyListener> keyListener_;
};

// A layer filled with one colour; full-screen unless given a size.
class ColorLayer : public Layer {
  public:
    explicit ColorLayer(Color4 color = {0, 0, 0, 0});
    ColorLayer(Color4 color, Size size);
    static Ref<ColorLayer> create(Color4 color) { return make<ColorLayer>(color); }
    static Ref<ColorLayer> create(Color4 color, Size size) { return make<ColorLayer>(color, size); }
    const char* typeName() const override { return "ColorLayer"; }

    Color4 fillColor() const;
    // Sets colour and opacity together.
    void setFillColor(Color4 color);
    void draw(DrawContext& ctx, const Affine& transform) override;
    bool cascadesColorAndOpacity() const override { return false; }
};

}  // namespace engine
