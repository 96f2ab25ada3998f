#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// A cache of pictures, or of what is made from them, that can give memory back. What a cache
// lets go of is only what nobody else holds (nothing shown, nothing a node keeps): it is made
// again from its file the next time it is asked for.
class BudgetedCache {
  public:
    virtual ~BudgetedCache() = default;
    // Bytes of pixels the cache holds now, shown or not.
    virtual std::size_t heldBytes() const = 0;
    // Lets go of at least `bytes` of what nobody else holds, least recently used first, where
    // there is as much; returns the bytes let go of. A cache that only pins pictures another
    // cache holds (a sheet's frames) unpins them and returns 0.
    virtual std::size_t release(std::size_t bytes) = 0;
    // As release(), but only what has not been used since the last call either: asked while a
    // screen is up, it keeps what that screen still draws from.
    virtual std::size_t releaseIdle(std::size_t bytes) { return release(bytes); }
    // Has the render backend free its copies of what the cache keeps and nobody shows: they
    // cost as much again as the pictures themselves. Called at every trim, within the limit too.
    virtual void releaseIdleCopies() {}
};

// One budget over every cache of pictures: when what they hold together passes the limit,
// they let go of what is not shown, least recently used first. The engine trims when a screen
// has been replaced, so the pictures of screens no longer shown go, while a return to a recent
// screen within the budget finds its pictures still decoded.
class MemoryBudget {
  public:
    // Below what the heaviest screens show at once (a sheet's frames, a full-screen background
    // and a dialog over them come to some 30 MB), so that on those screens nothing else is
    // kept, and between them what screens no longer shown keep past this goes, the oldest
    // first.
    static constexpr std::size_t kDefaultLimit = std::size_t{24} << 20;
    // Blocks at least this large are mapped one by one (glibc).
    static constexpr int kOwnMappingBytes = 256 << 10;

    // The sheets' frames, the pictures and the glyph atlases, in that order.
    MemoryBudget();

    // Caches added later (copies a renderer prepares) fall under the same limit; a cache
    // removes itself before it goes.
    void add(BudgetedCache* cache);
    void remove(BudgetedCache* cache);

    std::size_t limit() const { return limit_; }
    void setLimit(std::size_t bytes) { limit_ = bytes; }
    std::size_t heldBytes() const;

    // Asks the caches to let go of what they hold past the limit, and the render backend of
    // its copies of what they keep unshown; returns the bytes let go of. What is shown is kept
    // even when it alone passes the limit.
    std::size_t trim();
    // Only past the limit, and without the render backend's copies: cheap enough to ask often
    // (what is held is summed, nothing is looked through while within the limit).
    std::size_t trimIfOver();
    // Before a picture of `bytes` joins a cache: what nobody shows goes first as far as needed
    // to keep the limit with it, so a screen being built never holds the last screens'
    // pictures beside its own.
    void makeRoomFor(std::size_t bytes);

  private:
    std::size_t releasePastLimit(std::size_t coming, bool idleOnly);

    std::vector<BudgetedCache*> caches_;
    std::size_t limit_ = kDefaultLimit;
};

MemoryBudget& memoryBudget();

}  // namespace engine
