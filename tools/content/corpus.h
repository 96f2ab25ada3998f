#pragma once

#include <string>
#include <vector>

// The poem corpus: Debian's fortunes-zh files of Tang and Song poems.
namespace content {

struct Poem {
    std::string source;  // corpus file name, "tang300" or "song100"
    int order = 0;       // position in the whole corpus, from 0
    std::string title;   // as the corpus gives it; a poem of a group gets "・其N"
    std::string author;
    // The title and author as read, before the correction list mended them: the names the
    // correction list uses for the poem.
    std::string sourceTitle;
    std::string sourceAuthor;
    std::string dynasty;               // "唐" or "宋"
    std::string lifeDates;             // "954—1001" when the corpus gives them
    std::string authorNote;            // a note in place of the dates, as the corpus gives it
    std::vector<std::string> clauses;  // one board line each, closed by one of 。，？！
    bool boardable = false;  // every clause is 2 to 9 characters of ideographs and its mark
};

// Reads tang300 and song100 from the folder. Throws ContentError naming the file that is
// missing or malformed.
std::vector<Poem> readCorpus(const std::string& folder);

// The clauses grouped into sentences, one a line, for display.
std::string poemText(const std::vector<std::string>& clauses);

// True when every clause is 2 to 9 characters of ideographs and its mark.
bool boardable(const std::vector<std::string>& clauses);

// Splits a corpus line into board clauses, mapping other marks onto the four allowed ones.
std::vector<std::string> splitClauses(const std::string& line);

}  // namespace content
