/*
 * Loads one picture at construction and holds a reference to it; the capacity is stored but not
 * enforced.
 */
#include "engine/scene/sprite_batch.h"

#include "engine/core/json.h"
#include "engine/media/texture_cache.h"

namespace engine {

SpriteBatch::SpriteBatch(std::string fileName, std::size_t capacity)
    : imageName_(std::move(fileName)), capacity_(capacity) {
    // Uses imageName_ because fileName has already been moved from.
    texture_ = textureCache().get(imageName_);
}

Ref<SpriteBatch> SpriteBatch::create(std::string_view fileName, std::size_t capacity) {
    return make<SpriteBatch>(std::string(fileName), capacity);
}

void SpriteBatch::describeExtra(JsonWriter& out) const {
    // Writes the same keys as a sprite's description.
    out.field("image", imageName_);
    out.field("frame", false);
}

}  // namespace engine
