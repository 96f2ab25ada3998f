#include "game/app/content_loading.h"

#include <sqlite3.h>

#include <string>

#include "engine/core/log.h"
#include "engine/store/files.h"
#include "game/app/globals.h"
#include "game/app/language.h"
#include "game/data/db_util.h"

namespace {
constexpr ContentFiles kSimplified{"mesk", "vaho", "strData.xml"};
constexpr ContentFiles kTraditional{"tr/mesk_tr", "vaho_tr", "tr/strData.xml"};
constexpr const char* kComponent = "content";

// Opens the fresh copy (or the packaged file itself) and makes sure it reads as a database, so
// that a broken package shows up once at launch rather than as empty screens later.
void openContentDatabase(const std::string& path, bool packaged) {
    const int opened = packaged ? DBUtil::initImmutableDB(path) : DBUtil::initDB(path.c_str());
    if (opened != SQLITE_OK) return;
    char* message = nullptr;
    const int code =
        sqlite3_exec(DBUtil::pDB, "select count(*) from sqlite_master", nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        engine::log::error(kComponent, "the content database " + path + " is not readable: " +
                                           (message ? message : sqlite3_errstr(code)));
        DBUtil::closeDB();
        DBUtil::result = code;
    }
    sqlite3_free(message);
}
}  // namespace

const ContentFiles& g_contentFiles(int languageType) {
    return languageType != 0 ? kTraditional : kSimplified;
}

void g_getCurrLanguageType() {
    g_currLanguageType = g_languageTypeForLocale(g_launchLocale);
}

void g_setResDirString() {
    g_resdir = g_currLanguageType != 0 ? "tr/" : "";
}

void g_readGameData() {
    DBUtil::closeDB();
    g_strdic = nullptr;

    const ContentFiles& names = g_contentFiles(g_currLanguageType);
    const std::string target = engine::files().writablePath() + names.writableDatabase;
    if (!engine::files().assetExists(names.databaseAsset)) {
        engine::log::error(kComponent, std::string("the packaged content database \"") +
                                           names.databaseAsset +
                                           "\" cannot be read; the poem, quiz and fill-in "
                                           "lists stay empty");
    } else if (!engine::files().copyAsset(names.databaseAsset, target)) {
        // The game reads its content and never writes it, so the packaged file serves as well
        // as a copy. An older copy may still lie there; it is not opened, so no stale content
        // shows.
        const std::string packaged = engine::files().fullAssetPath(names.databaseAsset);
        engine::log::warn(kComponent, "cannot write the content database copy " + target +
                                          "; reading the packaged " + packaged +
                                          " directly, read-only");
        openContentDatabase(packaged, true);
    } else {
        openContentDatabase(target, false);
    }

    g_strdic = engine::loadStringDictionary(names.stringDictionary);
    if (!g_strdic) g_strdic = engine::make<engine::StringDictionary>();
}

void g_releaseGameData() {
    DBUtil::closeDB();
    g_strdic = nullptr;
    g_clsrw_datadic = nullptr;
}
