#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/media/texture.h"
#include "engine/scene/node.h"

namespace engine {

class PlistValue;

// How a particle system looks and behaves, as read from a particle description plist. Each
// "jitter" widens its value to a uniform spread of plus or minus the jitter.
struct ParticleDescription {
    std::string texture;  // empty: a soft round dot made in memory
    int capacity = 100;   // most particles alive at once
    float rate = 20;      // new particles per second
    float duration = -1;  // seconds of emission; negative emits for ever
    float life = 1, lifeJitter = 0;
    float speed = 60, speedJitter = 0;
    float direction = 90, directionJitter = 30;  // degrees, 90 = up
    Vec2 gravity{0, 0};                          // acceleration, points per second squared
    Vec2 spread{0, 0};  // birth position within plus or minus this of the node's origin
    float sizeFrom = 16, sizeTo = 16;
    float spinFrom = 0, spinTo = 0;  // degrees, clockwise, at birth and at death
    Color4 colorFrom{255, 255, 255, 255};
    Color4 colorTo{255, 255, 255, 0};

    // Reads the keys of a description as they stand; a missing or unreadable key keeps its
    // default and is named in `problems`.
    static ParticleDescription fromPlist(const PlistValue& root,
                                         std::vector<std::string>* problems);
    // Brings every number inside the range the engine draws (engine/media/asset_limits.h; a
    // value that is not a number back to its default), naming each that was outside in
    // `problems`. Every emitter's description passes through it, read from a file or made in
    // code alike.
    void keepWithinLimits(std::vector<std::string>* problems);
};

// Emits and moves small textured quads. Particles live in the node's own space, so they move
// with it. The simulation advances in the node's per-frame update, in virtual time, and draws
// from a random generator of its own, so it neither disturbs nor depends on the C library's
// generator that the game seeds and draws from.
class ParticleSystem : public Node {
  public:
    ParticleSystem();
    // A description outside the limits is brought inside them with one warning.
    explicit ParticleSystem(ParticleDescription description);
    // From a particle description in the assets. A missing file or key, or a number outside
    // the limits, logs one warning and leaves the defaults (or the nearest number drawn).
    static Ref<ParticleSystem> create(std::string_view plistName);
    static Ref<ParticleSystem> createWithDescription(ParticleDescription description) {
        return make<ParticleSystem>(std::move(description));
    }
    const char* typeName() const override { return "ParticleSystem"; }

    const ParticleDescription& description() const { return description_; }
    const std::string& fileName() const { return fileName_; }
    Texture* texture() const { return texture_.get(); }

    // Emitting: from creation (or a restart) until the duration has passed or it is stopped.
    bool isActive() const { return active_; }
    std::size_t particleCount() const { return particles_.size(); }
    // No longer emitting and every particle has died.
    bool isFinished() const { return !active_ && particles_.empty(); }
    // Stops emitting; live particles run out their lives.
    void stopSystem();
    // Kills every particle and starts emitting afresh.
    void resetSystem();
    // Whether a finished system takes itself out of its parent. Off by default.
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool autoRemoveOnFinish() const { return autoRemove_; }
    // Seconds of emission so far.
    float elapsed() const { return elapsed_; }

    // Restarts the random sequence, for runs that must repeat exactly.
    void setRandomSeed(std::uint32_t seed) { random_.seed(seed); }

    void onEnter() override;
    void update(float dt) override;
    void draw(DrawContext& ctx, const Affine& transform) override;
    void describeExtra(JsonWriter& out) const override;

    static constexpr std::uint32_t kDefaultSeed = 0x70e3c0de;

  private:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age;
        float life;
    };
    void emit();
    // Uniform in [-1, 1].
    float unitRandom();
    float jittered(float value, float jitter) { return value + jitter * unitRandom(); }

    ParticleDescription description_;
    std::string fileName_;
    Ref<Texture> texture_;
    std::vector<Particle> particles_;
    std::mt19937 random_{kDefaultSeed};
    float elapsed_ = 0;
    float emitDebt_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
};

}  // namespace engine
