#include "engine/media/memory_budget.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/media/font_cache.h"
#include "engine/media/sprite_frame.h"
#include "engine/media/texture_cache.h"

namespace engine {

MemoryBudget::MemoryBudget() {
    caches_ = {&spriteFrameCache(), &textureCache(), &fontCache()};
#if defined(__GLIBC__)
    // Pictures of 256 kB or more each get a mapping of their own, returned to the system
    // when they are freed. glibc would otherwise raise this threshold after the first such
    // picture is freed and serve the next ones from the heap, where freed pages stay resident.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
}

void MemoryBudget::add(BudgetedCache* cache) {
    if (cache && std::find(caches_.begin(), caches_.end(), cache) == caches_.end())
        caches_.push_back(cache);
}

void MemoryBudget::remove(BudgetedCache* cache) {
    std::erase(caches_, cache);
}

std::size_t MemoryBudget::heldBytes() const {
    std::size_t total = 0;
    for (const BudgetedCache* cache : caches_) total += cache->heldBytes();
    return total;
}

namespace {
void giveBackFreedPages() {
#if defined(__GLIBC__)
    // Decoded pictures are large blocks in the middle of the heap: without this their pages
    // stay resident after they are freed.
    malloc_trim(0);
#endif
}
}  // namespace

std::size_t MemoryBudget::releasePastLimit(std::size_t coming, bool idleOnly) {
    const std::size_t held = heldBytes() + coming;
    std::size_t owed = held > limit_ ? held - limit_ : 0, released = 0;
    for (BudgetedCache* cache : caches_) {
        if (owed == 0) break;
        const std::size_t freed =
            std::min(owed, idleOnly ? cache->releaseIdle(owed) : cache->release(owed));
        owed -= freed;
        released += freed;
    }
    return released;
}

std::size_t MemoryBudget::trim() {
    const std::size_t released = releasePastLimit(0, false);
    for (BudgetedCache* cache : caches_) cache->releaseIdleCopies();
    giveBackFreedPages();
    return released;
}

std::size_t MemoryBudget::trimIfOver() {
    if (heldBytes() <= limit_) return 0;
    const std::size_t released = releasePastLimit(0, true);
    if (released > 0) giveBackFreedPages();
    return released;
}

void MemoryBudget::makeRoomFor(std::size_t bytes) {
    if (heldBytes() + bytes <= limit_) return;
    // Large pictures live in mappings of their own (see the constructor): what goes is given
    // back at once, without a pass over the heap.
    releasePastLimit(bytes, true);
}

MemoryBudget& memoryBudget() {
    // Never destroyed, like the caches it reaches.
    static MemoryBudget* budget = new MemoryBudget();
    return *budget;
}

}  // namespace engine
