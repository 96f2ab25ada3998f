/*
 * Holds the player's progress in one global record, keeps it in range, and moves it between memory
 * and the settings store. g_setDefaultUserData must run before g_readUserData, because the read
 * fills only grades and poems that already exist in the record. Callers then change g_userData
 * themselves and call a save function, which writes what the record holds at that moment. The
 * progress and score saves clamp the record first, so a value out of range does not reach the
 * store through them.
 */
#include "game/data/user_data.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "game/dialogs/save_failed_notice.h"

UserData g_userData;

namespace user_keys {

namespace {
// A pattern with a single %d ignores b, as printf does with surplus arguments. Grade 2 and poem 15
// give "2_15_StarNum"; grade 2 alone gives "2_StarNum".
std::string format(const char* pattern, int a, int b = 0) {
    char key[64];
    std::snprintf(key, sizeof key, pattern, a, b);
    return key;
}
}  // namespace

std::string poemStarNum(int grade, int poem) {
    return format(kPoemStarNum, grade, poem);
}
std::string enableQuestionNum(int grade) {
    return format(kEnableQuestionNum, grade);
}
std::string gradeStarNum(int grade) {
    return format(kGradeStarNum, grade);
}

}  // namespace user_keys

// Appends instead of replacing, so a second call would leave eight grades in the record. The ggxs
// and ddrl pass numbers stay 0 here and get their starting 1 in g_readUserData.
void g_setDefaultUserData() {
    for (int count : kGradePoemCounts) {
        StageSavaData stage;
        stage.questions.resize(static_cast<std::size_t>(count));
        stage.enableQuestionNum = 1;
        stage.starNum = 0;
        g_userData.stages.push_back(std::move(stage));
    }
    g_userData.bGoodMark = false;
    g_userData.allScore = 50;
    g_userData.clsrwPassNum = 1;
}

void g_clampUserData() {
    for (StageSavaData& stage : g_userData.stages) {
        const int poems = static_cast<int>(stage.questions.size());
        for (QuestionSaveData& poem : stage.questions)
            poem.starNum = std::clamp(poem.starNum, 0, kMostStars);
        // One past the last poem is a valid value: a grade of 80 poems whose last one is solved
        // holds 81.
        stage.enableQuestionNum = std::clamp(stage.enableQuestionNum, 1, poems + 1);
        stage.starNum = std::clamp(stage.starNum, 0, kMostStars * poems);
    }
    g_userData.allScore = std::clamp(g_userData.allScore, 0, kMostScore);
    g_userData.ddrlPassNum = std::clamp(g_userData.ddrlPassNum, 1, kDdrlPassCount);
    g_userData.ggxsPassNum = std::clamp(g_userData.ggxsPassNum, 1, kGgxsPassCount);
    g_userData.clsrwPassNum = std::clamp(g_userData.clsrwPassNum, 1, kClsrwPassCount);
}

void g_readUserData() {
    engine::SettingsStore& store = engine::settings();
    // g_savePassUserData sets this flag. Without it the grades keep their defaults, while the
    // score and the mode passes below are read regardless, because the other modes save them
    // without setting it.
    if (store.getBool(user_keys::kDataExisted, false)) {
        for (std::size_t g = 0; g < g_userData.stages.size(); ++g) {
            StageSavaData& stage = g_userData.stages[g];
            const int grade = static_cast<int>(g) + 1;
            for (std::size_t n = 0; n < stage.questions.size(); ++n) {
                stage.questions[n].starNum =
                    store.getInt(user_keys::poemStarNum(grade, static_cast<int>(n) + 1), 0);
            }
            stage.enableQuestionNum = store.getInt(user_keys::enableQuestionNum(grade), 1);
            stage.starNum = store.getInt(user_keys::gradeStarNum(grade), 0);
        }
    }
    for (StageSavaData& stage : g_userData.stages)
        for (QuestionSaveData& question : stage.questions) question.text.clear();
    g_userData.bGoodMark = store.getBool(user_keys::kGoodMark, false);
    g_userData.allScore = store.getInt(user_keys::kAllScore, 50);
    g_userData.clsrwPassNum = store.getInt(user_keys::kClsrwPassNum, 1);
    g_userData.ggxsPassNum = store.getInt(user_keys::kGgxsPassNum, 1);
    g_userData.ddrlPassNum = store.getInt(user_keys::kDdrlPassNum, 1);
    // Stored values are trusted no further than the game can use them.
    g_clampUserData();
    // From now on a save that does not reach the store is told to the player, once a run.
    g_resetSaveFailedNotice();
    store.setFailureHandler(&g_tellSaveFailed);
}

void g_savePassUserData(int grade, int poemNum) {
    // The test against 1 comes first, so the cast to an unsigned type never sees a negative
    // number. A grade or poem outside the record is logged and nothing is written.
    if (grade < 1 || static_cast<std::size_t>(grade) > g_userData.stages.size()) {
        engine::log::warn("progress", "no grade " + std::to_string(grade) + " to save");
        return;
    }
    const StageSavaData& stage = g_userData.stages[static_cast<std::size_t>(grade - 1)];
    if (poemNum < 1 || static_cast<std::size_t>(poemNum) > stage.questions.size()) {
        engine::log::warn("progress", "no poem " + std::to_string(poemNum) + " in grade " +
                                          std::to_string(grade) + " to save");
        return;
    }
    // stage refers into g_userData, so the values written below are the clamped ones.
    g_clampUserData();
    engine::SettingsStore& store = engine::settings();
    // Groups the five writes below. There is no flush here: FinishDlgLayer::saveData can call this
    // twice for one pass and flushes afterwards.
    engine::SettingsStore::Batch save(store);
    store.setBool(user_keys::kDataExisted, true);
    store.setInt(user_keys::poemStarNum(grade, poemNum),
                 stage.questions[static_cast<std::size_t>(poemNum - 1)].starNum);
    store.setInt(user_keys::enableQuestionNum(grade), stage.enableQuestionNum);
    store.setInt(user_keys::gradeStarNum(grade), stage.starNum);
    store.setInt(user_keys::kAllScore, g_userData.allScore);
    save.commit();
}

namespace {
// The score and, where a mode has one, its pass number: one transaction, then flushed.
void saveScoreAnd(const char* passKey, int UserData::*passNum) {
    g_clampUserData();
    engine::SettingsStore& store = engine::settings();
    engine::SettingsStore::Batch save(store);
    store.setInt(user_keys::kAllScore, g_userData.allScore);
    // With a null key only the score is written and passNum is not dereferenced, which is why
    // g_saveUserScore can hand over two nulls.
    if (passKey) store.setInt(passKey, g_userData.*passNum);
    save.commit();
    store.flush();
}
}  // namespace

void g_saveUserScore() {
    saveScoreAnd(nullptr, nullptr);
}

// A single key needs no batch, and a bool has no range to clamp.
void g_saveGoodMarkFlag() {
    engine::settings().setBool(user_keys::kGoodMark, g_userData.bGoodMark);
    engine::settings().flush();
}

void g_clsrw_saveUserData() {
    saveScoreAnd(user_keys::kClsrwPassNum, &UserData::clsrwPassNum);
}

void g_ggxs_saveUserData() {
    saveScoreAnd(user_keys::kGgxsPassNum, &UserData::ggxsPassNum);
}

void g_ddrl_saveUserData() {
    saveScoreAnd(user_keys::kDdrlPassNum, &UserData::ddrlPassNum);
}
