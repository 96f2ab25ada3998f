// Music as a player hears it across screens: whatever the order of screens, with music on, the
// screen the player lands on plays its track.
#include "engine/media/audio.h"
#include "game/app/screen_links.h"
#include "game/screens/list_layer.h"
#include "game/screens/start_layer.h"
#include "poem_test_support.h"

namespace poem_test {
namespace {

// Starts each test with three two-line poems, so pass 1 has a pass after it to move on to.
class MusicTest : public PoemTest {
  protected:
    void SetUp() override {
        PoemTest::SetUp();
        std::vector<PoemTableRow> rows;
        for (int i = 1; i <= 3; ++i) {
            rows.push_back(poemRow("title" + std::to_string(i), "author" + std::to_string(i),
                                   {"白日依山尽，", "黄河入海流。"}));
        }
        setPoems(rows);
    }
    // With no recording backend the cast gives null and an empty state is returned; it is static
    // so that the reference stays valid.
    static const engine::MusicState& music() {
        auto* backend = dynamic_cast<engine::RecordingAudioBackend*>(engine::audio().backend());
        static const engine::MusicState kNone;
        return backend ? backend->music() : kNone;
    }
    // The track a player hears now; empty when none plays.
    static std::string heard() { return music().isPlaying() ? music().track() : std::string(); }
    // The solved pass's dialog, slid in.
    FinishDlgLayer* finishedPass() {
        GameLayer* layer = startSettledPass(2, 1);
        // The step counts are set by hand, so the dialog opens as for a solved pass without any
        // tile being moved.
        layer->qipan.stepNum = 12;
        layer->leftStep = 5;
        layer->showFinishDlg();
        wait(2.6);
        return dynamic_cast<FinishDlgLayer*>(layer->getChildByTag(GameLayer::kFinishDlgTag));
    }
    // Index 0 leads back to the poem list and 2 to the next pass. The index is not range-checked.
    static engine::MenuItem* button(FinishDlgLayer* dlg, int index) {
        return dynamic_cast<engine::MenuItem*>(
            dlg->buttonMenu()->children()[static_cast<std::size_t>(index)].get());
    }
    void fade() { wait(0.6); }
};

TEST_F(MusicTest, ReturnFromTheFinishDialogKeepsThePoemListsMusic) {
    FinishDlgLayer* dlg = finishedPass();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(music().track(), "finishDlg.mp3");
    tapNode(button(dlg, 0));
    fade();
    // Landing on the list is checked first, since the track alone would not show which screen is
    // playing it.
    ASSERT_NE(findAll(scene(), [](engine::Node* n) { return dynamic_cast<ListLayer*>(n); }).size(),
              0u);
    EXPECT_EQ(heard(), "bg.mp3");
}

TEST_F(MusicTest, BackWhileTheDialogSlidesOutStartsNoPassUnderThePoemList) {
    FinishDlgLayer* dlg = finishedPass();
    ASSERT_NE(dlg, nullptr);
    tapNode(button(dlg, 2));  // next
    // Short enough that the dialog is still sliding out when the back key arrives.
    wait(0.1);
    // The result is dropped so that the later count covers only sounds made after this point.
    effects();
    run().keyBack();
    fade();
    EXPECT_EQ(count(effects(), "begin.mp3"), 0);
    EXPECT_EQ(heard(), "bg.mp3");
}

TEST_F(MusicTest, BackBeforeAPendingFinishDialogOpensNoDialogUnderThePoemList) {
    GameLayer* layer = startSettledPass(2, 1);
    layer->showFinishDlgDelay();
    // Back comes while the dialog is still due; the fade then brings the time to 2.2 + 0.6 = 2.8
    // seconds, so a dialog left pending would have shown itself by the checks.
    wait(2.2);
    effects();
    run().keyBack();
    fade();
    EXPECT_EQ(count(effects(), "finish.mp3"), 0);
    EXPECT_EQ(heard(), "bg.mp3");
}

TEST_F(MusicTest, MusicTurnedOnAfterAPassPlaysTheStartScreensTrack) {
    auto start = StartLayer::create();
    engine::Director::get().replaceScene(g_sceneWithLayer(start));
    wait(0.4);
    tap({StartLayer::kMusicX, StartLayer::kMusicY});  // off
    // Stops the test here if the tap missed, as the rest depends on music being off.
    ASSERT_FALSE(g_bBGMusic);
    startSettledPass(2, 1);
    // Back up to the start screen: poem list, grades, modes, start.
    for (int i = 0; i < 4; ++i) {
        // Each back needs its fade to end before the next key, or the four steps would not reach
        // the start screen one by one.
        run().keyBack();
        fade();
    }
    ASSERT_FALSE(
        findAll(scene(), [](engine::Node* n) { return dynamic_cast<StartLayer*>(n); }).empty());
    // Silence here shows that the track heard below comes from the tap, with no change of screen.
    EXPECT_EQ(heard(), "");
    tap({StartLayer::kMusicX, StartLayer::kMusicY});  // on
    EXPECT_TRUE(g_bBGMusic);
    EXPECT_EQ(heard(), "bg.mp3");
}

}  // namespace
}  // namespace poem_test
