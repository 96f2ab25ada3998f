#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace engine {

enum class ProgressType { Bar, Radial };

// Shows part of a sprite's picture in proportion to a percentage. The timer takes the sprite's
// size and anchor; the sprite itself is drawn by the timer and is not a child.
//
// A bar keeps, along each axis, the fraction `rate * p + (1 - rate)` of the picture (p the
// percentage over 100), placed so that the midpoint stays put: midpoint (0, 0) with rate (1, 0)
// grows from the left edge, midpoint (1, 0) from the right, (0.5, 0) from the middle outwards.
// A radial timer shows the sector swept clockwise from twelve o'clock around the midpoint.
class ProgressTimer : public Node {
  public:
    explicit ProgressTimer(Sprite* sprite);
    static Ref<ProgressTimer> create(const Ref<Sprite>& sprite) {
        return make<ProgressTimer>(sprite.get());
    }
    const char* typeName() const override { return "ProgressTimer"; }

    Sprite* sprite() const { return sprite_.get(); }
    void setSprite(Sprite* sprite);
    ProgressType type() const { return type_; }
    void setType(ProgressType type) { type_ = type; }
    // A point of the picture as fractions of its size, each in [0, 1].
    Vec2 midpoint() const { return midpoint_; }
    void setMidpoint(Vec2 midpoint);
    // How much each axis follows the percentage, each in [0, 1].
    Vec2 barChangeRate() const { return changeRate_; }
    void setBarChangeRate(Vec2 rate);
    // 0 to 100; values outside are clamped.
    float percentage() const { return percentage_; }
    void setPercentage(float percentage);

    // For a bar: the part of the picture shown, in the timer's space, and its texture
    // coordinates (v running down the picture).
    Rect barRect() const;
    Rect barUvRect() const;
    // For a radial timer: the outline of the shown sector in the timer's space, centre first
    // then the edge points in clockwise order; empty at 0 %.
    std::vector<Vec2> radialOutline() const;

    void draw(DrawContext& ctx, const Affine& transform) override;
    void describeExtra(JsonWriter& out) const override;

  private:
    Vec2 uvAt(Vec2 local) const;
    void drawBar(DrawContext& ctx, const Affine& transform, Color4 color);
    void drawRadial(DrawContext& ctx, const Affine& transform, Color4 color);

    Ref<Sprite> sprite_;
    ProgressType type_ = ProgressType::Bar;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1, 1};
    float percentage_ = 0;
};

}  // namespace engine
