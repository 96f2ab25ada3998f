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

std::size_t MemoryBudget::trim() {
    const std::size_t held = heldBytes();
    std::size_t owed = held > limit_ ? held - limit_ : 0, released = 0;
    for (BudgetedCache* cache : caches_) {
        if (owed == 0) break;
        const std::size_t freed = std::min(owed, cache->release(owed));
        owed -= freed;
        released += freed;
    }
    for (BudgetedCache* cache : caches_) cache->releaseIdleCopies();
#if defined(__GLIBC__)
    // Decoded pictures are large blocks in the middle of the heap: without this their pages
    // stay resident after they are freed.
    malloc_trim(0);
#endif
    return released;
}

MemoryBudget& memoryBudget() {
    // Never destroyed, like the caches it reaches.
    static MemoryBudget* budget = new MemoryBudget();
    return *budget;
}

}  // namespace engine
