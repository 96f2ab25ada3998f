#pragma once

#include <cmath>

#include "engine/media/render_backend.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace fuzz {

// A render backend that draws nothing and checks what it is handed: every index inside the
// vertices, every position and texture coordinate a finite number, clips balanced.
class CheckingBackend : public engine::RenderBackend {
  public:
    void beginFrame(engine::Color4) override { clips_ = 0; }
    void drawTriangles(const engine::Texture*, const engine::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override {
        FUZZ_CHECK(vertexCount >= 0 && indexCount >= 0 && indexCount % 3 == 0);
        for (int i = 0; i < vertexCount; ++i) {
            const engine::Vertex& v = vertices[i];
            FUZZ_CHECK(std::isfinite(v.position.x) && std::isfinite(v.position.y));
            FUZZ_CHECK(std::isfinite(v.uv.x) && std::isfinite(v.uv.y));
        }
        for (int i = 0; i < indexCount; ++i)
            FUZZ_CHECK(indices[i] >= 0 && indices[i] < vertexCount);
        triangles_ += indexCount / 3;
    }
    void pushClip(const engine::Rect&) override { ++clips_; }
    void popClip() override {
        FUZZ_CHECK(clips_ > 0);
        --clips_;
    }
    void endFrame() override { FUZZ_CHECK(clips_ == 0); }

    long long triangles() const { return triangles_; }

  private:
    int clips_ = 0;
    long long triangles_ = 0;
};

}  // namespace fuzz
