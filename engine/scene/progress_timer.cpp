/*
 * Shows part of a sprite's picture according to a percentage, either as a bar or as a clockwise
 * sweep. The content size is taken from the sprite, and the shape is worked out inside that box
 * from the percentage, the midpoint and, for a bar, the change rate. uvAt then maps the shape's
 * points to the same places in the picture, so it is uncovered rather than stretched. The sprite
 * supplies texture, colour and opacity, while placement comes from the timer's own transform.
 */
#include "engine/scene/progress_timer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/json.h"
#include "engine/media/render_backend.h"
#include "engine/scene/draw_context.h"

namespace engine {
namespace {

Vec2 clampedUnit(Vec2 v) {
    return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)};
}

// Clockwise from straight up, in [0, 2 pi).
float angleFromUp(Vec2 from, Vec2 to) {
    // The arguments are swapped from the usual atan2(y, x), which puts zero at straight up. Right
    // is pi/2; left comes out as -pi/2 and becomes 3 pi/2.
    float a = std::atan2(to.x - from.x, to.y - from.y);
    return a < 0 ? a + 2 * std::numbers::pi_v<float> : a;
}

// Where a ray from a point inside the rectangle leaves it.
Vec2 exitPoint(Vec2 from, float angle, Size size) {
    Vec2 dir{std::sin(angle), std::cos(angle)};
    // Quarter turns land exactly on an axis instead of a hair beside it.
    if (std::abs(dir.x) < 1e-6f) dir.x = 0;
    // From a start on the bottom edge, a leftover of about -4e-8 at a quarter turn would give t =
    // 0 and end the ray where it began.
    if (std::abs(dir.y) < 1e-6f) dir.y = 0;
    // The nearest edge wins: from the middle of a 100 by 50 box at pi/4, the top is reached at t =
    // 35.4 and the right side at 70.7, so the ray leaves at (75, 50).
    float t = std::numeric_limits<float>::max();
    if (dir.x > 0) t = std::min(t, (size.width - from.x) / dir.x);
    if (dir.x < 0) t = std::min(t, -from.x / dir.x);
    if (dir.y > 0) t = std::min(t, (size.height - from.y) / dir.y);
    if (dir.y < 0) t = std::min(t, -from.y / dir.y);
    Vec2 p = from + dir * t;
    return {std::clamp(p.x, 0.0f, size.width), std::clamp(p.y, 0.0f, size.height)};
}

}  // namespace

ProgressTimer::ProgressTimer(Sprite* sprite) {
    anchor_ = {0.5f, 0.5f};
    setSprite(sprite);
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite_ ? sprite_->contentSize() : Size());
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
    midpoint_ = clampedUnit(midpoint);
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
    changeRate_ = clampedUnit(rate);
}

void ProgressTimer::setPercentage(float percentage) {
    // Infinity counts as 0 too, not as 100.
    percentage_ = std::isfinite(percentage) ? std::clamp(percentage, 0.0f, 100.0f) : 0.0f;
}

Rect ProgressTimer::barRect() const {
    float p = percentage_ / 100.0f;
    // Along each axis: the shown fraction, then where it starts so the midpoint stays put.
    float fx = changeRate_.x * p + (1 - changeRate_.x);
    // A rate of 0 keeps an axis full. At 25% with rate (1, 0), a box 100 wide shows 25: from 0
    // with midpoint x 0, from 37.5 with midpoint x 0.5.
    float fy = changeRate_.y * p + (1 - changeRate_.y);
    float sx = midpoint_.x * (1 - fx);
    float sy = midpoint_.y * (1 - fy);
    Size s = contentSize_;
    return {sx * s.width, sy * s.height, fx * s.width, fy * s.height};
}

Vec2 ProgressTimer::uvAt(Vec2 local) const {
    Rect uv = sprite_ ? sprite_->uvRect() : Rect(0, 0, 1, 1);
    float fx = contentSize_.width > 0 ? local.x / contentSize_.width : 0;
    float fy = contentSize_.height > 0 ? local.y / contentSize_.height : 0;
    // Local y runs up and v runs down, so local y 0 maps to the largest v.
    return {uv.minX() + fx * uv.size.width, uv.maxY() - fy * uv.size.height};
}

Rect ProgressTimer::barUvRect() const {
    Rect bar = barRect();
    Vec2 lowerLeft = uvAt(bar.origin);
    Vec2 upperRight = uvAt({bar.maxX(), bar.maxY()});
    // The upper right corner has the smaller v, so it supplies the origin's y and the height stays
    // positive.
    return {lowerLeft.x, upperRight.y, upperRight.x - lowerLeft.x, lowerLeft.y - upperRight.y};
}

// Gives the centre, the point straight above it, the corners passed, then the end of the sweep. A
// 100 by 100 box at 25% gives (50, 50), (50, 100), (100, 100), (100, 50).
std::vector<Vec2> ProgressTimer::radialOutline() const {
    std::vector<Vec2> outline;
    if (percentage_ <= 0) return outline;
    Size s = contentSize_;
    Vec2 centre{midpoint_.x * s.width, midpoint_.y * s.height};
    float sweep = percentage_ / 100.0f * 2 * std::numbers::pi_v<float>;
    outline.push_back(centre);
    outline.push_back(exitPoint(centre, 0, s));
    Vec2 corners[4] = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
    std::sort(std::begin(corners), std::end(corners),
              [&](Vec2 a, Vec2 b) { return angleFromUp(centre, a) < angleFromUp(centre, b); });
    for (Vec2 corner : corners) {
        // Angle 0 is left out because such a corner is the centre itself or lies straight above
        // it, where the first edge point already is.
        float a = angleFromUp(centre, corner);
        if (a > 0 && a < sweep) outline.push_back(corner);
    }
    outline.push_back(exitPoint(centre, sweep, s));
    return outline;
}

void ProgressTimer::draw(DrawContext& ctx, const Affine& transform) {
    if (!sprite_ || !sprite_->texture() || percentage_ <= 0) return;
    Color3 tint = displayedColor();
    Color3 own = sprite_->color();
    Color4 color{static_cast<std::uint8_t>(tint.r * own.r / 255),
                 static_cast<std::uint8_t>(tint.g * own.g / 255),
                 static_cast<std::uint8_t>(tint.b * own.b / 255),
                 static_cast<std::uint8_t>(displayedOpacity() * sprite_->opacity() / 255)};
    if (type_ == ProgressType::Bar)
        drawBar(ctx, transform, color);
    else
        drawRadial(ctx, transform, color);
}

void ProgressTimer::drawBar(DrawContext& ctx, const Affine& transform, Color4 color) {
    Rect bar = barRect();
    if (bar.size.width <= 0 || bar.size.height <= 0) return;
    ctx.texturedQuad(sprite_->texture(), bar, barUvRect(), transform, color);
}

void ProgressTimer::drawRadial(DrawContext& ctx, const Affine& transform, Color4 color) {
    RenderBackend* backend = ctx.backend();
    std::vector<Vec2> outline = radialOutline();
    if (!backend || outline.size() < 3 || color.a == 0) return;
    std::vector<Vertex> vertices;
    vertices.reserve(outline.size());
    for (Vec2 p : outline) vertices.push_back({transform.apply(p), uvAt(p), color});
    // A fan around the centre.
    std::vector<int> indices;
    // Four outline points make the triangles 0, 1, 2 and 0, 2, 3. This relies on the centre coming
    // first and the corners being in angular order.
    for (int k = 1; k + 1 < static_cast<int>(outline.size()); ++k) {
        indices.push_back(0);
        indices.push_back(k);
        indices.push_back(k + 1);
    }
    backend->drawTriangles(sprite_->texture(), vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
}

void ProgressTimer::describeExtra(JsonWriter& out) const {
    Node::describeExtra(out);
    out.field("percent", percentage_);
    if (sprite_) {
        out.field("image", sprite_->imageName());
        out.field("frame", sprite_->isFrame());
    }
}

}  // namespace engine
