#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/media/texture.h"
#include "engine/scene/node.h"

namespace engine {

// A parent for many sprites cut from one picture file. It loads the picture once up front and
// draws nothing itself; its children are drawn as usual. The capacity is how many sprites the
// caller expects; more are allowed.
class SpriteBatch : public Node {
  public:
    static constexpr std::size_t kDefaultCapacity = 29;

    SpriteBatch(std::string fileName, std::size_t capacity);
    static Ref<SpriteBatch> create(std::string_view fileName,
                                   std::size_t capacity = kDefaultCapacity);

    const char* typeName() const override { return "SpriteBatch"; }

    Texture* texture() const { return texture_.get(); }
    const std::string& imageName() const { return imageName_; }
    std::size_t capacity() const { return capacity_; }

    void describeExtra(JsonWriter& out) const override;

  private:
    std::string imageName_;
    Ref<Texture> texture_;
    std::size_t capacity_;
};

}  // namespace engine
