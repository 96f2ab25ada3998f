#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <random>

#include <SDL.h>

#include "engine/media/image_decoder.h"
#include "engine/media/render_backend.h"
#include "engine/scene/draw_context.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "engine/store/files.h"
#include "platform/core/sdl_render_backend.h"
#include "render_test_support.h"
#include "tests/support/frame_difference.h"

using namespace render_test;
using engine::Vec2;

namespace {

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kGreen{0, 200, 0, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

TEST(RenderPixels, TurnedAndMirroredSpritesLandWhereTheirTransformSays) {
    struct Case {
        const char* name;
        float rotation, scaleX, scaleY;
        bool flipped;
    };
    for (const Case& c : {Case{"quarter turn", 90, 1, 1, false},
                          {"three quarters", 270, 1, 1, false},
                          {"half turn", 180, 1, 1, false},
                          {"back a quarter", -90, 1, 1, false},
                          {"slanted", 30, 1, 1, false},
                          {"mirrored by scale", 0, -1, 1, false},
                          {"upside down", 90, 1, -1, false},
                          {"flipped picture", 90, 1, 1, true}}) {
        engine::Sprite* sprite = nullptr;
        HeadlessScene run([&](engine::Scene& scene) {
            scene.addChild(backdrop(kWhite));
            auto s = engine::Sprite::createWithTexture(solidTexture("rot", 200, 40, kRed, kBlue));
            s->setPosition(360, 640);
            s->setRotation(c.rotation);
            s->setScale(c.scaleX, c.scaleY);
            s->setFlippedX(c.flipped);
            scene.addChild(s);
            sprite = s.get();
        });
        engine::Image frame = run.capture();
        Rgba leftEnd = c.flipped ? kBlue : kRed, rightEnd = c.flipped ? kRed : kBlue;
        for (auto [local, colour] : {std::pair{Vec2(30, 20), leftEnd},
                                     {Vec2(170, 20), rightEnd},
                                     {Vec2(6, 6), leftEnd},
                                     {Vec2(194, 34), rightEnd}}) {
            Vec2 world = sprite->convertToWorldSpace(local);
            EXPECT_TRUE(near(designPixel(frame, world), colour))
                << c.name << ": local " << local.x << "," << local.y << " at " << world.x << ","
                << world.y << " is " << str(designPixel(frame, world));
        }
    }
}

TEST(RenderPixels, QuarterTurnPutsTheLeftEndOnTop) {
    HeadlessScene run([&](engine::Scene& scene) {
        scene.addChild(backdrop(kWhite));
        auto s = engine::Sprite::createWithTexture(solidTexture("rot", 200, 40, kRed, kBlue));
        s->setPosition(360, 640);
        s->setRotation(90);
        scene.addChild(s);
    });
    engine::Image frame = run.capture();
    // Clockwise on screen: the red left end turns to the top, the blue right end to the bottom.
    EXPECT_TRUE(near(designPixel(frame, {360, 720}), kRed));
    EXPECT_TRUE(near(designPixel(frame, {360, 560}), kBlue));
    // The unturned sprite would cover these; the turned one leaves them white.
    EXPECT_TRUE(near(designPixel(frame, {300, 640}), kWhite));
    EXPECT_TRUE(near(designPixel(frame, {420, 640}), kWhite));
}

TEST(RenderPixels, HalfTransparentSpriteBlendsOverWhatIsBehind) {
    struct Case {
        const char* name;
        std::uint8_t own, parent;
        Rgba expected;
    };
    // Blue at alpha 128 over white: each channel 255 * (1 - 128/255) + blue * 128/255.
    for (const Case& c :
         {Case{"own opacity", 128, 255, {127, 127, 255}},
          Case{"parent opacity", 255, 128, {127, 127, 255}},
          Case{"both halves", 181, 181, {127, 127, 255}}, Case{"opaque", 255, 255, {0, 0, 255}}}) {
        HeadlessScene run([&](engine::Scene& scene) {
            scene.addChild(backdrop(kWhite));
            auto holder = engine::Sprite::createWithTexture(solidTexture("clear", 4, 4, {}));
            holder->setPosition(360, 640);
            holder->setOpacity(c.parent);
            auto s = engine::Sprite::createWithTexture(solidTexture("blend", 100, 100, kBlue));
            s->setPosition(2, 2);
            s->setOpacity(c.own);
            holder->addChild(s);
            scene.addChild(holder);
        });
        Rgba got = designPixel(run.capture(), {360, 640});
        EXPECT_TRUE(near(got, c.expected, 4)) << c.name << ": " << str(got);
    }
}

TEST(RenderPixels, BarProgressTimerAtHalfFillsHalfItsWidth) {
    HeadlessScene run([&](engine::Scene& scene) {
        scene.addChild(backdrop(kWhite));
        auto bar = engine::ProgressTimer::create(
            engine::Sprite::createWithTexture(solidTexture("bar", 400, 20, kGreen)));
        bar->setType(engine::ProgressType::Bar);
        bar->setMidpoint({0, 0});
        bar->setBarChangeRate({1, 0});
        bar->setPercentage(50);
        bar->setPosition(360, 640);
        scene.addChild(bar);
    });
    engine::Image frame = run.capture();
    // The bar spans x 160 to 560; half of it is 160 to 360.
    for (float x : {162.0f, 250.0f, 357.0f})
        EXPECT_TRUE(near(designPixel(frame, {x, 640}), kGreen));
    for (float x : {363.0f, 450.0f, 558.0f})
        EXPECT_TRUE(near(designPixel(frame, {x, 640}), kWhite)) << x;
}

TEST(RenderPixels, SquareWindowLetterboxesWithBarsLeftAndRight) {
    platform::ViewMapping m = platform::ViewMapping::showAll({720, 1280}, 1000, 1000);
    EXPECT_FLOAT_EQ(m.scale, 1000.0f / 1280);
    EXPECT_FLOAT_EQ(m.offsetX, (1000 - 562.5f) / 2);
    EXPECT_FLOAT_EQ(m.offsetY, 0);

    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1000, 1000, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        platform::SdlRenderBackend backend(renderer);
        backend.setDesignArea(engine::Size(720, 1280));
        backend.beginFrame({0, 0, 0, 255});
        engine::DrawContext ctx(&backend);
        // More than the design area: whatever falls outside it must not reach the bars.
        ctx.fillRect(engine::Rect(-100, -100, 920, 1480), engine::Affine::identity(),
                     {255, 255, 255, 255});
        backend.endFrame();
        engine::Image frame;
        frame.width = frame.height = 1000;
        frame.rgba.assign(static_cast<const std::uint8_t*>(surface->pixels),
                          static_cast<const std::uint8_t*>(surface->pixels) + 1000 * 1000 * 4);
        for (int y : {0, 500, 999}) {
            EXPECT_TRUE(near(pixelAt(frame, 10, y), kBlack));
            EXPECT_TRUE(near(pixelAt(frame, 217, y), kBlack));
            EXPECT_TRUE(near(pixelAt(frame, 221, y), kWhite));
            EXPECT_TRUE(near(pixelAt(frame, 500, y), kWhite));
            EXPECT_TRUE(near(pixelAt(frame, 779, y), kWhite));
            EXPECT_TRUE(near(pixelAt(frame, 783, y), kBlack));
            EXPECT_TRUE(near(pixelAt(frame, 990, y), kBlack));
        }
        backend.releaseRenderer();
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);

    // A window pixel maps back to the same design point the drawing used.
    engine::Director& d = engine::Director::get();
    d.setDesignResolution({720, 1280});
    d.setFrameSize({1000, 1000});
    Vec2 centre = d.windowToDesign({500, 500});
    EXPECT_NEAR(centre.x, 360, 0.01);
    EXPECT_NEAR(centre.y, 640, 0.01);
    Vec2 corner = d.windowToDesign({218.75f, 1000});
    EXPECT_NEAR(corner.x, 0, 0.01);
    EXPECT_NEAR(corner.y, 0, 0.01);
    d.setFrameSize({720, 1280});
}

// Draws nested clips straight through the backend.
class ClipProbe : public engine::Node {
  public:
    void draw(engine::DrawContext& ctx, const engine::Affine& t) override {
        ctx.pushClip(engine::Rect(100, 100, 300, 300), t);
        ctx.pushClip(engine::Rect(200, 200, 300, 300), t);
        ctx.fillRect(engine::Rect(0, 0, 720, 1280), t, {255, 0, 0, 255});
        ctx.popClip();
        ctx.fillRect(engine::Rect(0, 0, 150, 150), t, {0, 0, 255, 255});
        ctx.popClip();
        ctx.fillRect(engine::Rect(600, 600, 50, 50), t, {0, 200, 0, 255});
    }
};

TEST(RenderPixels, NestedClipsIntersectAndUnwind) {
    HeadlessScene run([&](engine::Scene& scene) {
        scene.addChild(backdrop(kWhite));
        scene.addChild(engine::make<ClipProbe>());
    });
    engine::Image frame = run.capture();
    EXPECT_TRUE(near(designPixel(frame, {300, 300}), kRed));    // inside both clips
    EXPECT_TRUE(near(designPixel(frame, {150, 300}), kWhite));  // outer clip only
    EXPECT_TRUE(near(designPixel(frame, {450, 300}), kWhite));  // inner clip only
    EXPECT_TRUE(near(designPixel(frame, {120, 120}), kBlue));   // back to the outer clip
    EXPECT_TRUE(near(designPixel(frame, {50, 50}), kWhite));    // cut by the outer clip
    EXPECT_TRUE(near(designPixel(frame, {620, 620}), kGreen));  // no clip left
}

// A picture whose every pixel differs from its neighbours, so a copy shifted by one shows;
// given an alpha step, its opacity runs across it from clear to solid.
engine::Ref<engine::Texture> gradientTexture(int w, int h, int alphaStep = 0) {
    engine::Image image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.rgba.insert(
                image.rgba.end(),
                {static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 5), 128,
                 static_cast<std::uint8_t>(alphaStep ? std::min(255, x * alphaStep) : 255)});
    return engine::make<engine::Texture>("gradient", std::move(image));
}

// Draws the lower right quarter of a picture across the edges of a clip.
class ClippedPartProbe : public engine::Node {
  public:
    explicit ClippedPartProbe(engine::Ref<engine::Texture> texture)
        : texture_(std::move(texture)) {}
    void draw(engine::DrawContext& ctx, const engine::Affine& t) override {
        ctx.pushClip(engine::Rect(400, 400, 30, 30), t);
        ctx.texturedQuad(texture_.get(), engine::Rect(390, 410, 24, 24),
                         engine::Rect(0.5f, 0.5f, 0.5f, 0.5f), t, {255, 255, 255, 255});
        ctx.popClip();
    }

  private:
    engine::Ref<engine::Texture> texture_;
};

// Draws a picture scaled across a clip's edge, and a blended fill of half a pixel's place.
class ClippedScaleProbe : public engine::Node {
  public:
    explicit ClippedScaleProbe(engine::Ref<engine::Texture> texture)
        : texture_(std::move(texture)) {}
    void draw(engine::DrawContext& ctx, const engine::Affine& t) override {
        ctx.pushClip(engine::Rect(500, 500, 40, 40), t);
        ctx.texturedQuad(texture_.get(), engine::Rect(490, 510, 30, 27.5f),
                         engine::Rect(0, 0, 1, 1), t, {255, 255, 255, 255});
        ctx.popClip();
        ctx.fillRect(engine::Rect(600.5f, 100.25f, 33.7f, 20.5f), t, {30, 60, 90, 77});
    }

  private:
    engine::Ref<engine::Texture> texture_;
};

TEST(RenderPixels, DrawingStraightIntoTheSoftwareSurfaceMatchesSdl) {
    engine::Ref<engine::Texture> picture = gradientTexture(48, 48);
    engine::Ref<engine::Texture> glow = gradientTexture(40, 40, 6);
    HeadlessScene run([&](engine::Scene& scene) {
        scene.addChild(backdrop(kWhite));
        // Cut by each edge of the frame, faded over and fading over, and cut by a clip.
        for (Vec2 at : {Vec2{10, 640}, Vec2{710, 700}, Vec2{300, 1275}, Vec2{500, 6},
                        Vec2{200, 200}, Vec2{215, 215}, Vec2{230, 230}}) {
            auto s = engine::Sprite::createWithTexture(picture);
            s->setPosition(at.x, at.y);
            if (at.x == 215) s->setOpacity(128);
            scene.addChild(s);
        }
        scene.addChild(engine::make<ClippedPartProbe>(picture));
        scene.addChild(engine::make<ClipProbe>());
        scene.addChild(engine::make<ClippedScaleProbe>(glow));
        // With transparency: blended as it is, cut by an edge, and faded.
        for (Vec2 at : {Vec2{220, 220}, Vec2{715, 400}, Vec2{205, 230}}) {
            auto s = engine::Sprite::createWithTexture(glow);
            s->setPosition(at.x, at.y);
            if (at.x == 205) s->setOpacity(100);
            scene.addChild(s);
        }
        // Both kinds on fractional places, squashed as an eight-line board's tiles are (on the
        // frame, and past its top edge), tinted, and faded large.
        struct Variant {
            Vec2 at;
            float scaleY;
            engine::Color3 tint;
            std::uint8_t opacity;
        };
        const engine::Color3 plain{255, 255, 255}, ink{108, 51, 101};
        for (const auto& texture : {picture, glow}) {
            for (const Variant& v :
                 {Variant{{100.5f, 900.25f}, 1, plain, 255},
                  Variant{{160.75f, 900.5f}, 0.88f, plain, 255},
                  Variant{{220, 1279.5f}, 0.88f, plain, 255}, Variant{{280.25f, 900}, 1, ink, 255},
                  Variant{{340, 900.75f}, 0.88f, ink, 255}, Variant{{400, 1270}, 0.88f, ink, 255},
                  Variant{{460.5f, 900}, 2.5f, plain, 90}}) {
                auto s = engine::Sprite::createWithTexture(texture);
                s->setPosition(v.at.x, v.at.y + (texture == glow ? 120.0f : 0.0f));
                s->setScaleY(v.scaleY);
                s->setColor(v.tint);
                s->setOpacity(v.opacity);
                scene.addChild(s);
            }
        }
    });
    platform::SdlRenderBackend& backend = run.platform().renderBackend();
    backend.setFastPaths(false);
    const engine::Image throughSdl = run.capture();
    backend.setFastPaths(true);
    // Drawn twice: pictures drawn scaled or tinted are copied for drawing straight the
    // second time.
    for (int time = 1; time <= 2; ++time) {
        const engine::Image straight = run.capture();
        EXPECT_EQ(test_support::whereFramesDiffer(throughSdl, straight), "")
            << "drawn the " << time << ". time";
    }
    // The pictures are there, cut where they should be.
    const engine::Image straight = run.capture();
    EXPECT_TRUE(near(designPixel(straight, {0, 640}), {70, 120, 128, 255}, 0))
        << str(designPixel(straight, {0, 640}));
    EXPECT_TRUE(near(designPixel(straight, {402, 420}), {180, 190, 128, 255}, 0))
        << str(designPixel(straight, {402, 420}));
    EXPECT_TRUE(near(designPixel(straight, {399, 420}), kWhite, 0));
}

// Draws part of a picture turned by an angle and tinted, cut by a clip.
class TurnedUnderClipProbe : public engine::Node {
  public:
    explicit TurnedUnderClipProbe(engine::Ref<engine::Texture> texture)
        : texture_(std::move(texture)) {}
    void draw(engine::DrawContext& ctx, const engine::Affine& t) override {
        ctx.pushClip(engine::Rect(600, 600, 45, 38), t);
        const float turn = 0.6f;
        const engine::Affine turned{std::cos(turn), -std::sin(turn), std::sin(turn),
                                    std::cos(turn), 610.3f,          640.6f};
        ctx.texturedQuad(texture_.get(), engine::Rect(-20, -20, 40, 40),
                         engine::Rect(0.25f, 0.125f, 0.5f, 0.75f), t * turned,
                         {200, 120, 255, 230});
        ctx.popClip();
    }

  private:
    engine::Ref<engine::Texture> texture_;
};

TEST(RenderPixels, TurnedPicturesDrawnStraightMatchSdl) {
    // SDL draws a turned picture as two triangles; drawn straight, every pixel must be its: the
    // same pixels covered along every kind of edge, the same texel for each, the same blend.
    engine::Ref<engine::Texture> picture = gradientTexture(48, 48);
    engine::Ref<engine::Texture> glow = gradientTexture(40, 40, 6);
    engine::Ref<engine::Texture> wide = gradientTexture(51, 9, 5);
    HeadlessScene run([&](engine::Scene& scene) {
        scene.addChild(backdrop(kWhite));
        struct Variant {
            float rotation, scaleX, scaleY;
            engine::Color3 tint;
            std::uint8_t opacity;
        };
        const engine::Color3 plain{255, 255, 255}, ink{108, 51, 101};
        int n = 0;
        for (const auto& texture : {picture, glow, wide}) {
            for (const Variant& v :
                 {Variant{7, 1, 1, plain, 255}, Variant{30, 1, 1, ink, 255},
                  Variant{45, 0.88f, 0.88f, plain, 255}, Variant{89.5f, 1, 1, plain, 140},
                  Variant{133, 1.7f, 1, ink, 90}, Variant{200, 0.4f, 0.4f, plain, 255},
                  Variant{271, 1, 2.2f, plain, 255}, Variant{333.3f, -1, 1, plain, 255},
                  Variant{-12.5f, 1, -1, ink, 200}}) {
                auto s = engine::Sprite::createWithTexture(texture);
                s->setPosition(60.0f + 75.0f * static_cast<float>(n % 9) + 0.37f * n,
                               150.0f + 120.0f * static_cast<float>(n / 9) + 0.61f * n);
                s->setRotation(v.rotation);
                s->setScale(v.scaleX, v.scaleY);
                s->setColor(v.tint);
                s->setOpacity(v.opacity);
                scene.addChild(s);
                ++n;
            }
            // Cut by each edge of the frame.
            for (Vec2 at :
                 {Vec2{3.5f, 700}, Vec2{717.25f, 760}, Vec2{360, 1.5f}, Vec2{420.75f, 1278.5f}}) {
                auto s = engine::Sprite::createWithTexture(texture);
                s->setPosition(at.x, at.y);
                s->setRotation(21);
                scene.addChild(s);
            }
        }
        // Overlapping, so a pixel drawn twice along a shared edge would show.
        for (int i = 0; i < 4; ++i) {
            auto s = engine::Sprite::createWithTexture(glow);
            s->setPosition(300.5f + 9 * i, 900.25f);
            s->setRotation(17.0f * i + 3);
            s->setOpacity(170);
            scene.addChild(s);
        }
        scene.addChild(engine::make<TurnedUnderClipProbe>(picture));
        // And a crowd at places, turns, sizes, mirrorings, tints and fades drawn by lot.
        std::mt19937 lot(16);
        std::uniform_real_distribution<float> unit(0, 1);
        const auto byte = [&] { return static_cast<std::uint8_t>(lot() % 256); };
        for (int i = 0; i < 150; ++i) {
            auto s = engine::Sprite::createWithTexture(i % 3 == 0   ? picture
                                                       : i % 3 == 1 ? glow
                                                                    : wide);
            s->setPosition(-50 + unit(lot) * 820, -50 + unit(lot) * 1380);
            s->setRotation(unit(lot) * 720 - 360);
            s->setScale(unit(lot) * 3 - 1, unit(lot) * 3 - 1);
            if (lot() % 2) s->setColor({byte(), byte(), byte()});
            if (lot() % 2) s->setOpacity(byte());
            scene.addChild(s);
        }
    });
    platform::SdlRenderBackend& backend = run.platform().renderBackend();
    backend.setFastPaths(false);
    const engine::Image throughSdl = run.capture();
    backend.setFastPaths(true);
    EXPECT_EQ(test_support::whereFramesDiffer(throughSdl, run.capture()), "");
}

// Fills the whole frame opaquely, but under a clip.
class ClippedFullFill : public engine::Node {
  public:
    void draw(engine::DrawContext& ctx, const engine::Affine& t) override {
        ctx.pushClip(engine::Rect(100, 100, 300, 300), t);
        ctx.fillRect(engine::Rect(0, 0, 720, 1280), t, {0, 0, 255, 255});
        ctx.popClip();
    }
};

TEST(RenderPixels, EveryFrameStartsBlackUnderWhatIsDrawn) {
    // A frame whose first fill covers it opaquely needs no clear; one that begins faded, or
    // clipped, must not show the frame before it.
    engine::Ref<engine::ColorLayer> layer;
    engine::Ref<ClippedFullFill> clipped = engine::make<ClippedFullFill>();
    clipped->setVisible(false);
    // Nor does an opaque picture over the whole frame; one with clear pixels shows the clear.
    engine::Ref<engine::Sprite> picture =
        engine::Sprite::createWithTexture(solidTexture("whole-frame", 720, 1280, kGreen));
    engine::Ref<engine::Sprite> glass = engine::Sprite::createWithTexture(
        solidTexture("half-clear", 720, 1280, {0, 0, 0, 0}, kGreen));
    for (engine::Sprite* s : {picture.get(), glass.get()}) {
        s->setPosition(360, 640);
        s->setVisible(false);
    }
    HeadlessScene run([&](engine::Scene& scene) {
        // Made once the platform has set the design area, which a layer fills.
        layer = engine::ColorLayer::create({255, 0, 0, 255});
        scene.addChild(picture);
        scene.addChild(glass);
        scene.addChild(layer);
        scene.addChild(clipped);
    });
    EXPECT_TRUE(near(designPixel(run.capture(), {360, 640}), kRed, 0));
    layer->setOpacity(128);
    Rgba got = designPixel(run.capture(), {360, 640});
    EXPECT_TRUE(near(got, {128, 0, 0, 255}, 1)) << str(got);

    layer->setOpacity(255);
    EXPECT_TRUE(near(designPixel(run.capture(), {50, 50}), kRed, 0));
    layer->setVisible(false);
    clipped->setVisible(true);
    const engine::Image frame = run.capture();
    EXPECT_TRUE(near(designPixel(frame, {50, 50}), kBlack, 0));
    EXPECT_TRUE(near(designPixel(frame, {200, 200}), kBlue, 0));

    clipped->setVisible(false);
    picture->setVisible(true);
    EXPECT_TRUE(near(designPixel(run.capture(), {50, 50}), kGreen, 0));
    picture->setVisible(false);
    glass->setVisible(true);
    const engine::Image throughGlass = run.capture();
    EXPECT_TRUE(near(designPixel(throughGlass, {50, 50}), kBlack, 0));
    EXPECT_TRUE(near(designPixel(throughGlass, {600, 50}), kGreen, 0));
}

TEST(RenderPixels, MissingOrBrokenPictureDrawsPlaceholderAndWarnsOnce) {
    WarningCapture warnings;
    TempDir assets;
    { std::ofstream(assets.file("broken.png"), std::ios::binary) << "not a picture at all"; }
    HeadlessScene run([&](engine::Scene& scene) {
        engine::files().setAssetsRoot(assets.path());
        scene.addChild(backdrop(kBlack));
        for (const char* name : {"render-test-missing.png", "broken.png"}) {
            for (int copy = 0; copy < 2; ++copy) {
                auto s = engine::Sprite::create(name);
                s->setPosition(name[0] == 'b' ? 200 : 500, copy == 0 ? 400 : 800);
                scene.addChild(s);
                EXPECT_EQ(s->contentSize(), engine::Size(64, 64)) << name;
            }
        }
    });
    engine::Image frame = run.capture();
    run.capture();
    for (Vec2 at : {Vec2(200, 400), Vec2(500, 800)}) {
        // Magenta and white checks, never the black behind.
        Rgba p = designPixel(frame, at);
        EXPECT_EQ(p.r, 255) << str(p);
        EXPECT_EQ(p.b, 255) << str(p);
    }
    EXPECT_EQ(warnings.count("render-test-missing.png"), 1);
    EXPECT_EQ(warnings.count("\"broken.png\" does not decode"), 1);
}

TEST(RenderPixels, ChangedPixelsAreUploadedAgain) {
    engine::Ref<engine::Texture> texture = solidTexture("changing", 50, 50, kRed);
    HeadlessScene run([&](engine::Scene& scene) {
        auto s = engine::Sprite::createWithTexture(texture);
        s->setPosition(360, 640);
        scene.addChild(s);
    });
    EXPECT_TRUE(near(designPixel(run.capture(), {360, 640}), kRed));
    texture->replaceImage(solidTexture("x", 50, 50, kBlue)->image());
    EXPECT_TRUE(near(designPixel(run.capture(), {360, 640}), kBlue));
}

// A node that does something to the pictures while the frame is drawn, between the nodes
// before and after it.
class MidFrame : public engine::Node {
  public:
    std::function<void()> act;
    void draw(engine::DrawContext&, const engine::Affine&) override {
        if (act) act();
    }
};

// The software frame keeps what it draws straight until the frame ends: a picture changed, or
// let go of, after it was drawn and before the frame ends still shows as it was when drawn.
TEST(RenderPixels, APictureChangedOrLetGoMidFrameShowsAsItWasWhenDrawn) {
    engine::Ref<engine::Texture> changing = solidTexture("changing", 50, 50, kRed);
    engine::Sprite* letGo = nullptr;
    Rgba changedFrom = kRed, letGoOf = kGreen;
    int frames = 0;
    HeadlessScene run([&](engine::Scene& scene) {
        scene.addChild(backdrop(kWhite));
        auto before = engine::Sprite::createWithTexture(changing);
        before->setPosition(200, 640);
        scene.addChild(before);
        auto dropped = engine::Sprite::createWithTexture(solidTexture("first", 60, 60, kGreen));
        dropped->setPosition(360, 400);
        scene.addChild(dropped);
        letGo = dropped.get();
        // Red and blue in turn, drawn before and after the change.
        auto change = engine::make<MidFrame>();
        change->act = [&] {
            const bool odd = ++frames % 2 == 1;
            changedFrom = odd ? kRed : kBlue;
            changing->replaceImage(solidTexture("x", 50, 50, odd ? kBlue : kRed)->image());
        };
        scene.addChild(change);
        auto after = engine::Sprite::createWithTexture(changing);
        after->setPosition(500, 640);
        scene.addChild(after);
        // The sprite's only picture replaced by a new one, after the frame drew it.
        auto drop = engine::make<MidFrame>();
        drop->act = [&] {
            const bool odd = frames % 2 == 1;
            letGoOf = odd ? kGreen : kBlack;
            letGo->setTexture(solidTexture("next", 60, 60, odd ? kBlack : kGreen));
        };
        scene.addChild(drop);
    });
    for (int i = 0; i < 3; ++i) {
        const engine::Image frame = run.capture();
        const Rgba changedTo = changedFrom.r == 255 ? kBlue : kRed;
        EXPECT_TRUE(near(designPixel(frame, {200, 640}), changedFrom))
            << str(designPixel(frame, {200, 640}));
        EXPECT_TRUE(near(designPixel(frame, {500, 640}), changedTo))
            << str(designPixel(frame, {500, 640}));
        EXPECT_TRUE(near(designPixel(frame, {360, 400}), letGoOf))
            << str(designPixel(frame, {360, 400}));
    }
}

TEST(RenderPixels, ScaledFadedPictureWithTransparencyBlendsBothAlphas) {
    // Half-transparent blue, drawn twice its size at half opacity: a quarter over white.
    HeadlessScene run([&](engine::Scene& scene) {
        scene.addChild(backdrop(kWhite));
        auto s = engine::Sprite::createWithTexture(solidTexture("glow", 16, 16, {0, 0, 255, 128}));
        s->setPosition(360, 640);
        s->setScale(2);
        s->setOpacity(128);
        scene.addChild(s);
    });
    const engine::Image frame = run.capture();
    Rgba got = designPixel(frame, {360, 640});
    EXPECT_TRUE(near(got, {191, 191, 255, 255}, 4)) << str(got);
    EXPECT_TRUE(near(designPixel(frame, {360 - 15, 640 + 15}), got, 2));
    EXPECT_TRUE(near(designPixel(frame, {360 - 18, 640}), kWhite));
}

TEST(RenderPixels, FadedPictureShowsItsChangedPixels) {
    // A faded opaque picture is drawn from an upload of its own, which must follow changes.
    engine::Ref<engine::Texture> texture = solidTexture("fading", 50, 50, kRed);
    HeadlessScene run([&](engine::Scene& scene) {
        scene.addChild(backdrop(kWhite));
        auto s = engine::Sprite::createWithTexture(texture);
        s->setPosition(360, 640);
        s->setOpacity(128);
        scene.addChild(s);
    });
    Rgba got = designPixel(run.capture(), {360, 640});
    EXPECT_TRUE(near(got, {255, 127, 127, 255}, 4)) << str(got);
    texture->replaceImage(solidTexture("x", 50, 50, kBlue)->image());
    got = designPixel(run.capture(), {360, 640});
    EXPECT_TRUE(near(got, {127, 127, 255, 255}, 4)) << str(got);
}

TEST(RenderPixels, RenderTextureKeepsWhatWasDrawnAndSavesItAsPng) {
    HeadlessScene run([](engine::Scene&) {});
    auto target = engine::RenderTexture::create(100, 80);
    auto square = engine::ColorLayer::create({255, 0, 0, 255}, {50, 40});
    square->setPosition(0, 0);
    ASSERT_TRUE(target->begin());
    target->render(*square);
    target->end();

    const engine::Image& picture = target->texture()->image();
    ASSERT_EQ(picture.width, 100);
    ASSERT_EQ(picture.height, 80);
    // Drawn at the bottom left; rows run top-down.
    EXPECT_TRUE(near(pixelAt(picture, 10, 70), kRed));
    EXPECT_EQ(pixelAt(picture, 10, 70).a, 255);
    EXPECT_EQ(pixelAt(picture, 80, 10).a, 0);

    std::string path = run.dir().file("target.png");
    ASSERT_TRUE(target->saveToFile(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    auto decoded = engine::imageDecoder()->decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 100);
    EXPECT_TRUE(near(pixelAt(*decoded, 10, 70), kRed));

    // Shown on screen like a sprite.
    target->setPosition(360, 640);
    engine::Director::get().runningScene()->addChild(target);
    engine::Image frame = run.capture();
    EXPECT_TRUE(near(designPixel(frame, {320, 610}), kRed));
}

TEST(RenderPixels, APageTurnShowsTheBackOfThePageInTheCallersPaper) {
    HeadlessScene run([&](engine::Scene& scene) { scene.addChild(backdrop(kBlue)); });
    auto next = engine::Scene::create();
    next->addChild(backdrop(kGreen));
    engine::Director::get().replaceSceneWithPageTurn(next.get(), 1.0f,
                                                     {{255, 0, 0, 255}, {255, 0, 0, 255}});
    // Half-way: the new page covers the left half, its turning edge at the middle, the fold
    // at its widest (56) right of it.
    run.platform().frames(30);
    const engine::Image frame = run.capture();
    EXPECT_TRUE(near(designPixel(frame, {300, 640}), kGreen))
        << str(designPixel(frame, {300, 640}));
    EXPECT_TRUE(near(designPixel(frame, {388, 640}), kRed)) << str(designPixel(frame, {388, 640}));
    EXPECT_TRUE(near(designPixel(frame, {600, 640}), kBlue)) << str(designPixel(frame, {600, 640}));
}

}  // namespace
