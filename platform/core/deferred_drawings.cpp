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

constexpr std::size_t kMostHiders = 256;
// Drawings smaller than this are cut only into runs of whole rows: cut round a hider, the
// narrow pieces left cost more than what is saved.
constexpr long long kSmallestCut = 128 * 128;
// The rows of each band the hiders are found by.
constexpr int kBucketRows = 64;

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
    return copyReach(*d.source, d.part, target, d.at, d.clip);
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

bool DeferredDrawings::hidesLikeItsSolid(const SurfaceDrawing& d) {
    return d.kind == SurfaceDrawing::Kind::kBlend ||
           (d.kind == SurfaceDrawing::Kind::kTint && d.blend && d.a == 255);
}

void DeferredDrawings::leaveOutHidden(const SDL_Surface& target) {
    const std::size_t n = drawings_.size();
    left_.assign(n, Left{0, 0});
    pieces_.clear();
    hiders_.clear();
    // The hiders by the bands of rows they lie across, for the small drawings.
    const int buckets = (target.h + kBucketRows - 1) / kBucketRows;
    hiderBuckets_.resize(static_cast<std::size_t>(std::max(buckets, 0)));
    for (auto& bucket : hiderBuckets_) bucket.clear();
    const auto bucketOf = [&](int y) {
        return static_cast<std::size_t>(std::clamp(y / kBucketRows, 0, buckets - 1));
    };
    // From the last drawing back, each cut by the hiders drawn after it.
    for (std::size_t i = n; i-- > 0;) {
        const SurfaceDrawing& d = drawings_[i];
        const SDL_Rect reach = reachOf(d, target);
        left_[i].first = static_cast<std::uint32_t>(pieces_.size());
        if (isEmpty(reach)) continue;
        std::array<SDL_Rect, kMostPieces> work{reach};
        std::size_t count = 1;
        // A small picture is cut only into whole rows, so its rows stay in whole eights; a
        // turned one, drawn a pixel at a time, is cut round a hider like a large one.
        if (areaOf(reach) < kSmallestCut && d.kind != SurfaceDrawing::Kind::kTriangle) {
            count = leftOfSmall(d, reach, work);
        } else {
            for (const Hider& hider : hiders_) {
                if (hider.rows) continue;  // a small one's rows: not worth cutting round
                std::array<SDL_Rect, kMostPieces> next;
                std::size_t kept = 0;
                for (std::size_t k = 0; k < count; ++k) {
                    const SDL_Rect& p = work[k];
                    const SDL_Rect under = intersection(p, hider.rect);
                    if (isEmpty(under)) {
                        next[kept++] = p;
                        continue;
                    }
                    if (under == p) continue;  // wholly hidden
                    // What is left round the hidden rectangle: the rows above and below it,
                    // then the columns beside it on its rows.
                    std::array<SDL_Rect, 4> round{
                        SDL_Rect{p.x, p.y, p.w, under.y - p.y},
                        SDL_Rect{p.x, under.y + under.h, p.w, p.y + p.h - under.y - under.h},
                        SDL_Rect{p.x, under.y, under.x - p.x, under.h},
                        SDL_Rect{under.x + under.w, under.y, p.x + p.w - under.x - under.w,
                                 under.h}};
                    std::size_t parts = 0;
                    for (const SDL_Rect& r : round) parts += isEmpty(r) ? 0 : 1;
                    if (areaOf(under) * 2 < areaOf(p) ||
                        kept + parts + (count - k - 1) > kMostPieces) {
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
        }
        pieces_.insert(pieces_.end(), work.begin(),
                       work.begin() + static_cast<std::ptrdiff_t>(count));
        left_[i].count = static_cast<std::uint32_t>(count);
        // What this one hides of those before it: its solid rows, or a rectangle.
        Hider hider{hidingOf(d, reach), nullptr, 0, 0};
        if (d.solidRows && hidesLikeItsSolid(d)) hider = {reach, d.solidRows, d.at.x, d.at.y};
        const bool large =
            hider.rows ? areaOf(d.part) >= kSmallestHider : areaOf(hider.rect) >= kSmallestHider;
        if (large && !isEmpty(hider.rect) && hiders_.size() < kMostHiders) {
            const auto index = static_cast<std::uint16_t>(hiders_.size());
            hiders_.push_back(hider);
            for (std::size_t b = bucketOf(hider.rect.y);
                 b <= bucketOf(hider.rect.y + hider.rect.h - 1); ++b)
                hiderBuckets_[b].push_back(index);
        }
    }
}

std::size_t DeferredDrawings::leftOfSmall(const SurfaceDrawing& d, const SDL_Rect& reach,
                                          std::array<SDL_Rect, kMostPieces>& work) {
    // What it draws at all: a blend leaves the target as it is under its clear pixels.
    const bool blends = d.kind == SurfaceDrawing::Kind::kBlend ||
                        (d.kind == SurfaceDrawing::Kind::kTint && d.blend);
    const SDL_Rect seen =
        blends && d.trimmed
            ? intersection(reach, {d.at.x + d.drawn.x, d.at.y + d.drawn.y, d.drawn.w, d.drawn.h})
            : reach;
    if (isEmpty(seen)) return 0;
    // The later hiders over it.
    near_.clear();
    const int buckets = static_cast<int>(hiderBuckets_.size());
    const int first = std::clamp(seen.y / kBucketRows, 0, buckets - 1);
    const int last = std::clamp((seen.y + seen.h - 1) / kBucketRows, 0, buckets - 1);
    for (int b = first; b <= last; ++b)
        for (std::uint16_t h : hiderBuckets_[static_cast<std::size_t>(b)]) {
            const SDL_Rect under = intersection(seen, hiders_[h].rect);
            if (isEmpty(under)) continue;
            if (!hiders_[h].rows && under == seen) return 0;  // under an opaque rectangle
            near_.push_back(h);
        }
    if (near_.empty()) {
        work[0] = reach;
        return 1;
    }
    // Row by row, whether a hider's solid span on that row covers it; the rows left are drawn
    // whole in runs of rows, so their eights stay whole.
    const auto hiddenRow = [&](int y) {
        for (std::uint16_t index : near_) {
            const Hider& h = hiders_[index];
            if (y < h.rect.y || y >= h.rect.y + h.rect.h) continue;
            int x0 = h.rect.x, x1 = h.rect.x + h.rect.w;
            if (h.rows) {
                const RowSpan& span = h.rows[y - h.y];
                x0 = std::max(x0, h.x + span.x0);
                x1 = std::min(x1, h.x + span.x1);
            }
            if (x0 <= seen.x && seen.x + seen.w <= x1) return true;
        }
        return false;
    };
    std::size_t count = 0;
    int runStart = -1, firstShown = -1, lastShown = -1;
    bool tooMany = false;
    for (int y = seen.y; y <= seen.y + seen.h; ++y) {
        const bool shown = y < seen.y + seen.h && !hiddenRow(y);
        if (shown) {
            if (runStart < 0) runStart = y;
            if (firstShown < 0) firstShown = y;
            lastShown = y;
            continue;
        }
        if (runStart < 0) continue;
        if (count < kMostPieces) {
            work[count++] = {reach.x, runStart, reach.w, y - runStart};
        } else {
            tooMany = true;
        }
        runStart = -1;
    }
    if (tooMany) {
        work[0] = {reach.x, firstShown, reach.w, lastShown - firstShown + 1};
        return 1;
    }
    return count;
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
