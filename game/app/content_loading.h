#pragma once

// Loading the game's content in the current language.

// Sets the language type to simplified Chinese (0); every launch starts there.
void g_getCurrLanguageType();
// Sets the picture prefix from the language: "tr/" for traditional Chinese, else "".
void g_setResDirString();
// Copies the packaged content database over its writable copy, opens the copy and loads the
// string dictionary, closing and releasing what was loaded before. Where the copy cannot be
// written, the packaged database is opened in its place, read-only. A missing or unreadable
// database leaves no database open (the content lists stay empty); a missing dictionary
// leaves an empty one. Each problem is logged once.
void g_readGameData();
// Closes the content database and releases the dictionaries.
void g_releaseGameData();

// File names of one language's content.
struct ContentFiles {
    const char* databaseAsset;
    const char* writableDatabase;
    const char* stringDictionary;
};
const ContentFiles& g_contentFiles(int languageType);
