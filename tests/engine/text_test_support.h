#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/font_cache.h"
#include "engine/media/render_backend.h"
#include "engine/media/texture.h"
#include "engine/store/files.h"
#include "store_test_support.h"

namespace text_test {

// Keeps every drawTriangles call so a test can check what a node drew.
class RecordingBackend : public engine::RenderBackend {
  public:
    struct Call {
        const engine::Texture* texture;
        std::vector<engine::Vertex> vertices;
        std::vector<int> indices;
    };

    void beginFrame(engine::Color4) override {}
    void drawTriangles(const engine::Texture* texture, const engine::Vertex* vertices,
                       int vertexCount, const int* indices, int indexCount) override {
        calls.push_back(
            {texture, {vertices, vertices + vertexCount}, {indices, indices + indexCount}});
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    void endFrame() override {}

    // Every quad drawn (four vertices each, in the order bottom left, bottom right, top right,
    // top left), across calls.
    struct Quad {
        const engine::Texture* texture;
        engine::Rect rect;
        engine::Rect uv;
        engine::Color4 color;
    };
    std::vector<Quad> quads() const {
        std::vector<Quad> out;
        for (const Call& c : calls) {
            for (std::size_t i = 0; i + 3 < c.vertices.size(); i += 4) {
                const engine::Vertex& bl = c.vertices[i];
                const engine::Vertex& tr = c.vertices[i + 2];
                out.push_back(
                    {c.texture,
                     engine::Rect(bl.position.x, bl.position.y, tr.position.x - bl.position.x,
                                  tr.position.y - bl.position.y),
                     engine::Rect(bl.uv.x, tr.uv.y, tr.uv.x - bl.uv.x, bl.uv.y - tr.uv.y),
                     bl.color});
            }
        }
        return out;
    }

    std::vector<Call> calls;
};

// The alpha of the texture's pixel at the centre of a uv rectangle.
inline int alphaAtCentre(const engine::Texture& texture, const engine::Rect& uv) {
    const engine::Image& img = texture.image();
    int x = static_cast<int>(uv.midX() * static_cast<float>(img.width));
    int y = static_cast<int>(uv.midY() * static_cast<float>(img.height));
    return img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4 + 3];
}

// An assets root of the test's own (with no font table unless the test writes one) and a
// fresh font cache, both put back afterwards; warnings are captured.
class TextAssets {
  public:
    TextAssets() : saved_(engine::files().assetsRoot()) {
        engine::files().setAssetsRoot(dir_.file("assets"));
        engine::fontCache().clear();
    }
    ~TextAssets() {
        engine::files().setAssetsRoot(saved_);
        engine::fontCache().clear();
    }
    void write(const std::string& name, const std::string& bytes) const {
        dir_.write("assets/" + name, bytes);
    }
    std::string path(const std::string& name) const { return dir_.file("assets/" + name); }
    const store_test::LogCapture& log() const { return log_; }
    // Warnings are given once per name for the whole process, so each test names its own.
    static std::string unique(const std::string& name) {
        static int counter = 0;
        return "t" + std::to_string(++counter) + "-" + name;
    }

  private:
    store_test::TempDir dir_;
    std::string saved_;
    store_test::LogCapture log_;
};

}  // namespace text_test
