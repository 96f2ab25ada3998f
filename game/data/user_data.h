#pragma once

#include <string>
#include <vector>

// The best result on one poem.
struct QuestionSaveData {
    // Best stars earned, 0 to 3.
    int starNum = 0;
    // Always empty; never stored.
    std::string text;
};

// One grade of poems.
struct StageSavaData {
    // Poem n is entry n - 1.
    std::vector<QuestionSaveData> questions;
    // Poems 1 ... enableQuestionNum may be played (1 up to the poem count + 1).
    int enableQuestionNum = 1;
    // Sum of the best stars of the grade's poems.
    int starNum = 0;
};

// The player's progress. Built with defaults at launch, overlaid with the settings store, and
// written back right after each change; each save operation below is one transaction of the
// store, so its keys are kept all together or not at all.
struct UserData {
    // Grade g is entry g - 1.
    std::vector<StageSavaData> stages;
    bool bGoodMark = false;
    int allScore = 0;
    int clsrwPassNum = 0;
    int ggxsPassNum = 0;
    int ddrlPassNum = 0;
};

extern UserData g_userData;

// Settings keys. The patterns are printf formats of the grade and the 1-based poem number.
namespace user_keys {
inline constexpr const char* kDataExisted = "Orsek_Data_Existed";
inline constexpr const char* kPoemStarNum = "%d_%d_StarNum";
inline constexpr const char* kEnableQuestionNum = "%d_EnableQuestionNum";
inline constexpr const char* kGradeStarNum = "%d_StarNum";
inline constexpr const char* kGoodMark = "GoodMark_Flag";
inline constexpr const char* kAllScore = "All_Score";
inline constexpr const char* kClsrwPassNum = "CLSRW_PASSNUM";
inline constexpr const char* kGgxsPassNum = "GGXS_PASSNUM";
inline constexpr const char* kDdrlPassNum = "DDRL_PASSNUM";

std::string poemStarNum(int grade, int poem);
std::string enableQuestionNum(int grade);
std::string gradeStarNum(int grade);
}  // namespace user_keys

// Poems per grade in the default record: 80, 93, 101, 101.
inline constexpr int kGradePoemCounts[] = {80, 93, 101, 101};

// The ranges the game can use. Every stored value is clamped into its range when it is read,
// and the record is kept inside them when it is saved, so no sum or gain on it can overflow.
inline constexpr int kMostStars = 3;
inline constexpr int kMostScore = 9999999;
inline constexpr int kDdrlPassCount = 80;
inline constexpr int kGgxsPassCount = 100;
inline constexpr int kClsrwPassCount = 162;

// Clamps every field of the record into its range.
void g_clampUserData();

// Appends the four default grades and sets the flags, score and riddle pass to their defaults.
void g_setDefaultUserData();
// Overlays the record with what the store holds; grade and poem keys only once a pass has been
// saved ("Orsek_Data_Existed").
void g_readUserData();

// Each writes the current values of g_userData; the caller changes the record first.
void g_savePassUserData(int grade, int poemNum);
void g_saveUserScore();
void g_saveGoodMarkFlag();
void g_clsrw_saveUserData();
void g_ggxs_saveUserData();
void g_ddrl_saveUserData();
