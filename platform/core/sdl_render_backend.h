#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/render_backend.h"
#include "engine/scene/render_texture.h"

struct SDL_Color;
struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace platform {

struct AlphaRuns;
struct PartShape;
struct SurfaceDrawing;

// Where the design area lands on an output of some pixel size: scaled uniformly to fit whole
// (show-all), centred, with bars on the sides that are left over.
struct ViewMapping {
    float scale = 1;
    float offsetX = 0;  // pixels from the left edge to the design area
    float offsetY = 0;  // pixels from the top edge
    engine::Size design;
    int outputWidth = 0;
    int outputHeight = 0;

    static ViewMapping showAll(engine::Size design, int outputWidth, int outputHeight);
    // A design point (y up) as an output pixel position (y down).
    engine::Vec2 toPixels(engine::Vec2 design) const;
    // The design area in output pixels, rounded to whole pixels: x, y, w, h.
    void viewport(int& x, int& y, int& w, int& h) const;
};

// Draws the engine's triangles with SDL_RenderGeometry into a window, a surface or an
// off-screen texture. Textures are uploaded on first use and again when their pixels change;
// every backend on one renderer shares the uploads.
class SdlRenderBackend : public engine::RenderBackend {
  public:
    // The renderer must outlive the backend.
    explicit SdlRenderBackend(SDL_Renderer* renderer);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    // The design size mapped onto the output; unset, the director's design resolution.
    void setDesignArea(std::optional<engine::Size> design) { designArea_ = design; }
    // The mapping of the frame being drawn (or the last one).
    const ViewMapping& mapping() const { return mapping_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The surface a software renderer draws into, when the caller made it: opaque pictures
    // drawn unscaled are then copied into it directly, past SDL's slower copy.
    void setSoftwareSurface(SDL_Surface* surface);
    // The software renderer's fast paths (drawing straight into that surface, copies prepared
    // once, the clear left out under an opaque fill) on, as by default, or off: off, every
    // picture and fill is drawn by SDL's own calls, the pixels the fast paths must match.
    void setFastPaths(bool on) { fastPaths_ = on; }

    void beginFrame(engine::Color4 clear) override;
    void drawTriangles(const engine::Texture* texture, const engine::Vertex* vertices,
                       int vertexCount, const int* indices, int indexCount) override;
    void pushClip(const engine::Rect& designRect) override;
    void popClip() override;
    void endFrame() override;

    // Called before the renderer is destroyed: frees every upload and stops drawing, so
    // textures and render textures that live on never touch the dead renderer.
    void releaseRenderer();

    // A target of its own on the same renderer, for render textures.
    std::unique_ptr<engine::OffscreenTarget> makeOffscreenTarget(int width, int height);

    // Bytes of pixels the backends on this renderer hold beside the engine's pictures: uploads
    // for SDL's drawing, copies of whole pictures in the renderer's layout (none while a
    // picture's own pixels can be put in that order), copies of parts scaled once.
    struct HeldBytes {
        std::size_t uploads = 0;
        std::size_t pixels = 0;
        std::size_t scaled = 0;
    };
    HeldBytes heldBytes() const;

    struct Uploads;

  private:
    class Offscreen;
    SdlRenderBackend(SDL_Renderer* renderer, std::shared_ptr<Uploads> uploads);
    // What is held for one picture, made on first need.
    struct Picture;
    Picture& pictureFor(const engine::Texture& texture);
    // The picture uploaded for SDL's drawing, again when its pixels changed.
    SDL_Texture* textureFor(const engine::Texture& texture);
    // Draws a quad that lies on the pixel grid's axes (a fill without a texture) straight, or
    // as SDL's copy or fill, its fastest paths.
    void drawScreenAlignedQuad(const engine::Texture* texture, const SDL_Vertex* quad);
    // The picture's pixels in the renderer's layout: its own, reordered in place, under a
    // surface made on first need.
    SDL_Surface* sourceSurfaceFor(const engine::Texture& texture);
    // Draws a part of a picture, tinted and faded by `colour`, at a place in pixels straight
    // into the software surface with the pixels SDL's copy would give there: copied, or blended
    // with the arithmetic of the blitter SDL would take. False where that is not sure (SDL then
    // draws it).
    bool drawStraight(const engine::Texture& texture, const SDL_Rect& part, const SDL_FRect& at,
                      const SDL_Color& colour, bool blend);
    // Keeps a drawing straight into the software surface to be drawn with the rest of the
    // frame's (before SDL next draws into it, or when the frame ends).
    void drawLater(const SurfaceDrawing& drawing);
    // Draws what is kept, so that SDL can draw over it or the frame be read.
    void drawKept();
    // Draws triangles of a picture, each in one colour, straight into the software surface with
    // the pixels SDL's geometry gives. False, drawing nothing, where that is not sure.
    bool drawTrianglesStraight(const engine::Texture& texture, const SDL_Vertex* vertices,
                               const int* indices, int indexCount, bool blend);
    // Where a large part of a picture is clear or solid, made on first need; null for a small
    // part, whose blend needs none.
    const AlphaRuns* alphaRunsFor(const engine::Texture& texture, const SDL_Rect& part);
    // A part of a picture scaled to a size the way SDL's blitter samples it, and where it is
    // solid; null the first time it is asked for, or where it is too large.
    SDL_Surface* scaledCopyFor(const engine::Texture& texture, const SDL_Rect& part, int w, int h,
                               const PartShape*& shape);
    // Where a part of a picture is solid and where it draws at all, for a part large enough to
    // hide much; made on first need.
    const PartShape* shapeOfPart(const engine::Texture& texture, const SDL_Rect& part);
    // Fills a rectangle in one colour straight into the software surface with SDL's pixels,
    // opaquely or blended by the colour's opacity, within the top clip; or, for a clear, writes
    // the colour over the whole surface. False when not drawing straight.
    bool fillStraight(const SDL_FRect& rect, engine::Color4 color, bool clipped);
    // Whether a picture, or a pixel rectangle of it, has no transparency.
    bool isOpaquePicture(const engine::Texture& texture);
    bool isOpaquePart(const engine::Texture& texture, const SDL_Rect& part);
    // Clears the target with the colour the frame began with, if it is still owed.
    void clearIfOwed();
    // Whether a quad fills the whole target in one opaque colour, covering what a clear
    // would.
    bool coversTargetOpaquely(const SDL_Vertex* quad) const;
    // Whether a copy or fill placed at a rectangle of pixels writes every pixel of the target.
    bool coversTarget(const SDL_FRect& rect) const;
    void applyClip();
    engine::Size designSize() const;

    SDL_Renderer* renderer_;
    std::shared_ptr<Uploads> uploads_;
    std::optional<engine::Size> designArea_;
    ViewMapping mapping_;
    struct PixelRect {
        int x, y, w, h;
    };
    std::vector<PixelRect> clips_;
    bool clippedAway_ = false;
    bool softwareRenderer_ = false;
    bool fastPaths_ = true;
    // The frame's clear colour, until something is drawn: the software renderer leaves it out
    // when the first thing drawn is an opaque fill of the whole target.
    std::optional<engine::Color4> owedClear_;
    SDL_Surface* softwareSurface_ = nullptr;
    // Whether this frame draws into the software surface.
    bool drawStraight_ = false;
    // Off-screen drawing switches the renderer's target for the frame and restores it after.
    SDL_Texture* target_ = nullptr;
    SDL_Texture* previousTarget_ = nullptr;
    engine::Image targetPixels_;
    std::vector<int> scratchIndices_;
    std::vector<unsigned char> scratchVertices_;
    std::vector<SDL_Vertex> pendingVertices_;
    std::vector<int> pendingIndices_;
};

}  // namespace platform
