#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "tools/content/corpus.h"

// What the game plays: poems chosen, cut and ordered into the four grades, and the quiz,
// fill-in and riddle passes made from them. Everything here is simplified Chinese; the
// traditional set is converted from it.
namespace content {

struct Board {
    const Poem* poem = nullptr;
    std::string title;                 // the poem's title, with （一）… for a part
    std::vector<std::string> clauses;  // board lines
    int part = 0;                      // 0 for a whole poem, else 1-based
    int partCount = 1;
    int firstClause = 0;  // index of the first line in the whole poem

    int rows() const { return static_cast<int>(clauses.size()); }
    int cols() const;
    int cells() const { return rows() * cols(); }
};

inline constexpr std::array<int, 4> kGradeSizes = {80, 93, 101, 101};

struct PoemNotes {
    std::string explain;      // short note: the meaning tip
    std::string explainMore;  // about the poem and its author
    std::string review;       // about its form
};

struct QuizRow {
    std::string question;
    std::vector<std::string> options;  // three
    int answer = 1;                    // 1 to 3
    std::string review;                // the explanation, by writeExplanations
    int pass = 1;
    const Board* board = nullptr;  // the poem asked about
    size_t first = 0;              // the first line of the couplet the explanation quotes
    bool byAuthor = false;         // the question asks for the poet
};

struct FillinRow {
    const Board* board = nullptr;
    std::string answer;                // one line without its mark
    std::vector<std::string> options;  // the option characters, answer's first
    std::vector<int> order;            // the order the options are stored in
    std::string explain;
};

struct Riddle {
    std::string answer;
    std::array<std::string, 3> clues;
    std::string explain;
    bool poet = false;               // passes 1 to 62 guess a poet, the others a title
    std::vector<const Poem*> poems;  // the poet's poems, best known first; or the poem
    const Poem* named = nullptr;     // a poet's riddle: the poem its last clue names
    const Poem* quoted = nullptr;    // and the poem it quotes
};

// What the second corpus says of a poem that ships.
struct PoemFacts {
    std::string form;  // "五言绝句", "七言古诗・乐府" … where the anthology's tags give it
    std::string prologue;    // the modern-Chinese prologue of 水墨唐诗, where there is one
    bool anthology = false;  // the poem is in the 唐诗三百首 of the second corpus
};

struct Catalog {
    std::vector<Poem> poems;
    std::array<std::vector<Board>, 4> grades;
    std::vector<QuizRow> quiz;      // 400 rows in pass order
    std::vector<FillinRow> fillin;  // 100 rows in pass order
    std::vector<Riddle> riddles;    // 162: 62 poets, then 100 titles
    std::string confuseChars;       // filler characters for the riddle tiles
    // Every poem whose text, title or author reaches the content, in corpus order.
    std::vector<const Poem*> shipped;
    // Filled from the second corpus once the catalogue is made (see source_notes.h).
    std::map<const Poem*, PoemFacts> facts;
    std::map<std::string, std::string> biographies;  // author: a short biography, simplified
    // author: the whole biography it was cut from, in the source's traditional characters
    std::map<std::string, std::string> biographySources;
    // Per clause, per ideograph: the traditional source's own character, 0 where none.
    std::map<const Poem*, std::vector<std::u32string>> sourceTraditional;

    // Statistics for the build report.
    int wholePoems = 0;
    int cutPoems = 0;
    int partBoards = 0;
    std::vector<std::string> cutTitles;
};

// Builds the whole catalogue from the corpus and the two curated lists (famous poems first;
// long poems to cut). Throws ContentError when the corpus cannot fill every grade and pass.
Catalog buildCatalog(std::vector<Poem> poems, const std::string& famousPath,
                     const std::string& longPoemsPath);

PoemNotes notesFor(const Board& board, const Catalog& catalog);
// Writes the quiz's explanations and the riddles' clues and explanations from what the
// catalogue knows by now; run again once the second corpus's notes are in.
void writeExplanations(Catalog& catalog);
// The poet: the biography of the second corpus, else the facts the first corpus gives.
std::string aboutPoet(const Poem& poem, const Catalog& catalog);
std::string formName(const std::vector<std::string>& clauses);  // "五言" … or "杂言"
std::string withoutMark(const std::string& clause);

}  // namespace content
