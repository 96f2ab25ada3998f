#include "platform/core/deferred_drawings.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace platform {

namespace {

bool isEmpty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

long long areaOf(const SDL_Rect& r) {
    return isEmpty(r) ? 0 : static_cast<long long>(r.w) * r.h;
}

bool operator==(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// A drawing is split round a hider into at most this many pieces; past it, it is drawn whole
// there, since each piece costs a drawing's set-up again.
constexpr std::size_t kMostPieces = 8;
// Hiders smaller than this leave too little out to pay for looking: an 8 x 8 board's tiles, a
// button.
constexpr long long kSmallestHider = 128 * 128;
constexpr std::size_t kMostHiders = 32;

}  // namespace

SDL_Rect DeferredDrawings::reachOf(const SurfaceDrawing& d, const SDL_Surface& target) const {
    const SDL_Rect onTarget{0, 0, target.w, target.h};
    switch (d.kind) {
        case SurfaceDrawing::Kind::kFill:
        case SurfaceDrawing::Kind::kBlendFill:
            return intersection(intersection(d.at, d.clip), onTarget);
        case SurfaceDrawing::Kind::kTriangle: {
            // The pixels whose centres the corners enclose, with a pixel to spare all round.
            int minX = d.corners[0].x, maxX = minX, minY = d.corners[0].y, maxY = minY;
            for (const TriangleCorner& c : d.corners) {
                minX = std::min(minX, c.x);
                maxX = std::max(maxX, c.x);
                minY = std::min(minY, c.y);
                maxY = std::max(maxY, c.y);
            }
            const SDL_Rect box{(minX >> 1) - 1, (minY >> 1) - 1, (maxX >> 1) - (minX >> 1) + 3,
                               (maxY >> 1) - (minY >> 1) + 3};
            return intersection(intersection(box, d.clip), onTarget);
        }
        default:
            break;
    }
    // A part as the copies cut it: to the picture first, moving the place with it, then to
    // the clip within the target.
    int sx = d.part.x, sy = d.part.y, w = d.part.w, h = d.part.h, dx = d.at.x, dy = d.at.y;
    if (sx < 0) {
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    w = std::min(w, d.source->w - sx);
    h = std::min(h, d.source->h - sy);
    return intersection(intersection({dx, dy, w, h}, d.clip), onTarget);
}

SDL_Rect DeferredDrawings::hidingOf(const SurfaceDrawing& d, const SDL_Rect& reach) const {
    switch (d.kind) {
        case SurfaceDrawing::Kind::kCopy:
        case SurfaceDrawing::Kind::kFill:
            return reach;
        case SurfaceDrawing::Kind::kTint:
            if (!d.blend) return reach;
            // A solid pixel tinted at full opacity is solid still.
            if (d.a != 255) return {0, 0, 0, 0};
            [[fallthrough]];
        case SurfaceDrawing::Kind::kBlend:
            if (isEmpty(d.solid)) return {0, 0, 0, 0};
            return intersection({d.at.x + d.solid.x, d.at.y + d.solid.y, d.solid.w, d.solid.h},
                                reach);
        default:
            return {0, 0, 0, 0};
    }
}

void DeferredDrawings::leaveOutHidden(const SDL_Surface& target) {
    const std::size_t n = drawings_.size();
    left_.assign(n, Left{0, 0});
    pieces_.clear();
    hiders_.clear();
    // From the last drawing back, each cut by the hiders drawn after it.
    for (std::size_t i = n; i-- > 0;) {
        const SurfaceDrawing& d = drawings_[i];
        const SDL_Rect reach = reachOf(d, target);
        left_[i].first = static_cast<std::uint32_t>(pieces_.size());
        if (isEmpty(reach)) continue;
        std::array<SDL_Rect, kMostPieces> work{reach};
        std::size_t count = 1;
        for (const SDL_Rect& hider : hiders_) {
            std::array<SDL_Rect, kMostPieces> next;
            std::size_t kept = 0;
            for (std::size_t k = 0; k < count; ++k) {
                const SDL_Rect& p = work[k];
                const SDL_Rect under = intersection(p, hider);
                if (isEmpty(under)) {
                    next[kept++] = p;
                    continue;
                }
                if (under == p) continue;  // wholly hidden
                // What is left round the hidden rectangle: the rows above and below it, then
                // the columns beside it on its rows.
                std::array<SDL_Rect, 4> round{
                    SDL_Rect{p.x, p.y, p.w, under.y - p.y},
                    SDL_Rect{p.x, under.y + under.h, p.w, p.y + p.h - under.y - under.h},
                    SDL_Rect{p.x, under.y, under.x - p.x, under.h},
                    SDL_Rect{under.x + under.w, under.y, p.x + p.w - under.x - under.w, under.h}};
                std::size_t parts = 0;
                for (const SDL_Rect& r : round) parts += isEmpty(r) ? 0 : 1;
                const bool worthIt = areaOf(under) * 2 >= areaOf(p);
                if (!worthIt || kept + parts + (count - k - 1) > kMostPieces) {
                    next[kept++] = p;
                    continue;
                }
                for (const SDL_Rect& r : round)
                    if (!isEmpty(r)) next[kept++] = r;
            }
            work = next;
            count = kept;
            if (count == 0) break;
        }
        pieces_.insert(pieces_.end(), work.begin(),
                       work.begin() + static_cast<std::ptrdiff_t>(count));
        left_[i].count = static_cast<std::uint32_t>(count);
        const SDL_Rect hiding = hidingOf(d, reach);
        if (areaOf(hiding) >= kSmallestHider && hiders_.size() < kMostHiders)
            hiders_.push_back(hiding);
    }
}

void DeferredDrawings::draw(const SurfaceDrawing& d, SDL_Surface& target,
                            const SDL_Rect& clip) const {
    switch (d.kind) {
        case SurfaceDrawing::Kind::kCopy:
            copySurfacePart(*d.source, d.part, target, d.at, clip);
            break;
        case SurfaceDrawing::Kind::kBlend:
            blendSurfacePart(*d.source, d.part, target, d.at, clip, d.runs);
            break;
        case SurfaceDrawing::Kind::kTint:
            tintSurfacePart(*d.source, d.part, target, d.at, clip, d.r, d.g, d.b, d.a, d.blend);
            break;
        case SurfaceDrawing::Kind::kFill:
            fillSurfaceRect(target, d.at, clip, d.pixel);
            break;
        case SurfaceDrawing::Kind::kBlendFill:
            blendFillSurfaceRect(target, d.at, clip, d.r, d.g, d.b, d.a);
            break;
        case SurfaceDrawing::Kind::kTriangle:
            drawTriangleStraight(*d.source, d.corners[0], d.corners[1], d.corners[2], target, clip,
                                 d.r, d.g, d.b, d.a, d.blend);
            break;
    }
}

void DeferredDrawings::drawInto(SDL_Surface& target) {
    if (drawings_.empty()) return;
    leaveOutHidden(target);
    const int band = bandRows_ > 0 ? bandRows_ : target.h;
    for (int top = 0; top < target.h; top += band) {
        const SDL_Rect rows{0, top, target.w, band};
        for (std::size_t i = 0; i < drawings_.size(); ++i) {
            const Left& left = left_[i];
            for (std::uint32_t k = left.first; k < left.first + left.count; ++k) {
                const SDL_Rect clip = intersection(pieces_[k], rows);
                if (!isEmpty(clip)) draw(drawings_[i], target, clip);
            }
        }
    }
    drawings_.clear();
}

}  // namespace platform
