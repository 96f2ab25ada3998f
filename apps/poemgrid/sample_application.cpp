/*
 * Builds a small interactive scene out of pictures drawn in memory and packs it as an entry the
 * launcher can run. The application object prepares the director and runs a scene holding one
 * layer, whose constructor creates and places every node. After that the layer reacts in two ways:
 * each frame sets the bar from the director's clock, and the menu's callbacks change the settings
 * store. The tap count lives only in that store, and its label is rewritten from there. The tour
 * reaches the tap button through node tags, so tags and tour commands must agree.
 */
#include "apps/poemgrid/sample_application.h"

#include "apps/poemgrid/app_entry.h"

#include <algorithm>
#include <cmath>

#include "engine/action/actions.h"
#include "engine/core/host_bridge.h"
#include "engine/director/director.h"
#include "engine/media/audio.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/sprite.h"
#include "engine/store/settings_store.h"

namespace poemgrid {

namespace {

using engine::Color3;
using engine::Color4;
using engine::make;
using engine::Ref;

constexpr const char* kFont = "Arial";
constexpr Color3 kInk{38, 34, 30};
constexpr Color4 kPaper{244, 236, 216, 255};
constexpr Color4 kTilePaper{252, 248, 236, 255};
constexpr Color4 kCinnabar{178, 44, 36, 255};
constexpr Color4 kJade{62, 128, 104, 255};
constexpr Color4 kJadeDark{40, 92, 74, 255};
constexpr Color4 kGold{214, 168, 64, 255};

// A rounded box with a border, drawn in memory so the sample needs no assets.
Ref<engine::Texture> boxPicture(const std::string& name, int w, int h, Color4 fill, Color4 border,
                                int borderWidth, int radius) {
    engine::Image image;
    image.width = w;
    image.height = h;
    // Four bytes a pixel, row after row; the cast comes first so that the product is not computed
    // in int.
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Distance outside the rounded rectangle shrunk by the radius.
            float dx = std::max({radius - x - 0.5f, x + 0.5f - (w - radius), 0.0f});
            float dy = std::max({radius - y - 0.5f, y + 0.5f - (h - radius), 0.0f});
            // Distance from the pixel's centre to the rounded outline, negative outside it. For
            // the 110 x 110 seal with radius 10, pixel (0, 0) has dx = dy = 9.5, so inside is 10 -
            // 13.4 = -3.4 and the pixel ends up transparent.
            float inside = radius - std::sqrt(dx * dx + dy * dy);
            float edge = std::min({static_cast<float>(x) + 0.5f, w - x - 0.5f,
                                   static_cast<float>(y) + 0.5f, h - y - 0.5f});
            // Where dx and dy are both 0, inside is stuck at the radius, so the distance to the
            // nearest side serves instead. Elsewhere the outline's own distance makes the border
            // follow the curve.
            if (dx > 0 || dy > 0) edge = inside;
            Color4 c = edge < borderWidth ? border : fill;
            // Smooths the outline over one pixel: a centre right on it gets half the alpha, one
            // half a pixel further in gets all of it. Only alpha is scaled; the colour bytes stay
            // as given.
            float coverage = std::clamp(inside + 0.5f, 0.0f, 1.0f);
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = static_cast<std::uint8_t>(c.a * coverage);
        }
    }
    return make<engine::Texture>(name, std::move(image));
}

Ref<engine::Sprite> boxSprite(const std::string& name, int w, int h, Color4 fill, Color4 border,
                              int borderWidth, int radius) {
    return engine::Sprite::createWithTexture(
        boxPicture(name, w, h, fill, border, borderWidth, radius));
}

Ref<engine::Label> label(const std::string& text, float size, Color3 color) {
    auto l = engine::Label::create(text, kFont, size);
    l->setColor(color);
    return l;
}

// Both pictures are 320 x 96, so the caption at (160, 48) is centred on either. It is a child of
// the item, not of a picture, and therefore stays when the pictures swap.
Ref<engine::MenuItemSprite> button(const std::string& name, const std::string& text,
                                   engine::MenuItem::Callback callback) {
    auto normal = boxSprite(name + ".normal", 320, 96, kJade, kJadeDark, 4, 18);
    auto pressed = boxSprite(name + ".selected", 320, 96, kJadeDark, kJadeDark, 4, 18);
    auto item = engine::MenuItemSprite::create(normal, pressed, std::move(callback));
    auto caption = label(text, 36, engine::colors::white);
    caption->setPosition(160, 48);
    item->addChild(caption);
    return item;
}

// Owns the whole visible scene through its children. bar_ and counter_ are plain pointers into
// that tree, usable only while those nodes remain children of the layer.
class SampleLayer : public engine::Layer {
  public:
    SampleLayer() {
        auto paper = engine::ColorLayer::create(kPaper);
        // Order -1 puts the paper behind the other children, which use 0 and above.
        addChild(paper, -1);

        auto title = label("诗词方格", 72, kInk);
        title->setPosition(360, 1150);
        addChild(title);
        auto subtitle = label("sample scene: the game is not plugged in yet", 26, {110, 96, 80});
        subtitle->setPosition(360, 1070);
        addChild(subtitle);

        auto seal = boxSprite("sample.seal", 110, 110, kCinnabar, {236, 200, 180, 255}, 6, 10);
        seal->setPosition(610, 1150);
        // One full turn takes 8 seconds. The character is a child of the seal, so it turns and
        // grows with it.
        seal->runAction(engine::RepeatForever::create(engine::RotateBy::create(8, 360)));
        auto sealText = label("印", 56, {250, 236, 226});
        sealText->setPosition(55, 55);
        seal->addChild(sealText);
        addChild(seal, 1, sample::kSealTag);

        // A poem's opening on a 3 x 3 board of tiles.
        static const char* kCharacters[9] = {"春", "眠", "不", "觉", "晓", "处", "处", "闻", "啼"};
        for (int i = 0; i < 9; ++i) {
            auto tile = boxSprite("sample.tile", 120, 120, kTilePaper,
                                  {kInk.r, kInk.g, kInk.b, 255}, 4, 12);
            // Rows run downwards while y grows upwards, hence the minus. Tile 5 is in column 2 of
            // row 1, at (480, 800). The step equals the tile's size, so neighbours touch.
            tile->setPosition(240.0f + 120.0f * (i % 3), 920.0f - 120.0f * (i / 3));
            auto glyph = label(kCharacters[i], 64, kInk);
            glyph->setPosition(60, 60);
            tile->addChild(glyph);
            addChild(tile, 0, 100 + i);
        }

        // A strip of seals that the finger can drag sideways.
        auto strip = engine::ScrollView::create({480, 84});
        strip->setDirection(engine::ScrollDirection::Horizontal);
        engine::Node* row = strip->container();
        // The row is 1008 wide in a 480 wide view, which leaves 528 to drag.
        row->setContentSize({12 * 84.0f, 84});
        for (int i = 0; i < 12; ++i) {
            // The picture's name uses the same remainder as the colour, so one name always means
            // one picture: stamp 4 is jade and "sample.stamp1".
            Color4 fill = i % 3 == 0 ? kCinnabar : (i % 3 == 1 ? kJade : kGold);
            auto stamp = boxSprite("sample.stamp" + std::to_string(i % 3), 72, 72, fill,
                                   {250, 240, 224, 255}, 4, 8);
            stamp->setPosition(42.0f + 84.0f * i, 42);
            row->addChild(stamp);
        }
        strip->setPosition(120, 526);
        addChild(strip, 0, 60);

        auto track =
            boxSprite("sample.track", 420, 28, {220, 206, 178, 255}, {150, 128, 96, 255}, 2, 14);
        track->setPosition(360, 480);
        addChild(track);
        // The bar has the track's size and place and is added after it, so the filled part covers
        // the track.
        auto bar = engine::ProgressTimer::create(
            boxSprite("sample.bar", 420, 28, kGold, {176, 128, 40, 255}, 2, 14));
        bar->setType(engine::ProgressType::Bar);
        // With the midpoint at x = 0 and change along x only, the bar grows from its left end.
        bar->setMidpoint({0, 0});
        bar->setBarChangeRate({1, 0});
        bar->setPosition(360, 480);
        addChild(bar, 0, 40);
        bar_ = bar.get();

        auto counter = label(countText(), 32, kInk);
        counter->setPosition(360, 420);
        addChild(counter, 0, sample::kCounterTag);
        counter_ = counter.get();

        auto tap = button("sample.tap", "Tap", [this](engine::MenuItem*) { tapped(); });
        tap->setPosition(sample::kTapItemX, sample::kTapItemY);
        auto music = button("sample.music", "Music", [](engine::MenuItem*) { toggleMusic(); });
        music->setPosition(sample::kMusicItemX, sample::kMusicItemY);
        // The menu's tag and these form the path the tour's tap command uses.
        tap->setTag(sample::kTapItemTag);
        music->setTag(sample::kMusicItemTag);
        auto menu = engine::Menu::create({tap, music});
        // With the menu at the origin, the items' positions are also design-space positions, as
        // the sample constants promise.
        menu->setPosition(0, 0);
        addChild(menu, 2, sample::kMenuTag);

        engine::ParticleDescription petals;
        // At 6 petals a second living about 6 seconds, some 36 are in the air at once, just under
        // the capacity.
        petals.capacity = 40;
        petals.rate = 6;
        petals.life = 6;
        petals.lifeJitter = 1;
        petals.speed = 70;
        petals.speedJitter = 20;
        petals.direction = 270;
        petals.directionJitter = 15;
        petals.spread = {360, 0};
        petals.sizeFrom = 18;
        petals.sizeTo = 10;
        petals.spinTo = 180;
        petals.colorFrom = {236, 150, 160, 220};
        petals.colorTo = {236, 150, 160, 0};
        auto particles = engine::ParticleSystem::createWithDescription(petals);
        // Ten units above the 1280 high design area, so petals drift in from beyond the top edge.
        particles->setPosition(360, 1290);
        addChild(particles, 3, 50);

        // Asks for update() on each frame; without it the bar would stand still.
        scheduleUpdate();
    }

    void update(float) override {
        // Derived from the clock instead of summed frame steps, so the bar depends on the time
        // alone and not on the frame rate. It fills every 5 seconds: at t = 7, 140 modulo 100
        // gives 40 percent.
        double t = engine::Director::get().time();
        bar_->setPercentage(static_cast<float>(std::fmod(t * 20.0, 100.0)));
    }

  private:
    static std::string countText() {
        return "taps: " + std::to_string(engine::settings().getInt(sample::kTapsKey, 0));
    }

    void tapped() {
        // The store is written before the label, because countText() reads the count back from it;
        // a missing key counts as 0.
        engine::settings().setInt(sample::kTapsKey,
                                  engine::settings().getInt(sample::kTapsKey, 0) + 1);
        counter_->setString(countText());
        engine::audio().playEffect("sample_tap.mp3");
        // Class, method and signature must match the host method listed in sampleEntry().
        engine::hostBridge().callStaticInt(sample::kHostClass, "SendMsg", "(I)V", 2);
        // 30 is the value of sample::kSealTag, so the two must change together. The swell to 1.2
        // and back takes 0.2 seconds and leaves the rotation running, since it acts on scale
        // alone.
        if (Node* seal = getChildByTag(30)) {
            seal->runAction(engine::Sequence::create(
                {engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f)}));
        }
    }

    static void toggleMusic() {
        engine::AudioService& a = engine::audio();
        // A missing setting reads as off, so the first press turns music on. The new state is
        // stored before the audio service is touched.
        bool on = !engine::settings().getBool(sample::kMusicKey, false);
        engine::settings().setBool(sample::kMusicKey, on);
        if (!on) {
            a.pauseMusic();
        } else if (!a.isMusicPlaying()) {
            // Reached only when nothing is playing, so a press does not start the loop a second
            // time.
            a.playMusic("sample_music.mp3", true);
        }
    }

    engine::ProgressTimer* bar_ = nullptr;
    engine::Label* counter_ = nullptr;
};

}  // namespace

bool SampleApplication::didFinishLaunching() {
    engine::Director& director = engine::Director::get();
    // A view that already exists keeps its name. As sampleEntry() sets no windowTitle, this name
    // also serves as the desktop window's title.
    if (!director.hasView()) director.setViewName("Poem Grid (sample scene)");
    director.setDesignResolution(sample::kDesignSize);
    director.setAnimationInterval(1.0 / 60);
    auto scene = engine::Scene::create();
    scene->addChild(make<SampleLayer>());
    director.runWithScene(scene);
    return true;
}

void SampleApplication::didEnterBackground() {
    engine::Director::get().stopAnimation();
}

void SampleApplication::willEnterForeground() {
    engine::Director::get().startAnimation();
}

void SampleApplication::shutdown() {
    engine::audio().end();
}

std::unique_ptr<engine::Application> makeSampleApplication() {
    return std::make_unique<SampleApplication>();
}

// requiredAssets and useLocale stay empty, so the launcher skips the assets check and passes no
// locale.
AppEntry sampleEntry() {
    AppEntry entry;
    entry.title = "the sample scene (the game is not plugged in yet)";
    entry.makeApplication = makeSampleApplication;
    entry.hostMethods = {{sample::kHostClass, "SendMsg", "(I)V"}};
    entry.designSize = sample::kDesignSize;
    // Gives "tap-node 20/21": the menu's tag, then the item's tag inside it.
    const std::string tap =
        "tap-node " + std::to_string(sample::kMenuTag) + "/" + std::to_string(sample::kTapItemTag);
    // Both stops run in the same application, the second from where the first ended. Its wait of
    // 0.5 outlasts the seal's 0.2 second swell, so the picture shows the seal at its normal size.
    entry.tour = {
        {"sample", {"wait 2"}},
        {"sample-tapped", {tap, "wait 0.5"}},
    };
    return entry;
}

}  // namespace poemgrid
