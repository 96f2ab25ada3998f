/*
 * Plays the start, mode and grade screens headless on small test content and checks what they
 * show, what sounds and host calls a tap causes, and where the buttons lead. A fixture launches a
 * fresh session for each test, and its helpers walk from the start screen to the modes and on to
 * the grades, so they must begin on the start screen. Audio events and host calls pile up until
 * taken; a test that judges one tap therefore empties them first. Stored progress is put into the
 * settings and shows after a relaunch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/director/director.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "game/app/globals.h"
#include "game/screens/select_game.h"
#include "game/screens/select_pass_layer.h"
#include "game/screens/start_layer.h"
#include "tests/game/game_session.h"
#include "tests/game/mini_content.h"

#if __has_include("game/screens/list_layer.h")
#include "game/screens/list_layer.h"
// Set when the poem list's header can be found; the grade test then expects the list itself
// instead of a log message.
#define HAS_POEM_LIST 1
#endif
#if __has_include("game/screens/level_view.h")
#include "game/screens/level_view.h"
// Does the same for the level map and the test of the other modes.
#define HAS_LEVEL_MAP 1
#endif

namespace {

using game_test::GameSession;
using game_test::MiniContent;

const engine::Vec2 kStart{StartLayer::kStartX, StartLayer::kStartY};
const engine::Vec2 kMusic{StartLayer::kMusicX, StartLayer::kMusicY};
const engine::Vec2 kRating{StartLayer::kRatingX, StartLayer::kRatingY};
const engine::Vec2 kUp{SelectGame::kUpX, SelectGame::kUpY};

std::vector<std::string> ops(const std::vector<engine::AudioEvent>& events) {
    return game_test::describe(events);
}

// Requires exactly one click, so a press handled twice fails as surely as a silent one. Other
// events may stand beside it, but clicks from earlier taps must have been taken already.
bool playedClick(const std::vector<engine::AudioEvent>& events) {
    auto all = ops(events);
    return std::count(all.begin(), all.end(), "effect btn_click.mp3") == 1;
}

class ScreensTest : public ::testing::Test {
  protected:
    // Finds a menu item by the picture it shows now, so a button that swaps pictures is found only
    // under its current one. Returns null when nothing matches.
    engine::MenuItem* item(const std::string& normalPicture) const {
        for (engine::Node* node : game.nodes()) {
            auto* menuItem = dynamic_cast<engine::MenuItem*>(node);
            if (menuItem && GameSession::normalPicture(*menuItem) == normalPicture) return menuItem;
        }
        return nullptr;
    }
    // The first class in the list that is found wins, so callers wait for a fade to end before
    // they ask.
    std::string screen() const {
        for (const char* name :
             {"StartLayer", "SelectGame", "SelectPassLayer", "ListLayer", "LevelView"})
            if (game.findByClass(name)) return name;
        return "none";
    }
    // The start button has slid in after 0.3 s.
    void toModes() {
        // Until it has slid in, the button is not yet at the point tapped here.
        game.wait(0.4);
        game.tap(kStart);
        game.waitForFade();
        // A failed assertion leaves just this helper, not the test that called it; the test runs
        // on from the wrong screen and may report further failures.
        ASSERT_EQ(screen(), "SelectGame");
    }
    void toGrades() {
        toModes();
        game.tap(SelectGame::modePosition(0));
        game.waitForFade();
        ASSERT_EQ(screen(), "SelectPassLayer");
    }

    // Must stay declared before the session: members are initialised in this order and the session
    // is launched on this directory. Destruction runs the other way round, so the session ends
    // first.
    MiniContent content;
    GameSession game{content.dir()};
};

// Follows the entrance by total time since launch: at 0.9 s the start button is in place, at 1.6 s
// the first title picture, at 2.6 s the second. Each step also checks that the next picture has
// not moved yet, which fixes the order as well as the end points.
TEST_F(ScreensTest, StartScreenShowsItsPicturesTextsAndEntrance) {
    EXPECT_EQ(ops(game.takeAudio()), (std::vector<std::string>{"music bg.mp3", "resume_music"}));
    auto* background = game.findSprite("start.png");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->position(), engine::Vec2(360, 640));
    EXPECT_EQ(background->localZOrder(), 0);

    engine::MenuItem* start = item("gamestart1.png");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(GameSession::selectedPicture(*start), "gamestart1.png");
    // Waits beyond the left edge, before any time has been played.
    EXPECT_EQ(start->position(), engine::Vec2(-150, 500));
    auto* t1 = game.findSprite("t1.png");
    auto* t2 = game.findSprite("t2.png");
    ASSERT_TRUE(t1 && t2);
    game.wait(0.9);
    EXPECT_EQ(start->position(), engine::Vec2(360, 500));
    EXPECT_EQ(t1->position(), engine::Vec2(300, 1500));
    game.wait(0.7);
    // The first picture drops from y 1500 to 1130, while the second still waits to the right of
    // the 720-wide screen at x 900.
    EXPECT_EQ(t1->position(), engine::Vec2(300, 1130));
    EXPECT_EQ(t2->position(), engine::Vec2(900, 1080));
    game.wait(1.0);
    EXPECT_EQ(t2->position(), engine::Vec2(430, 1080));

    engine::MenuItem* rating = item("haoping.png");
    engine::MenuItem* music = item("bg_music_on1.png");
    ASSERT_TRUE(rating && music);
    EXPECT_EQ(GameSession::selectedPicture(*rating), "haoping2.png");
    EXPECT_EQ(rating->position(), kRating);
    EXPECT_EQ(GameSession::selectedPicture(*music), "bg_music_on2.png");
    EXPECT_EQ(music->position(), kMusic);
    // Both buttons sit in one parent at the origin, so their local positions equal the screen
    // points that the tests tap.
    EXPECT_EQ(rating->parent(), music->parent());
    EXPECT_EQ(rating->parent()->position(), engine::Vec2(0, 0));

    auto* petals = dynamic_cast<engine::ParticleSystem*>(game.findByClass("ParticleSystem"));
    ASSERT_NE(petals, nullptr);
    EXPECT_EQ(petals->fileName(), "taohua.plist");
    EXPECT_EQ(petals->position(), engine::Vec2(200, 1220));
    EXPECT_EQ(petals->localZOrder(), 1);
    EXPECT_TRUE(petals->autoRemoveOnFinish());

    engine::Label* caption = game.findLabel(MiniContent::kFinishedText);
    // Nothing is stored yet, so the count of finished poems is 0.
    engine::Label* count = game.findLabel("0");
    ASSERT_TRUE(caption && count);
    for (engine::Label* label : {caption, count}) {
        EXPECT_EQ(label->fontName(), "Arial");
        EXPECT_EQ(label->fontSize(), 32);
        EXPECT_EQ(label->color(), (engine::Color3{128, 128, 128}));
    }
    EXPECT_EQ(caption->position(), engine::Vec2(360, 630));
    EXPECT_EQ(count->position(), engine::Vec2(390, 630));
    auto* layer = dynamic_cast<engine::Layer*>(game.findByClass("StartLayer"));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isTouchEnabled());
}

// A grade with n playable poems counts n - 1 as finished, since its first is open from the start.
// Here grade 1 gives 5 - 1 = 4 and grade 3 gives 2 - 1 = 1, together 5; grades 2 and 4 have
// nothing stored and add nothing.
TEST_F(ScreensTest, FinishedPoemCountAddsThePlayablePoemsBeyondTheFirstOfEachGrade) {
    engine::settings().setBool("Orsek_Data_Existed", true);
    engine::settings().setInt("1_EnableQuestionNum", 5);
    engine::settings().setInt("3_EnableQuestionNum", 2);
    // The start screen was built before these values were written, so it has to be built again to
    // show them.
    game.relaunch();
    EXPECT_NE(game.findLabel("5"), nullptr);
    EXPECT_EQ(g_finishedPoemCount(), 5);
}

TEST_F(ScreensTest, MusicButtonPausesAndResumesTheSameTrackAndSwapsItsPictures) {
    // Drops the launch music, so the exact comparisons below see what one tap caused.
    game.takeAudio();
    auto* startLayer = dynamic_cast<StartLayer*>(game.findByClass("StartLayer"));
    ASSERT_NE(startLayer, nullptr);
    engine::MenuItem* music = startLayer->musicButton();

    game.tap(kMusic);
    EXPECT_FALSE(g_bBGMusic);
    EXPECT_EQ(ops(game.takeAudio()), std::vector<std::string>{"pause_music"});
    EXPECT_EQ(GameSession::normalPicture(*music), "bg_music_off1.png");
    EXPECT_EQ(GameSession::selectedPicture(*music), "bg_music_off2.png");

    game.tap(kMusic);
    EXPECT_TRUE(g_bBGMusic);
    EXPECT_EQ(ops(game.takeAudio()), std::vector<std::string>{"resume_music"});
    EXPECT_EQ(GameSession::normalPicture(*music), "bg_music_on1.png");
    EXPECT_EQ(GameSession::selectedPicture(*music), "bg_music_on2.png");
    // The event list shows just the resume; the backend's own state proves that the track is
    // playing again and is still the same one.
    auto* backend = dynamic_cast<engine::RecordingAudioBackend*>(engine::audio().backend());
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(backend->music().isPlaying());
    EXPECT_EQ(backend->music().track(), "bg.mp3");
}

TEST_F(ScreensTest, StartFadesToTheModesWithoutAClickEvenWithMusicOff) {
    game.tap(kMusic);
    // The button needs 0.3 s to slide in. The events are taken after this wait, so the pause from
    // the music tap does not count against the start button.
    game.wait(0.4);
    game.takeAudio();
    game.tap(kStart);
    // Looked at straight after the tap, because the transition is gone once the fade has ended.
    const engine::Transition* fade = engine::Director::get().transition();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->kind, engine::TransitionKind::Fade);
    EXPECT_FLOAT_EQ(fade->duration, 0.5f);
    game.waitForFade();
    EXPECT_EQ(screen(), "SelectGame");
    // Music is off: the mode screen only remembers its track.
    EXPECT_TRUE(game.takeAudio().empty());
    // The track name is kept although nothing was played, so switching music on later has a track
    // to use.
    EXPECT_EQ(g_bgName, "bg.mp3");

    // Back on a new start screen the switch still shows music off.
    game.keyBack();
    game.waitForFade();
    // This is a newly built layer, so its button has to be looked up again; its picture must come
    // from the current switch, not from a default.
    auto* startLayer = dynamic_cast<StartLayer*>(game.findByClass("StartLayer"));
    ASSERT_NE(startLayer, nullptr);
    EXPECT_EQ(GameSession::normalPicture(*startLayer->musicButton()), "bg_music_off1.png");
}

TEST_F(ScreensTest, RatingButtonAsksTheHostToOpenTheStorePage) {
    game.takeHostCalls();
    game.tap(kRating);
    auto calls = game.takeHostCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].classPath, hostBridgeClass());
    EXPECT_EQ(calls[0].method, "SendMsg");
    // In JNI notation this is a method that takes one int and returns nothing; the int tells the
    // host which request it is.
    EXPECT_EQ(calls[0].signature, "(I)V");
    EXPECT_EQ(calls[0].arg, 2);
}

TEST_F(ScreensTest, ModeScreenShowsFourModesAndAnUpButton) {
    toModes();
    auto* background = game.findSprite("abg0.jpg");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->position(), engine::Vec2(360, 640));
    // Pictures and places share one index, the mode type, which also gives the tag: type 2 is
    // gameicon_ddrl.png at (540, 710) with tag 1003.
    const char* pictures[] = {"gameicon_ppl.png", "gameicon_ggxs.png", "gameicon_ddrl.png",
                              "gameicon_ccgr.png"};
    const engine::Vec2 places[] = {{360, 1030}, {180, 710}, {540, 710}, {180, 330}};
    for (int type = 0; type < 4; ++type) {
        engine::MenuItem* mode = item(pictures[type]);
        ASSERT_NE(mode, nullptr) << pictures[type];
        EXPECT_EQ(GameSession::selectedPicture(*mode), pictures[type]);
        EXPECT_EQ(mode->tag(), 1001 + type);
        EXPECT_EQ(mode->position(), places[type]);
    }
    engine::MenuItem* up = item("up1.png");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(GameSession::selectedPicture(*up), "up2.png");
    EXPECT_EQ(up->position(), kUp);
    auto* layer = dynamic_cast<engine::Layer*>(game.findByClass("SelectGame"));
    EXPECT_TRUE(layer->isKeypadEnabled());
}

TEST_F(ScreensTest, GradeScreenShowsEachGradeWithItsProgress) {
    engine::settings().setBool("Orsek_Data_Existed", true);
    // Ten playable poems show as nine finished, hence 9/93 for the second grade below; grades
    // without a stored value show 0.
    engine::settings().setInt("2_EnableQuestionNum", 10);
    game.relaunch();
    toGrades();
    auto* background = game.findSprite("abg1.jpg");
    auto* title = game.findSprite("game_title0.png");
    ASSERT_TRUE(background && title);
    EXPECT_EQ(background->position(), engine::Vec2(360, 640));
    EXPECT_EQ(title->position(), engine::Vec2(230, 1210));

    engine::Node* layer = game.findByClass("SelectPassLayer");
    std::vector<engine::Label*> progressLabels;
    // Keeps just the labels that hang directly on the layer. They are matched to the grades by
    // their order, so the layer must add them from the first grade to the last.
    for (engine::Label* label : game.labels())
        if (label->parent() == layer) progressLabels.push_back(label);
    ASSERT_EQ(progressLabels.size(), 4u);

    const std::string progress[] = {"0/80", "9/93", "0/101", "0/101"};
    for (int i = 0; i < 4; ++i) {
        const std::string picture = "grade" + std::to_string(i) + "_btn1.png";
        engine::MenuItem* grade = item(picture);
        ASSERT_NE(grade, nullptr) << picture;
        EXPECT_EQ(GameSession::selectedPicture(*grade), "grade_btn2.png");
        EXPECT_EQ(grade->tag(), 1001 + i);
        // The buttons stand 180 apart going down: y is 1065, 885, 705 and 525. The progress label
        // hangs off its button, so for the first grade it lies at (420, 995).
        EXPECT_EQ(grade->position(), engine::Vec2(360, 1065.0f - 180 * i));

        engine::Label* label = progressLabels[static_cast<std::size_t>(i)];
        EXPECT_EQ(label->string(), MiniContent::kProgressText + progress[i]);
        EXPECT_EQ(label->position(), grade->position() + engine::Vec2(60, -70));
        EXPECT_EQ(label->localZOrder(), 100);
        EXPECT_EQ(label->fontName(), "Arial");
        EXPECT_EQ(label->fontSize(), 24);
        EXPECT_EQ(label->color(), engine::colors::black);
    }
}

// The up button and the Back key lead one screen back, with the click sound.
struct BackCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    bool fromGrades;
    bool byKey;
    // Compared with what screen() returns, so it must be one of the class names listed there.
    const char* lands;
};

// Takes the parameter through the interface class because ScreensTest already derives from Test;
// TestWithParam would bring in a second Test base.
class BackTest : public ScreensTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackTest, GoesOneScreenBackWithTheClick) {
    const BackCase& c = GetParam();
    if (c.fromGrades) {
        toGrades();
    } else {
        toModes();
    }
    // The way to the grades plays a click of its own. Left in the list, it would make the count
    // two and fail the check.
    game.takeAudio();
    if (c.byKey) {
        game.keyBack();
    } else {
        game.tap(kUp);
    }
    // Taken before the fade is waited for, so the click must come with the press itself.
    EXPECT_TRUE(playedClick(game.takeAudio()));
    game.waitForFade();
    EXPECT_EQ(screen(), c.lands);
}

INSTANTIATE_TEST_SUITE_P(Ways, BackTest,
                         ::testing::Values(BackCase{"ModesByKey", false, true, "StartLayer"},
                                           BackCase{"ModesByUp", false, false, "StartLayer"},
                                           BackCase{"GradesByKey", true, true, "SelectGame"},
                                           BackCase{"GradesByUp", true, false, "SelectGame"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second press comes 0.2 s into the fade. Had either screen handled it, there would be a
// second click or the walk would go on to the start screen; instead one click is heard, the modes
// are shown and no further transition is left running.
TEST_F(ScreensTest, ABackPressDuringAFadeIsNotHandledByEitherScreen) {
    toGrades();
    game.takeAudio();
    game.keyBack();
    game.wait(0.2);
    game.keyBack();
    game.waitForFade();
    EXPECT_TRUE(playedClick(game.takeAudio()));
    EXPECT_EQ(screen(), "SelectGame");
    EXPECT_EQ(engine::Director::get().transition(), nullptr);
}

TEST_F(ScreensTest, PoemPuzzleLeadsToTheGradesWithTheClick) {
    toModes();
    game.takeAudio();
    game.tap(SelectGame::modePosition(0));
    EXPECT_TRUE(playedClick(game.takeAudio()));
    game.waitForFade();
    EXPECT_EQ(screen(), "SelectPassLayer");
}

TEST_F(ScreensTest, OtherModesLeadToTheirLevelMaps) {
    // Type 0 leads to the grades and has its own test. The maps number their modes from 1, so
    // types 1, 2 and 3 open modes 2, 3 and 4.
    for (int type = 1; type < 4; ++type) {
        toModes();
        // Must exist before the tap to catch the message that the build without a level map
        // expects.
        store_test::LogCapture log;
        game.takeAudio();
        game.tap(SelectGame::modePosition(type));
        EXPECT_TRUE(playedClick(game.takeAudio()));
        game.waitForFade();
#ifdef HAS_LEVEL_MAP
        auto* map = dynamic_cast<LevelView*>(game.findByClass("LevelView"));
        ASSERT_NE(map, nullptr) << type;
        EXPECT_EQ(map->mode, type + 1);
        // Returns to the start screen, where toModes has to begin for the next type.
        game.relaunch();
#else
        EXPECT_EQ(screen(), "SelectGame");
        EXPECT_TRUE(log.contains("the level map of mode " + std::to_string(type + 1) +
                                 " is not built yet"));
        game.relaunch();
#endif
    }
}

TEST_F(ScreensTest, GradesLeadToTheirPoemLists) {
    for (int i = 0; i < 4; ++i) {
        toGrades();
        store_test::LogCapture log;
        game.takeAudio();
        game.tap(SelectPassLayer::gradePosition(i));
        EXPECT_TRUE(playedClick(game.takeAudio()));
        game.waitForFade();
#ifdef HAS_POEM_LIST
        auto* list = dynamic_cast<ListLayer*>(game.findByClass("ListLayer"));
        ASSERT_NE(list, nullptr) << i;
        // Buttons count from 0 and grades from 1, so the first button opens grade 1.
        EXPECT_EQ(list->grade, i + 1);
#else
        // Without the list the tap still clicks, but the grade screen stays and the log names the
        // grade.
        EXPECT_EQ(screen(), "SelectPassLayer");
        EXPECT_TRUE(
            log.contains("the poem list of grade " + std::to_string(i + 1) + " is not built yet"));
#endif
        // The next round walks in from the start screen again.
        game.relaunch();
    }
}

}  // namespace
