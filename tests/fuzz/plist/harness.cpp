// Property lists as the engine reads them: the document, every accessor on every value, the
// string dictionary and the particle description made from it, and a second of that
// particle system's life, drawn.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/asset_limits.h"
#include "engine/scene/draw_context.h"
#include "engine/scene/particle_system.h"
#include "engine/store/plist.h"
#include "engine/store/string_dictionary.h"
#include "tests/fuzz/support/checking_backend.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {

using engine::PlistValue;

// Visits a value and then, by recursion, its items, with the root at depth 0. The depth check
// comes first, so a tree the parser let through with more than 300 levels below the root fails
// here.
void walk(const PlistValue& value, int depth) {
    FUZZ_CHECK(depth <= 300);
    // Scalars read through every accessor; none may throw or overflow.
    const std::string text = value.asString("default");
    (void)value.asInteger(7);
    const double real = value.asReal(0.5);
    (void)value.asBool(true);
    // Text read as a real is not held to this; just values the parser typed as numbers are.
    if (value.type() == PlistValue::Type::Integer || value.type() == PlistValue::Type::Real)
        FUZZ_CHECK(!std::isnan(real));
    if (value.isDict()) {
        FUZZ_CHECK(value.keys().size() == value.size());
        for (const std::string& key : value.keys()) {
            const PlistValue* found = value.find(key);
            FUZZ_CHECK(found != nullptr);
            (void)value.str(key);
            (void)value.integer(key);
            (void)value.real(key);
            (void)value.boolean(key);
            // A key that holds something other than a dictionary must give a none value here, not
            // the value of the wrong type.
            FUZZ_CHECK(value.dict(key).isDict() || value.dict(key).isNone());
            (void)value.array(key);
        }
    } else {
        FUZZ_CHECK(value.keys().empty());
        // Any key would do: a lookup in a value that is not a dictionary must find nothing.
        FUZZ_CHECK(value.find("frames") == nullptr);
    }
    for (const PlistValue& item : value.items()) walk(item, depth + 1);
}

// Both ends of a range are allowed. NaN fails both comparisons, and a key missing from the table
// gives false, so a misspelled name fails its check instead of passing unnoticed.
bool within(double v, const char* key) {
    for (const engine::limits::Range& range : engine::limits::kParticleRanges)
        if (std::string_view(range.key) == key) return v >= range.least && v <= range.most;
    return false;
}

void checkParticles(const PlistValue& root) {
    std::vector<std::string> problems;
    engine::ParticleDescription read = engine::ParticleDescription::fromPlist(root, &problems);
    // The picture is the texture cache's business; the soft dot made in memory stands in.
    read.texture.clear();
    // The emitter brings what was read inside the limits.
    auto system = engine::ParticleSystem::createWithDescription(read);
    // The checks look at the description the system holds, not at the one read from the document,
    // which may still be out of range.
    const engine::ParticleDescription& d = system->description();
    FUZZ_CHECK(within(d.capacity, "capacity") && within(d.rate, "rate"));
    // Exactly -1 is accepted as well, whatever the range says.
    FUZZ_CHECK(within(d.duration, "duration") || d.duration == -1);
    FUZZ_CHECK(within(d.life, "life") && within(d.lifeJitter, "lifeJitter"));
    FUZZ_CHECK(within(d.speed, "speed") && within(d.speedJitter, "speedJitter"));
    FUZZ_CHECK(within(d.direction, "direction") && within(d.directionJitter, "directionJitter"));
    FUZZ_CHECK(within(d.gravity.x, "gravity") && within(d.gravity.y, "gravity"));
    FUZZ_CHECK(within(d.spread.x, "spread") && within(d.spread.y, "spread"));
    FUZZ_CHECK(within(d.sizeFrom, "sizeFrom") && within(d.sizeTo, "sizeTo"));
    FUZZ_CHECK(within(d.spinFrom, "spinFrom") && within(d.spinTo, "spinTo"));

    fuzz::CheckingBackend backend;
    engine::DrawContext context(&backend);
    // Sixty steps of 1/60 make one second. The count is compared with the capacity after every
    // step, so an overshoot that later dies away is still caught.
    for (int frame = 0; frame < 60; ++frame) {
        system->update(1.0f / 60);
        FUZZ_CHECK(system->particleCount() <= static_cast<std::size_t>(d.capacity));
    }
    backend.beginFrame({});
    system->draw(context, engine::Affine{});
    backend.endFrame();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    // Malformed input is an expected outcome: it must come back without a value and with a reason,
    // and the run ends there.
    std::optional<PlistValue> root = engine::parsePlist(fuzz::bytes(data, size), &error);
    if (!root) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    walk(*root, 0);
    engine::StringDictionary dictionary(*root);
    // The dictionary may leave entries out but not invent them. A root that is not a dictionary
    // has no keys, so its string dictionary must be empty.
    FUZZ_CHECK(dictionary.size() <= root->keys().size());
    for (const std::string& key : root->keys())
        if (dictionary.has(key)) (void)dictionary.text(key);
    // The root goes in whatever its type, so a description must also come out of an array or a
    // lone scalar.
    checkParticles(*root);
    return 0;
}
