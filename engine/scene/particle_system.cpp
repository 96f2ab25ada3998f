/*
 * Simulates short-lived particles and draws them as one batch of textured quads. A description is
 * filled from a plist or in code, brought inside the engine's ranges, and then decides the texture
 * and the room reserved for particles. On each frame update ages, moves and removes the live
 * particles before it emits new ones, and draw works out size, spin and colour from how far a
 * particle is through its life. Emission runs on a debt of fractional particles, and random
 * numbers are drawn in a fixed order, so the same seed and frame times repeat a run.
 */
#include "engine/scene/particle_system.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/real_number.h"
#include "engine/media/asset_limits.h"
#include "engine/media/render_backend.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/draw_context.h"
#include "engine/store/plist.h"

namespace engine {
namespace {

constexpr const char* kComponent = "particles";
// The cache key under which systems without a texture name share one generated dot.
constexpr const char* kDotTextureName = "(particle dot)";
// Keeps a frame of emission from overshooting a long pause: at most this many particles owed.
constexpr float kMostOwed = 1.0f;

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// From 255 to 0 at t = 0.5 gives 127.5, which rounds to 128. The clamp keeps a value outside a
// byte from wrapping in the cast.
std::uint8_t lerpChannel(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(lerp(a, b, t), 0.0f, 255.0f)));
}

// Comma-separated numbers, spaces allowed around each.
std::vector<double> numberList(std::string_view text) {
    // One bad part empties the whole list, so callers need only compare the count: "1,,2" and
    // "1,2," give nothing, while " +3 , 4" gives 3 and 4.
    std::vector<double> out;
    while (true) {
        std::size_t comma = text.find(',');
        std::string_view part = text.substr(0, comma);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        if (!part.empty() && part.front() == '+') part.remove_prefix(1);
        double value = 0;
        auto [end, ec] = readReal(part.data(), part.data() + part.size(), value);
        // "nan" and "inf" read as numbers but no range check can bound them.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() ||
            !std::isfinite(value))
            return {};
        out.push_back(value);
        if (comma == std::string_view::npos) return out;
        text.remove_prefix(comma + 1);
    }
}

const limits::Range& rangeOf(std::string_view key) {
    for (const limits::Range& range : limits::kParticleRanges)
        if (key == range.key) return range;
    // Static because a reference to it is returned. Its bounds also fit an int, which the
    // whole-number check relies on when it casts back.
    static const limits::Range kAny{"", -1e9, 1e9};
    return kAny;
}

// A number read from a file as the float a description keeps, without overflowing it; the
// range the engine draws is applied afterwards, to every description alike.
float narrowed(double v) {
    // Converting a double beyond float's range is undefined, so the clamp comes first: 1e300
    // becomes FLT_MAX. NaN would pass straight through; callers have ruled it out by then.
    return static_cast<float>(std::clamp(v, double(-FLT_MAX), double(FLT_MAX)));
}

// Reads the keys of one description, noting each that is missing or unreadable.
class DescriptionReader {
  public:
    // Holds a reference to `root`, which must outlive the reader. With null `problems` the reading
    // is the same but nothing is noted.
    DescriptionReader(const PlistValue& root, std::vector<std::string>* problems)
        : root_(root), problems_(problems) {}

    void number(const char* key, float& out) {
        const PlistValue* value = present(key);
        if (!value) return;
        // NaN as the fallback marks a value that cannot be read as a number, since no usable
        // number equals it. In that case `out` keeps what it held, normally the default.
        double read = value->asReal(std::nan(""));
        if (std::isfinite(read))
            out = narrowed(read);
        else
            unreadable(key);
    }
    void whole(const char* key, int& out) {
        // Going through a float means 2.6 becomes 3, and whole numbers above 16777216 may not
        // survive exactly.
        float read = static_cast<float>(out);
        number(key, read);
        // Far beyond any limit either way, yet inside an int.
        out = static_cast<int>(std::lround(std::clamp(read, -1e9f, 1e9f)));
    }
    void text(const char* key, std::string& out) {
        if (const PlistValue* value = present(key)) out = value->asString();
    }
    void point(const char* key, Vec2& out) {
        const PlistValue* value = present(key);
        if (!value) return;
        std::vector<double> parts = numberList(value->asString());
        // Text that numberList could not read arrives here as an empty list, so it is noted the
        // same way as a wrong count.
        if (parts.size() != 2) return unreadable(key);
        out = {narrowed(parts[0]), narrowed(parts[1])};
    }
    void color(const char* key, Color4& out) {
        const PlistValue* value = present(key);
        if (!value) return;
        std::vector<double> parts = numberList(value->asString());
        if (parts.size() != 3 && parts.size() != 4) return unreadable(key);
        // 300 becomes 255 and 127.5 becomes 128. A colour of three numbers is taken as opaque.
        auto channel = [](double v) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
        };
        out = {channel(parts[0]), channel(parts[1]), channel(parts[2]),
               parts.size() == 4 ? channel(parts[3]) : std::uint8_t{255}};
    }

  private:
    const PlistValue* present(const char* key) {
        const PlistValue* value = root_.find(key);
        // The missing key is noted here, so the readers above can simply return on null.
        if (!value && problems_) problems_->push_back(std::string("missing ") + key);
        return value;
    }
    void unreadable(const char* key) {
        if (problems_) problems_->push_back(std::string("unreadable ") + key);
    }
    const PlistValue& root_;
    std::vector<std::string>* problems_;
};

// Brings one number inside its key's range, naming it when it was outside.
class LimitKeeper {
  public:
    explicit LimitKeeper(std::vector<std::string>* problems) : problems_(problems) {}

    void keep(const char* key, float& v, float fallback) {
        // NaN fails both comparisons below and would come out of the clamp still NaN, so it is
        // replaced first. Infinity is not caught here; it goes on to the nearer end of the range.
        if (std::isnan(v)) {
            note(std::string(key) + " not a number");
            v = fallback;
        }
        const limits::Range& range = rangeOf(key);
        if (v >= range.least && v <= range.most) return;
        note(std::string(key) + " out of range (" + std::to_string(v) + ")");
        v = static_cast<float>(std::clamp(static_cast<double>(v), range.least, range.most));
    }
    void keep(const char* key, int& v) {
        const limits::Range& range = rangeOf(key);
        if (v >= range.least && v <= range.most) return;
        note(std::string(key) + " out of range (" + std::to_string(v) + ")");
        v = static_cast<int>(std::clamp(static_cast<double>(v), range.least, range.most));
    }
    void keep(const char* key, Vec2& v, Vec2 fallback) {
        // Both axes share one key, so a point that is out of range on both is noted twice under
        // the same name.
        keep(key, v.x, fallback.x);
        keep(key, v.y, fallback.y);
    }

  private:
    void note(std::string problem) {
        if (problems_) problems_->push_back(std::move(problem));
    }
    std::vector<std::string>* problems_;
};

std::string problemList(const std::vector<std::string>& problems) {
    std::string out;
    for (std::size_t i = 0; i < problems.size(); ++i) out += (i ? ", " : "") + problems[i];
    return out;
}

Ref<Texture> dotTexture() {
    if (textureCache().contains(kDotTextureName)) return textureCache().get(kDotTextureName);
    constexpr int kSide = 16;
    Image image;
    image.width = image.height = kSide;
    image.rgba.resize(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Samples pixel centres mapped to -1..1, which keeps the dot symmetric: column 7 gives
            // -0.0625. A middle pixel is 0.088 from the centre, so its alpha is 0.912, stored as
            // 232; the corners lie beyond radius 1 and clamp to 0.
            float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
            float alpha = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* px = &image.rgba[static_cast<std::size_t>(y * kSide + x) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
    }
    auto texture = make<Texture>(kDotTextureName, std::move(image));
    textureCache().put(kDotTextureName, texture);
    return texture;
}

}  // namespace

// Starts from a default description and lets each successful read overwrite its field. Ranges are
// not applied here: a rate may be as large as FLT_MAX until keepWithinLimits runs.
ParticleDescription ParticleDescription::fromPlist(const PlistValue& root,
                                                   std::vector<std::string>* problems) {
    ParticleDescription d;
    DescriptionReader read(root, problems);
    read.text("texture", d.texture);
    read.whole("capacity", d.capacity);
    read.number("rate", d.rate);
    read.number("duration", d.duration);
    read.number("life", d.life);
    read.number("lifeJitter", d.lifeJitter);
    read.number("speed", d.speed);
    read.number("speedJitter", d.speedJitter);
    read.number("direction", d.direction);
    read.number("directionJitter", d.directionJitter);
    read.point("gravity", d.gravity);
    read.point("spread", d.spread);
    read.number("sizeFrom", d.sizeFrom);
    read.number("sizeTo", d.sizeTo);
    read.number("spinFrom", d.spinFrom);
    read.number("spinTo", d.spinTo);
    read.color("colorFrom", d.colorFrom);
    read.color("colorTo", d.colorTo);
    return d;
}

void ParticleDescription::keepWithinLimits(std::vector<std::string>* problems) {
    // Supplies the replacements for NaN. Capacity is an int and cannot be NaN, so it needs none.
    const ParticleDescription defaults;
    LimitKeeper limit(problems);
    limit.keep("capacity", capacity);
    limit.keep("rate", rate, defaults.rate);
    limit.keep("duration", duration, defaults.duration);
    limit.keep("life", life, defaults.life);
    limit.keep("lifeJitter", lifeJitter, defaults.lifeJitter);
    limit.keep("speed", speed, defaults.speed);
    limit.keep("speedJitter", speedJitter, defaults.speedJitter);
    limit.keep("direction", direction, defaults.direction);
    limit.keep("directionJitter", directionJitter, defaults.directionJitter);
    limit.keep("gravity", gravity, defaults.gravity);
    limit.keep("spread", spread, defaults.spread);
    limit.keep("sizeFrom", sizeFrom, defaults.sizeFrom);
    limit.keep("sizeTo", sizeTo, defaults.sizeTo);
    limit.keep("spinFrom", spinFrom, defaults.spinFrom);
    limit.keep("spinTo", spinTo, defaults.spinTo);
    // Colours are bytes: every value is inside their range.
}

ParticleSystem::ParticleSystem() : ParticleSystem(ParticleDescription{}) {}

ParticleSystem::ParticleSystem(ParticleDescription description)
    : description_(std::move(description)) {
    // A description read from a file has been through this already, with its file named.
    std::vector<std::string> problems;
    // Has to run before the reserve below, where a negative capacity cast to size_t would ask for
    // an enormous block.
    description_.keepWithinLimits(&problems);
    if (!problems.empty()) {
        const std::string message = "a description made in code: " + problemList(problems) +
                                    "; using the nearest value that is drawn";
        log::warnOnce(kComponent, message, message);
    }
    texture_ =
        description_.texture.empty() ? dotTexture() : textureCache().get(description_.texture);
    // update emits only while the count is below this capacity, so the vector does not have to
    // grow during a run.
    particles_.reserve(static_cast<std::size_t>(description_.capacity));
    scheduleUpdate();
}

// A file that cannot be read still yields a working system with the default description, and
// fileName_ records the name that was asked for.
Ref<ParticleSystem> ParticleSystem::create(std::string_view plistName) {
    // A missing or malformed file is reported by the plist reader itself.
    std::optional<PlistValue> root = readPlist(plistName);
    // Reading and limiting add to the same list, so one file leads to one warning naming
    // everything.
    std::vector<std::string> problems;
    ParticleDescription description;
    if (root) {
        description = ParticleDescription::fromPlist(*root, &problems);
        description.keepWithinLimits(&problems);
        if (!problems.empty())
            log::warnOnce(kComponent, plistName,
                          std::string(plistName) + ": " + problemList(problems) +
                              "; using the defaults or the nearest value that is drawn");
    }
    auto system = make<ParticleSystem>(std::move(description));
    system->fileName_ = std::string(plistName);
    return system;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitDebt_ = 0;
}

// The generator is not reseeded: a restarted system carries on with the random sequence and
// differs from its first run unless setRandomSeed is called as well.
void ParticleSystem::resetSystem() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    emitDebt_ = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // A removal with clean-up drops the update; coming back on screen brings it back.
    scheduleUpdate();
}

// The standard fixes the output of mt19937 but not that of its distributions, hence the scaling by
// hand. 0 gives -1 and 4294967295 gives 1; the double holds all 32 bits, which a float could not.
float ParticleSystem::unitRandom() {
    // 32 random bits to [-1, 1], the same on every standard library.
    return static_cast<float>(static_cast<double>(random_()) / 4294967295.0 * 2.0 - 1.0);
}

// Takes five random numbers in this order: direction, speed, spread x, spread y, life. A jitter of
// 0 still uses up its number, so the later ones do not shift; reordering these lines would change
// what a seed produces. The caller checks the capacity.
void ParticleSystem::emit() {
    const ParticleDescription& d = description_;
    // Direction 90 gives cosine 0 and sine 1, straight up; with a jitter of 30 the angles span 60
    // to 120.
    float radians = jittered(d.direction, d.directionJitter) * std::numbers::pi_v<float> / 180.0f;
    float speed = jittered(d.speed, d.speedJitter);
    Particle p;
    p.position = {d.spread.x * unitRandom(), d.spread.y * unitRandom()};
    p.velocity = {std::cos(radians) * speed, std::sin(radians) * speed};
    p.age = 0;
    // A jitter as large as the life can bring it to zero or below. The floor keeps draw's division
    // of age by life valid.
    p.life = std::max(1e-4f, jittered(d.life, d.lifeJitter));
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    const ParticleDescription& d = description_;
    // Age and move what is alive; dead particles are swapped out, order does not matter.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The index stays where it is, because the particle moved in from the back has not
            // been aged this frame.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes first and the new value moves the particle: speed 60 upwards under
        // gravity -120 for 0.1 s becomes 48 and moves it 4.8. Swapping the two lines would alter
        // the paths.
        p.velocity += d.gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (active_) {
        elapsed_ += dt;
        // At rate 20, a frame of 1/60 s adds a third, so about one particle appears every third
        // frame, and a frame of 0.25 s emits 5 at once if there is room. New particles miss the
        // loop above, so they are first drawn at their birth position.
        emitDebt_ += d.rate * dt;
        while (emitDebt_ >= 1 && particles_.size() < static_cast<std::size_t>(d.capacity)) {
            emit();
            emitDebt_ -= 1;
        }
        // Takes effect when a full system ended the loop: a debt of 5 with room for 2 leaves 3,
        // which is cut to 1, so places freed later are not filled from a backlog.
        emitDebt_ = std::min(emitDebt_, kMostOwed);
        // Frames of 1/60 s add up with rounding error; within a microsecond counts as over.
        if (d.duration >= 0 && elapsed_ + 1e-6f >= d.duration) stopSystem();
    }
    if (autoRemove_ && isFinished() && parent()) {
        // Removal may release the last other reference while this update is still running, so a
        // local one holds the object until the block ends.
        Ref<Node> keep(this);
        removeFromParent(true);
    }
}

void ParticleSystem::draw(DrawContext& ctx, const Affine& transform) {
    RenderBackend* backend = ctx.backend();
    if (!backend || particles_.empty() || !texture_) return;
    const ParticleDescription& d = description_;
    Color3 tint = displayedColor();
    float opacity = displayedOpacity() / 255.0f;
    // The description's size is the width, and the height follows the texture: a 32 by 16 picture
    // at size 20 is drawn 20 by 10.
    float aspect = texture_->width() > 0 ? texture_->size().height / texture_->size().width : 1;

    std::vector<Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(particles_.size() * 4);
    indices.reserve(particles_.size() * 6);
    for (const Particle& p : particles_) {
        float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        float halfW = std::max(0.0f, lerp(d.sizeFrom, d.sizeTo, t)) / 2;
        float halfH = halfW * aspect;
        // Spin is clockwise while the rotation below turns counter-clockwise with y up, hence the
        // minus.
        float radians = -lerp(d.spinFrom, d.spinTo, t) * std::numbers::pi_v<float> / 180.0f;
        float cs = std::cos(radians), sn = std::sin(radians);
        Color4 c{
            lerpChannel(d.colorFrom.r, d.colorTo.r, t), lerpChannel(d.colorFrom.g, d.colorTo.g, t),
            lerpChannel(d.colorFrom.b, d.colorTo.b, t), lerpChannel(d.colorFrom.a, d.colorTo.a, t)};
        // Integer division cuts the colour channels down, so 200 under a tint of 128 gives 100;
        // alpha is rounded instead.
        c = {static_cast<std::uint8_t>(c.r * tint.r / 255),
             static_cast<std::uint8_t>(c.g * tint.g / 255),
             static_cast<std::uint8_t>(c.b * tint.b / 255),
             static_cast<std::uint8_t>(std::lround(c.a * opacity))};
        if (c.a == 0 || halfW == 0) continue;
        // Corners from the lower left, counter-clockwise; v runs down the picture.
        const Vec2 corners[4] = {
            {-halfW, -halfH}, {halfW, -halfH}, {halfW, halfH}, {-halfW, halfH}};
        const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        // Taken from the vertex count, not the particle's position in the list, because skipped
        // particles add no vertices.
        int base = static_cast<int>(vertices.size());
        for (int k = 0; k < 4; ++k) {
            // The corner turns about the quad's own centre, then moves to the particle. The node's
            // transform comes last, so moving the node carries particles already in flight.
            Vec2 local{p.position.x + corners[k].x * cs - corners[k].y * sn,
                       p.position.y + corners[k].x * sn + corners[k].y * cs};
            vertices.push_back({transform.apply(local), uvs[k], c});
        }
        // Two triangles share the diagonal from corner 0 to corner 2; with base 4 they are 4, 5, 6
        // and 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    }
    if (!indices.empty())
        backend->drawTriangles(texture_.get(), vertices.data(), static_cast<int>(vertices.size()),
                               indices.data(), static_cast<int>(indices.size()));
}

void ParticleSystem::describeExtra(JsonWriter& out) const {
    Node::describeExtra(out);
    // Empty for a system that was not made through create.
    out.field("file", fileName_);
    out.field("particles", particles_.size());
    out.field("active", active_);
}

}  // namespace engine
