/*
 * Runs particle systems frame by frame and checks how they emit, move, die, draw and cope with bad
 * descriptions. The fixture writes each description as a property list into a temporary assets
 * root, creates a system from it and adds it to the test scene. Tests then advance frames and read
 * the system's counters or the quads caught by a recording backend. The expected numbers rest on a
 * frame of 1/60 second. Captured logs verify that a faulty description gives one warning, however
 * many keys are wrong.
 */
#include "engine/scene/particle_system.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/media/texture_cache.h"
#include "engine/store/files.h"
#include "scroll_test_support.h"
#include "store_test_support.h"

using engine::ParticleSystem;
using engine::Ref;
using engine::Vec2;

namespace {

// A description with every key; tests replace or drop the ones they care about.
std::map<std::string, std::string> fullDescription() {
    // Values keep their property list tags, so a test can also supply the wrong type. Emission
    // lasts 0.5 s or 30 frames and a life is 0.25 s or 15 frames, so about 15 particles live at
    // once. Jitter and spread are zero, which makes the motion predictable.
    return {
        {"texture", "<string>petal.png</string>"},
        {"capacity", "<integer>100</integer>"},
        {"rate", "<real>60</real>"},
        {"duration", "<real>0.5</real>"},
        {"life", "<real>0.25</real>"},
        {"lifeJitter", "<real>0</real>"},
        {"speed", "<real>100</real>"},
        {"speedJitter", "<real>0</real>"},
        {"direction", "<real>90</real>"},
        {"directionJitter", "<real>0</real>"},
        {"gravity", "<string>0,0</string>"},
        {"spread", "<string>0, 0</string>"},
        {"sizeFrom", "<real>10</real>"},
        {"sizeTo", "<real>20</real>"},
        {"spinFrom", "<real>0</real>"},
        {"spinTo", "<real>0</real>"},
        {"colorFrom", "<string>255,0,0,255</string>"},
        {"colorTo", "<string>0,0,255,255</string>"},
    };
}

class ParticleSystemTest : public views_test::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The assets root belongs to the shared file service, so the old value is kept and put
        // back in TearDown. Otherwise later tests would look for their files in this directory.
        savedRoot_ = engine::files().assetsRoot();
        engine::files().setAssetsRoot(dir_.path().string());
        // The picture is not what these tests look at; keep its warning out of their logs.
        engine::textureCache().put("petal.png",
                                   engine::TextureCache::makePlaceholder("petal.png", 32, 32));
    }
    void TearDown() override {
        engine::files().setAssetsRoot(savedRoot_);
        SceneTest::TearDown();
    }

    // Writes a description under a name no other test uses (warnings come once per name).
    std::string write(const std::map<std::string, std::string>& keys) {
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        // Values go in as raw markup without escaping, so they must already be well-formed
        // elements.
        for (const auto& [key, value] : keys) xml += "  <key>" + key + "</key>" + value + "\n";
        xml += "</dict>\n</plist>\n";
        // The counter is static and runs on across tests, because a fresh fixture is built for
        // each one. A counter starting over could repeat a name within a test suite's run.
        std::string name = "particles-" + std::to_string(++written_) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                           ".plist";
        dir_.write(name, xml);
        return name;
    }

    // Returns a reference as well as adding to the scene, so a test can still question a system
    // that has removed itself.
    Ref<ParticleSystem> addSystem(const std::map<std::string, std::string>& keys) {
        auto system = ParticleSystem::create(write(keys));
        system->setPosition(360, 640);
        scene().addChild(system.get(), 1);
        return system;
    }

    // The centre of each drawn particle, relative to the system's position.
    std::vector<Vec2> drawnCentres(const ParticleSystem& system) {
        // Drawing does not need another frames call, so the centres belong to the state the test
        // has just reached.
        views_test::RecordingBackend backend;
        director().drawFrame(backend);
        std::vector<Vec2> centres;
        for (const auto& draw : backend.draws) {
            // Picks draws by texture, so two systems with the same picture in one scene would be
            // mixed together here.
            if (draw.texture != system.texture()) continue;
            // Four vertices in a row form one particle. Testing i + 3 against the size also ends
            // the loop cleanly on an empty list, where subtracting from an unsigned size would
            // wrap.
            for (std::size_t i = 0; i + 3 < draw.vertices.size(); i += 4) {
                Vec2 sum;
                for (std::size_t k = 0; k < 4; ++k) sum += draw.vertices[i + k].position;
                // The mean of the four corners is the centre whatever the particle's size or spin.
                centres.push_back(sum * 0.25f - system.position());
            }
        }
        return centres;
    }

    store_test::TempDir dir_;
    std::string savedRoot_;
    static inline int written_ = 0;
};

TEST_F(ParticleSystemTest, AFiniteSystemFinishesAndRemovesItself) {
    store_test::LogCapture log;
    auto system = addSystem(fullDescription());
    system->setAutoRemoveOnFinish(true);
    // A control with the same description but without auto-removal, so the only difference between
    // the two is that setting.
    auto kept = addSystem(fullDescription());

    // One frame short of the 30 that make up the 0.5 s of emission.
    frames(29);
    EXPECT_TRUE(system->isActive());
    EXPECT_GT(system->particleCount(), 10u);
    frames(1);
    EXPECT_FALSE(system->isActive()) << "emission ends after 0.5 s";
    EXPECT_FALSE(system->isFinished()) << "the last particles still live";
    std::size_t alive = system->particleCount();
    // Nothing new is born now, so the count can only fall as the 15-frame lives run out.
    frames(5);
    EXPECT_LT(system->particleCount(), alive);
    EXPECT_EQ(system->parent(), &scene());

    // Brings the total to 50 frames. The last particle is born by frame 30 and lives 15 more, so
    // the system is finished by then with a few frames to spare.
    frames(15);
    EXPECT_TRUE(system->isFinished());
    EXPECT_EQ(system->parent(), nullptr);
    EXPECT_FALSE(system->isRunning());
    EXPECT_TRUE(kept->isFinished());
    EXPECT_EQ(kept->parent(), &scene()) << "without auto-removal a finished system stays";
    // The message reads the first warning, which is there only when the check fails. The macro
    // evaluates the message only in that case.
    EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
}

TEST_F(ParticleSystemTest, AnEndlessSystemKeepsWithinItsCapacity) {
    auto keys = fullDescription();
    // A duration of -1 means that emission has no end.
    keys["duration"] = "<real>-1</real>";
    keys["capacity"] = "<integer>25</integer>";
    // At 600 a second and a life of 2 s, about 1200 particles would be alive without the limit, so
    // the capacity of 25 is what holds the count.
    keys["rate"] = "<real>600</real>";
    keys["life"] = "<real>2</real>";
    auto system = addSystem(keys);
    for (int second = 0; second < 5; ++second) {
        frames(60);
        EXPECT_LE(system->particleCount(), 25u);
    }
    // Five seconds is more than two lifetimes, so a full count here also shows that the places of
    // dead particles are used again.
    EXPECT_EQ(system->particleCount(), 25u);
    EXPECT_TRUE(system->isActive());
    EXPECT_FALSE(system->isFinished());
}

TEST_F(ParticleSystemTest, StoppingLetsTheParticlesRunOutAndResetStartsAgain) {
    auto keys = fullDescription();
    keys["duration"] = "<real>-1</real>";
    auto system = addSystem(keys);
    frames(10);
    system->stopSystem();
    // One frame more than the 15-frame life, so even a particle born just before the stop is gone.
    // An endless system can finish only this way.
    frames(16);
    EXPECT_TRUE(system->isFinished());
    system->resetSystem();
    frames(2);
    EXPECT_TRUE(system->isActive());
    EXPECT_GT(system->particleCount(), 0u);
}

TEST_F(ParticleSystemTest, AMissingFileWarnsOnceAndGivesADefaultSystem) {
    store_test::LogCapture log;
    auto system = ParticleSystem::create("no-such-petals.plist");
    scene().addChild(system.get());
    frames(30);
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_TRUE(log.contains("no-such-petals.plist"));
    EXPECT_TRUE(system->isActive());
    EXPECT_GT(system->particleCount(), 0u);
    // Compared with a freshly built description, so the test does not break when the default
    // itself changes.
    EXPECT_EQ(system->description().capacity, engine::ParticleDescription{}.capacity);
    // The missing file names no picture, yet the system must still have a texture to draw with.
    // The check has to stop the test, because the next line matches draws against it.
    ASSERT_NE(system->texture(), nullptr);
    EXPECT_FALSE(drawnCentres(*system).empty());
}

TEST_F(ParticleSystemTest, MissingAndUnreadableKeysWarnOnceAndKeepTheirDefaults) {
    store_test::LogCapture log;
    auto keys = fullDescription();
    keys.erase("capacity");
    keys.erase("life");
    keys["gravity"] = "<string>down</string>";
    keys["colorTo"] = "<string>1,2</string>";
    // The nan spoils the whole pair: both components go back to the default, and the huge second
    // number is not limited on its own.
    keys["spread"] = "<string>nan, -1e9</string>";
    keys["colorFrom"] = "<string>inf,0,0</string>";
    // A number in a string element is still accepted, so this key must not show up in the warning.
    keys["rate"] = "<string>7.5</string>";
    std::string name = write(keys);
    auto first = ParticleSystem::create(name);
    // A second system from the same file must not add a second warning, which the count below
    // checks.
    auto second = ParticleSystem::create(name);

    // Stops the test when there is no warning, because the next line takes the first one.
    ASSERT_EQ(log.warnings().size(), 1u);
    const std::string& line = log.warnings()[0];
    for (const char* part :
         {"missing capacity", "missing life", "unreadable gravity", "unreadable colorTo",
          "unreadable spread", "unreadable colorFrom", name.c_str()})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
    const engine::ParticleDescription defaults;
    EXPECT_EQ(first->description().capacity, defaults.capacity);
    EXPECT_EQ(first->description().life, defaults.life);
    EXPECT_EQ(first->description().gravity, defaults.gravity);
    EXPECT_EQ(first->description().colorTo, defaults.colorTo);
    EXPECT_EQ(first->description().spread, defaults.spread);
    EXPECT_EQ(first->description().colorFrom, defaults.colorFrom);
    EXPECT_EQ(first->description().rate, 7.5f) << "numbers written as strings still read";
    EXPECT_EQ(first->description().texture, "petal.png");
}

// One row of the motion table. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores. Gravity is text because it goes straight into the
// description.
struct MotionCase {
    const char* name;
    float direction;
    float speed;
    const char* gravity;
    Vec2 after30Frames;
};

class ParticleMotion : public ParticleSystemTest,
                       public ::testing::WithParamInterface<MotionCase> {};

TEST_P(ParticleMotion, DirectionSpeedAndGravityMoveAParticle) {
    const MotionCase& c = GetParam();
    auto keys = fullDescription();
    // One place and a life of 10 s mean that the particle seen at birth is the same one measured
    // 30 frames later, with no newer one beside it.
    keys["capacity"] = "<integer>1</integer>";
    keys["life"] = "<real>10</real>";
    keys["duration"] = "<real>-1</real>";
    keys["direction"] = "<real>" + std::to_string(c.direction) + "</real>";
    keys["speed"] = "<real>" + std::to_string(c.speed) + "</real>";
    keys["gravity"] = std::string("<string>") + c.gravity + "</string>";
    auto system = addSystem(keys);
    frames(1);  // born this frame, at the origin
    std::vector<Vec2> born = drawnCentres(*system);
    ASSERT_EQ(born.size(), 1u);
    // A particle does not move in the frame it is born, so the 30 frames below count as whole
    // steps.
    EXPECT_NEAR(born[0].x, 0, 1e-3);
    EXPECT_NEAR(born[0].y, 0, 1e-3);
    frames(30);
    std::vector<Vec2> moved = drawnCentres(*system);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NEAR(moved[0].x, c.after30Frames.x, 0.01);
    // For the falling case, 30 * 31 / 2 is 465 steps of 120 / 3600, which gives 15.5. Smooth
    // motion would give 15, so the tolerance of 0.01 is tight enough to notice a change in the
    // order of the update.
    EXPECT_NEAR(moved[0].y, c.after30Frames.y, 0.01);
}

// Velocity takes the gravity of a frame before the particle moves, so after n frames of dt a
// particle has fallen g * dt^2 * n (n + 1) / 2.
INSTANTIATE_TEST_SUITE_P(Cases, ParticleMotion,
                         ::testing::Values(MotionCase{"Up", 90, 100, "0,0", {0, 50}},
                                           MotionCase{"Right", 0, 100, "0,0", {50, 0}},
                                           MotionCase{"Left", 180, 60, "0,0", {-30, 0}},
                                           MotionCase{"Falling", 0, 0, "0,-120", {0, -15.5f}},
                                           MotionCase{"Drifting", 90, 20, "60,0", {7.75f, 10}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ParticleSystemTest, ParticlesAreDrawnAsTexturedQuadsInOneCall) {
    auto keys = fullDescription();
    // Start and end angle are equal, so the quarter turn does not depend on the particle's age.
    keys["spinFrom"] = "<real>90</real>";
    keys["spinTo"] = "<real>90</real>";
    auto system = addSystem(keys);
    frames(1);
    views_test::RecordingBackend backend;
    director().drawFrame(backend);
    ASSERT_EQ(backend.draws.size(), 1u);
    const views_test::Draw& draw = backend.draws[0];
    EXPECT_EQ(draw.texture, system->texture());
    EXPECT_EQ(draw.texture->name(), "petal.png");
    // Each particle is a quad of four vertices and two triangles, hence six indices.
    ASSERT_EQ(draw.vertices.size(), 4 * system->particleCount());
    EXPECT_EQ(draw.indices.size(), 6 * system->particleCount());
    // Just born: the start colour and size, turned a quarter clockwise.
    const engine::Vertex& first = draw.vertices[0];
    EXPECT_EQ(first.color, (engine::Color4{255, 0, 0, 255}));
    EXPECT_EQ(first.uv, Vec2(0, 1));
    // A size of 10 puts the corners 5 from the centre. The lower left corner (-5, -5) turned
    // clockwise lands at (-5, 5), and the opposite corner (5, 5) at (5, -5).
    EXPECT_NEAR(first.position.x - 360, -5, 1e-3);
    EXPECT_NEAR(first.position.y - 640, 5, 1e-3);
    EXPECT_NEAR(draw.vertices[2].position.x - 360, 5, 1e-3);
    EXPECT_NEAR(draw.vertices[2].position.y - 640, -5, 1e-3);
}

TEST_F(ParticleSystemTest, RandomnessLeavesTheCLibraryGeneratorAlone) {
    auto keys = fullDescription();
    keys["duration"] = "<real>-1</real>";
    // The jitter and spread make the systems really draw random numbers; with zeros the test could
    // pass without using any.
    keys["directionJitter"] = "<real>180</real>";
    keys["speedJitter"] = "<real>50</real>";
    keys["spread"] = "<string>30,30</string>";
    std::string name = write(keys);

    srand48(1234);
    std::vector<long> expected;
    for (int i = 0; i < 8; ++i) expected.push_back(lrand48());

    // Seeds again with the same value, so the numbers read between frames must repeat the first
    // run exactly. One call to this generator by the engine would shift the rest.
    srand48(1234);
    std::vector<long> drawn;
    auto a = ParticleSystem::create(name);
    auto b = ParticleSystem::create(name);
    scene().addChild(a.get());
    scene().addChild(b.get());
    for (int i = 0; i < 8; ++i) {
        frames(5);
        drawn.push_back(lrand48());
    }
    EXPECT_EQ(drawn, expected);

    // Two systems from one description and seed behave alike.
    views_test::RecordingBackend backend;
    director().drawFrame(backend);
    ASSERT_EQ(backend.draws.size(), 2u);
    // Both lists are indexed together in the loop, so unequal sizes have to stop the test first.
    ASSERT_EQ(backend.draws[0].vertices.size(), backend.draws[1].vertices.size());
    for (std::size_t i = 0; i < backend.draws[0].vertices.size(); ++i)
        EXPECT_EQ(backend.draws[0].vertices[i].position, backend.draws[1].vertices[i].position);
}

TEST_F(ParticleSystemTest, NothingMovesOffScreenAndRemovalWithCleanupIsUndoneByComingBack) {
    auto keys = fullDescription();
    keys["duration"] = "<real>-1</real>";
    auto system = addSystem(keys);
    // Removed before a single frame has run, so no particle exists yet. The local reference keeps
    // the system alive while it has no parent.
    system->removeFromParent(true);
    frames(30);
    EXPECT_EQ(system->particleCount(), 0u);
    scene().addChild(system.get());
    // A rising count shows that the system is updated again once it is back in the scene, although
    // the removal asked for cleanup.
    frames(3);
    EXPECT_GT(system->particleCount(), 0u);
}

TEST_F(ParticleSystemTest, NumbersBeyondWhatCanBeDrawnAreBroughtInsideWithOneWarning) {
    store_test::LogCapture log;
    auto keys = fullDescription();
    keys["capacity"] = "<integer>16777216</integer>";
    keys["rate"] = "<real>1e12</real>";
    // The endless duration is a legal value, so it is not among the expected complaints.
    keys["duration"] = "<real>-1</real>";
    keys["life"] = "<real>1e30</real>";
    keys["sizeFrom"] = "<real>-5</real>";
    keys["spread"] = "<string>1e9,3</string>";
    auto system = addSystem(keys);
    ASSERT_EQ(log.warnings().size(), 1u);
    for (const char* part : {"capacity out of range", "rate out of range", "life out of range",
                             "sizeFrom out of range", "spread out of range"})
        EXPECT_NE(log.warnings()[0].find(part), std::string::npos) << part;
    const engine::ParticleDescription& d = system->description();
    // Values outside the range go to the nearest limit, unlike unreadable ones, which fall back to
    // the default. A size of -5 becomes 0 and a life of 1e30 becomes 60.
    EXPECT_EQ(d.capacity, 1000);
    EXPECT_EQ(d.rate, 1000);
    EXPECT_EQ(d.life, 60);
    EXPECT_EQ(d.sizeFrom, 0);
    // Each component is limited by itself: 1e9 comes down to 4096 while the 3 is kept.
    EXPECT_EQ(d.spread, Vec2(4096, 3));
    // Ten frames stay within the capacity the engine can draw.
    frames(10);
    EXPECT_LE(system->particleCount(), 1000u);
    EXPECT_GT(system->particleCount(), 0u);
}

TEST_F(ParticleSystemTest, ADescriptionMadeInCodeIsHeldToTheSameLimitsWithOneWarning) {
    store_test::LogCapture log;
    engine::ParticleDescription made;
    made.capacity = 5000;
    made.rate = 1e6f;
    // Any negative duration other than -1 is out of range, but it is brought to -1, so the system
    // remains endless.
    made.duration = -7;
    // Not a number has no nearest limit, so this field gets the default life and its own wording
    // in the warning.
    made.life = std::nanf("");
    made.spread = {1e9f, 3};
    made.sizeFrom = -5;
    // Infinity in code counts as out of range and is brought to the limit of 36000, whereas the
    // same word in a file makes the key unreadable.
    made.spinTo = std::numeric_limits<float>::infinity();
    auto system = ParticleSystem::createWithDescription(made);
    scene().addChild(system.get());

    ASSERT_EQ(log.warnings().size(), 1u);
    for (const char* part : {"made in code", "capacity out of range", "rate out of range",
                             "duration out of range", "life not a number", "spread out of range",
                             "sizeFrom out of range", "spinTo out of range"})
        EXPECT_NE(log.warnings()[0].find(part), std::string::npos) << part;
    const engine::ParticleDescription& d = system->description();
    EXPECT_EQ(d.capacity, 1000);
    EXPECT_EQ(d.rate, 1000);
    EXPECT_EQ(d.duration, -1) << "still emits for ever";
    EXPECT_EQ(d.life, engine::ParticleDescription{}.life);
    EXPECT_EQ(d.spread, Vec2(4096, 3));
    EXPECT_EQ(d.sizeFrom, 0);
    EXPECT_EQ(d.spinTo, 36000);
    // At the limited rate of 1000 a second, ten frames give roughly 167 births, so the count is
    // above zero and well inside the capacity.
    frames(10);
    EXPECT_LE(system->particleCount(), 1000u);
    EXPECT_GT(system->particleCount(), 0u);

    // The same description again is not warned about twice; one inside the limits not at all.
    auto again = ParticleSystem::createWithDescription(made);
    auto sound = ParticleSystem::createWithDescription(engine::ParticleDescription{});
    // Still one warning after three systems, which covers both the repeated description and the
    // one built from defaults.
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_EQ(sound->description().capacity, engine::ParticleDescription{}.capacity);
}

}  // namespace
