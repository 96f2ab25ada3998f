/*
 * Turns a pass number into dictionary keys and reads the texts behind them. The key builders do no
 * range check; the reading functions test the pass before they touch the dictionary. load must
 * have filled g_clsrw_datadic first: without it an answer reads as "" silently, while a clue or
 * explanation also logs a warning.
 */
#include "game/modes/riddle/riddle_dictionary.h"

#include "engine/core/log.h"
#include "engine/store/string_dictionary.h"
#include "game/app/globals.h"

namespace clsrw_dic {
namespace {

// The key's text, or "" with one warning per key when the dictionary lacks it.
std::string lookUp(int pass, const std::string& key, const char* what) {
    // Tested before the warning, so an out-of-range pass is not logged as a missing text.
    if (!isPass(pass)) return "";
    if (g_clsrw_datadic && g_clsrw_datadic->has(key)) return g_clsrw_datadic->text(key);
    engine::log::warnOnce(
        "riddle", key,
        "riddle " + std::to_string(pass) + " has no " + what + " (key \"" + key + "\")");
    return "";
}

}  // namespace

const char* fileName(int languageType) {
    return languageType == 0 ? "clsrw/dicData.xml" : "clsrw/dicData_tr.xml";
}

void load() {
    g_clsrw_datadic = engine::loadStringDictionary(fileName(g_currLanguageType));
}

bool isPass(int pass) {
    return pass >= 1 && pass <= kPassCount;
}

std::string answerKey(int pass) {
    // Pass 62 gives "wen62_answer1" and pass 63 gives "answer1", because the second group counts
    // from 1 again.
    return pass <= kPoetPassCount ? "wen" + std::to_string(pass) + "_answer1"
                                  : "answer" + std::to_string(pass - kPoetPassCount);
}

std::string clueKey(int pass, int clue) {
    const std::string item = "_item" + std::to_string(clue);
    // Pass 100 with clue 2 gives "qu38_item2".
    return pass <= kPoetPassCount ? "wen" + std::to_string(pass) + item
                                  : "qu" + std::to_string(pass - kPoetPassCount) + item;
}

std::string explainKey(int pass) {
    return pass <= kPoetPassCount ? "wen" + std::to_string(pass) + "_explain1"
                                  : "explain_id" + std::to_string(pass - kPoetPassCount);
}

std::string answer(int pass) {
    // A riddle without its answer cannot be played; the play layer says so itself.
    const std::string key = answerKey(pass);
    if (!isPass(pass) || !g_clsrw_datadic || !g_clsrw_datadic->has(key)) return "";
    return g_clsrw_datadic->text(key);
}

std::string clue(int pass, int clue) {
    if (clue < 1 || clue > kClueCount) return "";
    return lookUp(pass, clueKey(pass, clue), ("clue " + std::to_string(clue)).c_str());
}

std::string explain(int pass) {
    return lookUp(pass, explainKey(pass), "explanation");
}

}  // namespace clsrw_dic
