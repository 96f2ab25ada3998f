#pragma once

// Shared by the view, table, particle and progress tests: a running scene driven in virtual
// frames, a finger, and a render backend that keeps what it was given.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/director/director.h"
#include "engine/media/render_backend.h"
#include "engine/scene/scene.h"

namespace engine {
// Readable failure messages for the geometry the tests compare.
inline void PrintTo(const Vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << " x " << r.size.height
        << ")";
}
}  // namespace engine

namespace views_test {

constexpr float kFrame = 1 / 60.f;

struct Draw {
    const engine::Texture* texture;
    std::vector<engine::Vertex> vertices;
    std::vector<int> indices;
    int clipDepth;
};

class RecordingBackend : public engine::RenderBackend {
  public:
    void beginFrame(engine::Color4) override {
        draws.clear();
        clips.clear();
        depth_ = 0;
    }
    void drawTriangles(const engine::Texture* texture, const engine::Vertex* vertices,
                       int vertexCount, const int* indices, int indexCount) override {
        draws.push_back({texture, std::vector<engine::Vertex>(vertices, vertices + vertexCount),
                         std::vector<int>(indices, indices + indexCount), depth_});
    }
    void pushClip(const engine::Rect& designRect) override {
        clips.push_back(designRect);
        ++depth_;
    }
    void popClip() override { --depth_; }
    void endFrame() override {}
    int openClips() const { return depth_; }

    std::vector<Draw> draws;
    std::vector<engine::Rect> clips;

  private:
    int depth_ = 0;
};

// A scene on screen for each test, and the director reset after it.
class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene_ = engine::Scene::create();
        director().runWithScene(scene_);
    }
    void TearDown() override {
        scene_ = nullptr;
        director().reset();
    }

    static engine::Director& director() { return engine::Director::get(); }
    engine::Scene& scene() { return *scene_; }
    void frames(int count) {
        for (int i = 0; i < count; ++i) director().mainLoop(kFrame);
    }
    void down(engine::Vec2 at, int id = 0) {
        director().events().touchBegan(id, at);
        frames(1);
    }
    void move(engine::Vec2 at, int id = 0) {
        director().events().touchMoved(id, at);
        frames(1);
    }
    void up(engine::Vec2 at, int id = 0) {
        director().events().touchEnded(id, at);
        frames(1);
    }
    // Down, `steps` even moves, up at the end point.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 6) {
        down(from);
        for (int i = 1; i <= steps; ++i) move(from + (to - from) * (static_cast<float>(i) / steps));
        up(to);
    }
    void tap(engine::Vec2 at) {
        down(at);
        up(at);
    }

  private:
    engine::Ref<engine::Scene> scene_;
};

}  // namespace views_test
