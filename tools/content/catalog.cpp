/*
 * Turns a list of poems into the content of a game: four grades of boards, quiz questions, fill-in
 * rows, riddles, a list of characters and the texts that explain them. The poems move into the
 * catalog first; Builder then indexes them by title, poet and line and runs its steps. The grades
 * come first because later steps draw on their boards, and the list of shipped poems comes after
 * the riddles, which mark poems too. Results point into the catalog's own vectors, so those must
 * stay unchanged. Random seeds come from constants and counters, not from the clock.
 */
#include "tools/content/catalog.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "tools/content/source_notes.h"
#include "tools/content/text_util.h"

namespace content {
namespace {

// Poems are matched on both fields, since a title alone can belong to several poets.
struct TitleAuthor {
    std::string title;
    std::string author;
};

// Fields are split at white space, so neither may contain a blank, and whatever follows the second
// is ignored. Skipped lines are still counted, so an error gives the line number an editor shows.
// The order of the file is kept, because fameOf uses the position in the list as the rank.
std::vector<TitleAuthor> readList(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path, "cannot read");
    std::vector<TitleAuthor> out;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        TitleAuthor ta;
        if (!(fields >> ta.title >> ta.author))
            throw ContentError(path,
                               "line " + std::to_string(number) + ": expected title and author");
        out.push_back(ta);
    }
    return out;
}

// Takes the last character to be a mark and leaves it out: “春眠不觉晓，” has six characters and gives
// 5. A clause without a mark comes out one short.
int clauseLength(const std::string& clause) {
    return static_cast<int>(utf8Length(clause)) - 1;
}

// Accepts one to eight Han characters and one board mark after them. Each Han character must take
// three bytes in UTF-8, which keeps out the rarer ones that take four.
bool validClause(const std::string& clause) {
    std::vector<std::string> chars = utf8Chars(clause);
    if (chars.size() < 2 || chars.size() > 9 || !isBoardMark(chars.back())) return false;
    for (size_t i = 0; i + 1 < chars.size(); ++i)
        if (chars[i].size() != 3 || !isHan(chars[i])) return false;
    return true;
}

// True for an empty list, so a caller that needs lines must check their number itself.
bool validClauses(const std::vector<std::string>& clauses) {
    return std::all_of(clauses.begin(), clauses.end(), validClause);
}

// A title the screens can show in one row and the quiz can offer as an option.
bool showableTitle(const std::string& title, size_t most) {
    return allThreeByte(title) && utf8Length(title) <= most;
}

// Cuts a long poem at sentence ends into the fewest parts of 2 to 8 lines, as even as possible.
std::vector<std::pair<int, int>> cutParts(const std::vector<std::string>& clauses) {
    int n = static_cast<int>(clauses.size());
    // boundary[i] says that a cut may fall before clause i. Both ends of the poem count, even if
    // its last clause closes no sentence.
    std::vector<bool> boundary(n + 1, false);
    boundary[0] = boundary[n] = true;
    for (int i = 0; i < n; ++i) {
        std::vector<std::string> chars = utf8Chars(clauses[i]);
        if (!chars.empty() && isSentenceEnd(chars.back())) boundary[i + 1] = true;
    }
    const long long kNone = LLONG_MAX;
    // best[p] is the best way to cut the first p clauses: the number of parts, then the sum of
    // their squared lengths. Pairs compare in that order, so evenness only decides between equal
    // numbers of parts. For 12 clauses in sentences of two, 4 + 8 costs 16 + 64 = 80 and 6 + 6
    // costs 72, so 6 + 6 wins.
    std::vector<std::pair<long long, long long>> best(n + 1, {kNone, kNone});
    std::vector<int> from(n + 1, -1);
    best[0] = {0, 0};
    for (int p = 1; p <= n; ++p) {
        if (!boundary[p]) continue;
        // The last part holds clauses q to p - 1, so this range gives it 2 to 8 of them. For p = 1
        // the loop does not run, and that prefix stays without a solution.
        for (int q = std::max(0, p - 8); q <= p - 2; ++q) {
            // Skipping a start without a solution also keeps the sums below from adding to
            // LLONG_MAX.
            if (!boundary[q] || best[q].first == kNone) continue;
            long long len = p - q;
            std::pair<long long, long long> c{best[q].first + 1, best[q].second + len * len};
            // On a tie the smaller q stays, which makes the later part the longer one: 10 clauses
            // in sentences of two become 4 + 6, not 6 + 4.
            if (c < best[p]) {
                best[p] = c;
                from[p] = q;
            }
        }
    }
    std::vector<std::pair<int, int>> parts;
    // No set of cuts covers the poem, for instance when one sentence runs over more than 8
    // clauses. The empty list tells grades() to leave the poem out.
    if (best[n].first == kNone) return parts;
    // Follows the chosen starts back from the end, so the parts come out last first and are
    // reversed. Each pair is a half-open range of clauses.
    for (int p = n; p > 0; p = from[p]) parts.emplace_back(from[p], p);
    std::reverse(parts.begin(), parts.end());
    return parts;
}

// What the grades are filled with: a whole poem, or every part of a long poem, which always
// stand together, in order, in one grade.
struct Unit {
    // Must not be empty when rank() is called, as the key reads the poem of the first board.
    std::vector<Board> boards;
    std::tuple<int, int, int, int> key;  // largest board, most rows, fame, corpus order

    // Call it once all boards are in. The tuple compares from left to right, so fame matters only
    // between units with equal largest board and equal rows. A smaller fame value means better
    // known, and the corpus order settles the rest.
    void rank(int fame) {
        int cells = 0, rows = 0;
        for (const Board& b : boards) {
            cells = std::max(cells, b.cells());
            rows = std::max(rows, b.rows());
        }
        key = {cells, rows, fame, boards.front().poem->order};
    }
};

// Fills the four grades from the pool in board-size order. A unit that does not fit in what is
// left of a grade is left out, so that no poem is ever split across grades; titles of grades 2
// to 4 stay unique because those grades are joined on the title.
bool assignGrades(std::vector<Unit> pool, std::array<std::vector<Board>, 4>& grades) {
    std::stable_sort(pool.begin(), pool.end(),
                     [](const Unit& a, const Unit& b) { return a.key < b.key; });
    for (auto& g : grades) g.clear();
    std::set<std::string> joinedTitles;
    size_t grade = 0;
    for (const Unit& u : pool) {
        // Moves on only when a grade is exactly full, so the sizes in kGradeSizes are met to the
        // board.
        while (grade < 4 && grades[grade].size() == static_cast<size_t>(kGradeSizes[grade]))
            ++grade;
        if (grade == 4) break;
        // The unit is dropped for good, not kept for the next grade. With 2 places left, a poem in
        // 3 parts is passed over and a shorter unit behind it can close the gap.
        if (grades[grade].size() + u.boards.size() > static_cast<size_t>(kGradeSizes[grade]))
            continue;
        // All titles of the unit are checked before one is entered, so a refused unit leaves
        // nothing behind. Index 0 is the first grade, whose titles are neither checked nor
        // remembered.
        if (grade > 0) {
            bool taken = false;
            for (const Board& b : u.boards) taken = taken || joinedTitles.count(b.title);
            if (taken) continue;
            for (const Board& b : u.boards) joinedTitles.insert(b.title);
        }
        for (const Board& b : u.boards) grades[grade].push_back(b);
    }
    while (grade < 4 && grades[grade].size() == static_cast<size_t>(kGradeSizes[grade])) ++grade;
    // The count above has to be repeated after the loop, because the last unit of the pool may be
    // the one that fills the fourth grade.
    return grade == 4;
}

// Joins the line at first with the one after it, marks included, or returns it alone if it is the
// last. The index must be in range.
std::string couplet(const std::vector<std::string>& clauses, size_t first) {
    std::string out = clauses[first];
    if (first + 1 < clauses.size()) out += clauses[first + 1];
    return out;
}

std::string numberOfPoemsNote(int n) {
    return "游戏收其诗" + chineseNumber(n) + "首";
}

// A name that stands for no known poet, or for several.
bool anonymous(const std::string& author) {
    return author == "无名氏" || author == "西鄙人" || author == "不详" || author == "佚名";
}

// The first line of the poem, without its mark, in which `word` does not stand.
std::string lineWithout(const Poem& p, const std::string& word) {
    // validClause keeps to lines that would fit a board. An empty result means that no line
    // qualifies, and riddles() refuses the title then.
    for (const std::string& c : p.clauses)
        if (c.find(word) == std::string::npos && validClause(c)) return withoutMark(c);
    return {};
}

// A couplet of the poem that closes a sentence, without `word` in it: "国破山河在，城春草木深。"
std::string closedCouplet(const Poem& p, const std::string& word) {
    for (size_t k = 0; k + 1 < p.clauses.size(); ++k) {
        std::vector<std::string> last = utf8Chars(p.clauses[k + 1]);
        std::string pair = p.clauses[k] + p.clauses[k + 1];
        // The first line must not close a sentence itself, so that the pair is one sentence. The
        // limit of 18 counts both marks: two lines of seven characters come to 16.
        if (!last.empty() && isSentenceEnd(last.back()) &&
            !isSentenceEnd(utf8Chars(p.clauses[k]).back()) &&
            pair.find(word) == std::string::npos && utf8Length(pair) <= 18)
            return pair;
    }
    return {};
}

// "李白，字太白，陇西成纪人，…": the courtesy name and the home a biography opens with.
void courtesyAndHome(const std::string& bio, std::string& courtesy, std::string& home) {
    // Only the first sentence is read. Without a full stop, find returns npos and substr takes the
    // whole text.
    std::string head = bio.substr(0, bio.find("。"));
    std::vector<std::string> parts;
    std::string part;
    int depth = 0;
    for (const std::string& ch : utf8Chars(head)) {
        // Bracketed text is dropped, and commas inside it do not split a part. The depth falls
        // only after the append test, so the closing bracket is left out as well.
        if (ch == "（") ++depth;
        if (depth == 0 && ch == "，") {
            parts.push_back(part);
            part.clear();
            continue;
        }
        if (depth == 0) part += ch;
        if (ch == "）") --depth;
    }
    parts.push_back(part);
    // Part 0 is the name itself, and only the four parts after it are looked at. In the example
    // above, part 1 gives the courtesy name 太白 and part 2 the home 陇西成纪人.
    for (size_t i = 1; i < parts.size() && i < 5; ++i) {
        const std::string& p = parts[i];
        size_t n = utf8Length(p);
        // The length includes 字, so the name itself has one to three characters. substr(3) drops
        // 字, which takes three bytes.
        if (courtesy.empty() && startsWith(p, "字") && n >= 2 && n <= 4 &&
            p.find("一作") == std::string::npos)
            courtesy = p.substr(3);
        if (home.empty() && n >= 2 && n <= 8 && utf8Chars(p).back() == "人" &&
            p.find("字") == std::string::npos)
            home = p;
    }
}

// A closing quotation mark counts as an end, so aboutPoet adds no full stop after a quotation.
bool endsWithStop(const std::string& text) {
    std::vector<std::string> cs = utf8Chars(text);
    return !cs.empty() && (cs.back() == "。" || cs.back() == "”");
}

// Holds the lookup tables the steps share and writes the results straight into the catalog. It
// keeps references to the catalog and the famous list, so both must outlive it, and pointers to
// the poems, so the poem vector must be complete before construction. Run grades() before the
// steps that call wholeBoards().
class Builder {
  public:
    Builder(Catalog& c, const std::vector<TitleAuthor>& famous) : c_(c), famous_(famous) {
        for (const Poem& p : c_.poems) {
            titleCount_[p.title]++;
            authorPoems_[p.author].push_back(&p);
            authorTitles_[p.author].insert(p.title);
            // A title such as “题・其一” enters its poet under “题” as well as under the full title, so
            // a poem “题” by someone else is seen to share it. Without the dot both keys are the
            // same, and the set keeps one entry.
            std::string base = p.title.substr(0, p.title.find("・"));
            baseTitlePoets_[base].insert(p.author);
            baseTitlePoets_[p.title].insert(p.author);
            for (const std::string& cl : p.clauses) clauseCount_[withoutMark(cl)]++;
        }
    }

    int fameOf(const Poem& p) const {
        // The position in the famous list is the rank, 0 being the best known. INT_MAX sorts
        // unlisted poems behind all listed ones.
        for (size_t i = 0; i < famous_.size(); ++i)
            if (famous_[i].title == p.title && famous_[i].author == p.author)
                return static_cast<int>(i);
        return INT_MAX;
    }

    void grades(const std::vector<TitleAuthor>& longPoems) {
        std::vector<Unit> pool;
        for (const Poem& p : c_.poems) {
            // A poem of more than 8 lines can enter only through the list of long poems below.
            if (p.clauses.size() > 8 || !p.boardable || !showableTitle(p.title, 14)) continue;
            Board b;
            b.poem = &p;
            b.title = p.title;
            b.clauses = p.clauses;
            Unit u;
            u.boards.push_back(b);
            u.rank(fameOf(p));
            pool.push_back(u);
        }
        // A long poem is cut into parts at sentence ends and ships whole or not at all: a poem
        // with a line too long for the board is left out.
        for (const TitleAuthor& ta : longPoems) {
            // The search does not stop at a match, so if the corpus holds the same title and poet
            // twice, the later poem is used.
            const Poem* poem = nullptr;
            for (const Poem& p : c_.poems)
                if (p.title == ta.title && p.author == ta.author) poem = &p;
            // The title limit is 11 here and 14 for whole poems, because a part number in brackets
            // such as “（一）” adds three characters.
            if (!poem || poem->clauses.size() <= 8 || !showableTitle(poem->title, 11) ||
                !validClauses(poem->clauses))
                continue;
            std::vector<std::pair<int, int>> cuts = cutParts(poem->clauses);
            if (cuts.empty()) continue;
            Unit u;
            for (size_t k = 0; k < cuts.size(); ++k) {
                Board b;
                b.poem = poem;
                // Parts count from 1, since a part of 0 stands for a whole poem wherever b.part is
                // tested.
                b.part = static_cast<int>(k) + 1;
                b.partCount = static_cast<int>(cuts.size());
                b.firstClause = cuts[k].first;
                b.clauses.assign(poem->clauses.begin() + cuts[k].first,
                                 poem->clauses.begin() + cuts[k].second);
                b.title = poem->title + "（" + chineseNumber(b.part) + "）";
                u.boards.push_back(b);
            }
            u.rank(fameOf(*poem));
            pool.push_back(u);
        }
        if (!assignGrades(pool, c_.grades))
            throw ContentError("long_poems.txt", "too few poems to fill the four grades");
        // The set keeps a poem from being listed again for each of its parts, while partBoards
        // counts every part.
        std::set<std::string> cut;
        c_.wholePoems = 0;
        c_.partBoards = 0;
        for (const auto& g : c_.grades) {
            for (const Board& b : g) {
                if (b.part) {
                    ++c_.partBoards;
                    if (cut.insert(b.poem->title).second) c_.cutTitles.push_back(b.poem->title);
                } else {
                    ++c_.wholePoems;
                }
            }
        }
        c_.cutPoems = static_cast<int>(cut.size());
    }

    // Whole poems of the grades, in pass order: the most familiar come first.
    std::vector<const Board*> wholeBoards() const {
        // The pointers lead into c_.grades, which must not change while they are in use. Poems
        // outside the famous list all rank equal, and the stable sort leaves them in grade order.
        std::vector<const Board*> out;
        for (const auto& g : c_.grades)
            for (const Board& b : g)
                if (!b.part) out.push_back(&b);
        std::stable_sort(out.begin(), out.end(), [&](const Board* a, const Board* b) {
            return fameOf(*a->poem) < fameOf(*b->poem);
        });
        return out;
    }

    // Counted over the whole corpus and without the mark, so a line that also stands in a poem
    // outside the grades is not unique.
    bool uniqueClause(const std::string& clause) const {
        auto it = clauseCount_.find(withoutMark(clause));
        return it != clauseCount_.end() && it->second == 1;
    }
    bool uniqueTitle(const std::string& title) const {
        auto it = titleCount_.find(title);
        return it != titleCount_.end() && it->second == 1;
    }

    void quiz() {
        std::vector<const Board*> boards = wholeBoards();
        // Wrong poets are drawn from the dynasty of the right one. Each poet is entered once, and
        // names that stand for nobody known are left out.
        std::map<std::string, std::vector<std::string>> authorsByDynasty;
        for (const Poem& p : c_.poems) {
            auto& list = authorsByDynasty[p.dynasty];
            if (std::find(list.begin(), list.end(), p.author) == list.end() &&
                allThreeByte(p.author) && !anonymous(p.author))
                list.push_back(p.author);
        }
        std::vector<std::string> titles;
        for (const Board* b : boards)
            if (uniqueTitle(b->title) && showableTitle(b->title, 14)) titles.push_back(b->title);

        const int total = 400;
        std::vector<int> answers;
        // The place of the right answer is dealt out evenly before the shuffle: of 400 questions,
        // place 1 gets 134 and places 2 and 3 get 133 each.
        for (int i = 0; i < total; ++i) answers.push_back(i % 3 + 1);
        Random shuffle(20240601);
        shuffle.shuffle(answers);

        std::set<std::string> asked;
        // Runs on from question to question, so each search starts at the board after the last one
        // tried.
        size_t cursor = 0;
        for (int q = 0; q < total; ++q) {
            int kind = q % 5;  // 0 next, 1 author, 2 previous, 3 title, 4 next or previous
            // Every fifth question takes turns: q = 4 gives 4 / 5 = 0 and asks for the next line,
            // q = 9 gives 1 and asks for the previous one.
            if (kind == 4) kind = (q / 5) % 2 ? 2 : 0;
            // A seed of its own for each question, so the number of random draws in one does not
            // shift the draws in the next.
            Random rnd(0x51A7ULL * 1000 + static_cast<unsigned long long>(q));
            QuizRow row;
            // Five questions make a pass: q 0 to 4 are pass 1, and q 395 to 399 are pass 80.
            row.pass = q / 5 + 1;
            std::string right;
            std::vector<std::string> wrong;
            // Goes round the boards at most twice. If nothing suits, right stays empty and the
            // build stops with an error below.
            for (size_t tries = 0; tries < boards.size() * 2 && right.empty(); ++tries) {
                const Board& b = *boards[cursor++ % boards.size()];
                const Poem& p = *b.poem;
                size_t n = b.clauses.size();
                if (kind == 0 || kind == 2) {
                    size_t pairs = n / 2;
                    for (size_t k = 0; k < pairs && right.empty(); ++k) {
                        size_t first = 2 * ((k + static_cast<size_t>(q)) % pairs);
                        size_t shown = kind == 0 ? first : first + 1;
                        size_t hidden = kind == 0 ? first + 1 : first;
                        // Both lines must be unique: a shown line found in two poems could have
                        // two right answers.
                        if (!uniqueClause(b.clauses[shown]) || !uniqueClause(b.clauses[hidden]))
                            continue;
                        std::string question = "“" + withoutMark(b.clauses[shown]) + "”的" +
                                               (kind == 0 ? "下一句" : "上一句") + "是？";
                        if (asked.count(question)) continue;
                        row.question = question;
                        right = withoutMark(b.clauses[hidden]);
                        row.board = &b;
                        row.first = first;
                        wrong = plausibleLines(b, hidden, right, rnd);
                    }
                } else if (kind == 1) {
                    if (!uniqueTitle(b.title) || !showableTitle(b.title, 14) || anonymous(p.author))
                        continue;
                    std::string question = "《" + b.title + "》的作者是谁？";
                    if (asked.count(question)) continue;
                    row.question = question;
                    right = p.author;
                    row.board = &b;
                    row.byAuthor = true;
                    wrong = pick(
                        authorsByDynasty[p.dynasty], right,
                        [&](const std::string& a) {
                            // A poet with a poem of the same title would be a second right answer.
                            return authorTitles_.at(a).count(p.title) > 0;
                        },
                        rnd);
                } else {
                    if (!uniqueTitle(b.title) || !showableTitle(b.title, 14)) continue;
                    // The lower bound of 1 keeps the remainder below from dividing by zero when a
                    // board has a single line.
                    size_t pairs = std::max<size_t>(1, n / 2);
                    size_t first = 2 * (static_cast<size_t>(q) % pairs);
                    // Falls back to the opening line when the chosen one is not unique; the
                    // opening line must then pass the same test.
                    if (first >= n || !uniqueClause(b.clauses[first])) first = 0;
                    if (!uniqueClause(b.clauses[first])) continue;
                    std::string question = "“" + withoutMark(b.clauses[first]) + "”出自哪一首诗？";
                    if (asked.count(question)) continue;
                    row.question = question;
                    right = b.title;
                    row.board = &b;
                    row.first = first;
                    wrong = pick(
                        titles, right, [](const std::string&) { return false; }, rnd);
                }
                // Without two wrong options the question is given up and the search goes on with
                // the next board. Its wording is not marked as asked, since that happens only
                // after the loop.
                if (wrong.size() < 2) right.clear();
            }
            if (right.empty())
                throw ContentError("tang300",
                                   "too few poems for the quiz question " + std::to_string(q + 1));
            asked.insert(row.question);
            row.answer = answers[static_cast<size_t>(q)];
            row.options = {wrong[0], wrong[1]};
            // answer counts from 1, so an answer of 2 puts the right text between the two wrong
            // ones.
            row.options.insert(row.options.begin() + (row.answer - 1), right);
            c_.quiz.push_back(row);
        }
    }

    // Two wrong lines for a line of a board: of the same length and the same place in its
    // couplet, from the same poet's other poems first, then from poems of the same form, and
    // never a line of the asked poem itself.
    std::vector<std::string> plausibleLines(const Board& b, size_t line, const std::string& right,
                                            Random& rnd) {
        int length = clauseLength(b.clauses[line]);
        size_t place = line % 2;
        std::string form = formName(b.clauses);
        std::vector<std::string> samePoet, sameForm, others;
        for (const Board* other : wholeBoards()) {
            if (other->poem == b.poem) continue;
            for (size_t k = place; k < other->clauses.size(); k += 2) {
                const std::string& c = other->clauses[k];
                if (clauseLength(c) != length || !uniqueClause(c)) continue;
                std::string text = withoutMark(c);
                if (text == right || !allThreeByte(text)) continue;
                if (other->poem->author == b.poem->author)
                    samePoet.push_back(text);
                else if (formName(other->clauses) == form &&
                         other->clauses.size() == b.clauses.size())
                    sameForm.push_back(text);
                else
                    others.push_back(text);
            }
        }
        std::vector<std::string> out;
        // The lists go from most to least alike, and a later one only fills places the earlier
        // ones left open. Fewer than two lines may come back, which quiz() checks.
        for (std::vector<std::string>* tier : {&samePoet, &sameForm, &others}) {
            rnd.shuffle(*tier);
            for (const std::string& t : *tier)
                if (out.size() < 2 && std::find(out.begin(), out.end(), t) == out.end())
                    out.push_back(t);
        }
        return out;
    }

    // Draws up to two different entries, neither the right one nor an excluded one. It gives up
    // after 200 draws, so the result can be short, and the caller must check its size. A list of
    // fewer than three can't hold the right answer and two others, so it is refused at once.
    template <typename Excluded>
    std::vector<std::string> pick(const std::vector<std::string>& from, const std::string& right,
                                  Excluded excluded, Random& rnd) {
        std::vector<std::string> out;
        if (from.size() < 3) return out;
        for (int tries = 0; tries < 200 && out.size() < 2; ++tries) {
            const std::string& s = from[rnd.below(from.size())];
            if (s == right || excluded(s) || std::find(out.begin(), out.end(), s) != out.end())
                continue;
            if (s.size() > 99 || !allThreeByte(s)) continue;
            out.push_back(s);
        }
        return out;
    }

    void fillin() {
        std::vector<const Board*> boards = wholeBoards();
        // Common characters of the corpus, for when a poem has too few of its own.
        std::map<std::string, int> freq;
        for (const Poem& p : c_.poems)
            for (const std::string& cl : p.clauses)
                for (const std::string& ch : utf8Chars(withoutMark(cl))) freq[ch]++;
        std::vector<std::pair<int, std::string>> byFreq;
        // The count is stored negative, so an ascending sort puts the commonest characters first.
        for (auto& [ch, n] : freq)
            if (isHan(ch) && ch.size() == 3) byFreq.push_back({-n, ch});
        std::sort(byFreq.begin(), byFreq.end());

        // Shared by both line lengths, so no line is the answer twice.
        std::set<std::string> answers;
        for (int length : {5, 7}) {
            int made = 0;
            for (const Board* b : boards) {
                if (made == 50) break;
                bool regular =
                    std::all_of(b->clauses.begin(), b->clauses.end(),
                                [&](const std::string& c) { return clauseLength(c) == length; });
                // Two lines are needed because the explanation quotes a neighbour of the answer.
                if (!regular || b->clauses.size() < 2) continue;
                // The answers take turns through the lines, so that not every one is a
                // poem's second line.
                size_t n = b->clauses.size();
                // n is no valid index and means that no line has been found yet.
                size_t chosen = n;
                for (size_t k = 0; k < n && chosen == n; ++k) {
                    // The search starts one line further with each row made: for made = 2 and four
                    // lines it tries 2, 3, 0, 1.
                    size_t i = (static_cast<size_t>(made) + k) % n;
                    if (uniqueClause(b->clauses[i]) && !answers.count(withoutMark(b->clauses[i])))
                        chosen = i;
                }
                if (chosen == n) continue;
                FillinRow row;
                row.board = b;
                row.answer = withoutMark(b->clauses[chosen]);
                row.explain = chosen > 0 ? "上句：" + withoutMark(b->clauses[chosen - 1])
                                         : "下句：" + withoutMark(b->clauses[chosen + 1]);
                std::vector<std::string> answerChars = utf8Chars(row.answer);
                // Nine characters for a line of five and twelve for a line of seven, which leaves
                // room for 4 or 5 wrong ones.
                size_t total = length == 5 ? 9 : 12;
                std::vector<std::string> others;
                // Adds a character only if it is neither in the answer nor already in the list, so
                // no wrong character could serve as a right one.
                auto consider = [&](const std::string& ch) {
                    if (std::find(answerChars.begin(), answerChars.end(), ch) != answerChars.end())
                        return;
                    if (std::find(others.begin(), others.end(), ch) != others.end()) return;
                    others.push_back(ch);
                };
                for (const std::string& cl : b->clauses)
                    for (const std::string& ch : utf8Chars(withoutMark(cl))) consider(ch);
                // answers grows by one with each row, so its size gives every row a different
                // seed.
                Random rnd(0xF111ULL * 1000 + answers.size());
                // Only the poem's own characters are shuffled. The common ones are added behind
                // them and are reached only when the poem has too few.
                rnd.shuffle(others);
                for (const auto& [n, ch] : byFreq) {
                    if (others.size() >= total) break;
                    consider(ch);
                }
                // The list must hold at least this many by now, as resize would fill a gap with
                // empty strings.
                others.resize(total - answerChars.size());
                row.options = answerChars;
                row.options.insert(row.options.end(), others.begin(), others.end());
                for (size_t i = 0; i < row.options.size(); ++i)
                    row.order.push_back(static_cast<int>(i));
                // options keeps the characters of the answer in front and in their order; the
                // mixing is done in order, a permutation of the indexes.
                rnd.shuffle(row.order);
                answers.insert(row.answer);
                c_.fillin.push_back(row);
                ++made;
            }
            if (made < 50)
                throw ContentError("tang300", "too few regular poems for the fill-in passes");
        }
    }

    void riddles() {
        // Passes 1 to 62: guess the poet.
        std::vector<std::pair<std::tuple<int, int, int>, std::string>> poets;
        for (const auto& [author, list] : authorPoems_) {
            if (anonymous(author) || !allThreeByte(author) || utf8Length(author) > 8) continue;
            int fame = INT_MAX;
            for (const Poem* p : list) fame = std::min(fame, fameOf(*p));
            // Sorts poets with the most poems first, then by their best-known poem, then by their
            // first place in the corpus.
            poets.push_back({{-static_cast<int>(list.size()), fame, list.front()->order}, author});
        }
        std::sort(poets.begin(), poets.end());
        if (poets.size() < 62) throw ContentError("song100", "too few poets for the riddles");
        for (size_t i = 0; i < 62; ++i) {
            const std::string& author = poets[i].second;
            // A copy, so sorting by fame leaves the shared table in corpus order.
            std::vector<const Poem*> list = authorPoems_.at(author);
            std::stable_sort(list.begin(), list.end(),
                             [&](const Poem* a, const Poem* b) { return fameOf(*a) < fameOf(*b); });
            const Poem* named = nullptr;  // the poem whose title is the last clue
            for (const Poem* p : list)
                if (!named && showableTitle(p->title, 12)) named = p;
            const Poem* quoted = nullptr;  // the poem a couplet is quoted from
            for (const Poem* p : list)
                if (!quoted && p != named && p->clauses.size() >= 2 &&
                    utf8Length(couplet(p->clauses, 0)) <= 18)
                    quoted = p;
            // These fallbacks make sure that neither pointer is null, since writeExplanations
            // reads the title of named without a test. A poet with one poem has it in both roles.
            if (!quoted) quoted = named ? named : list.front();
            if (!named) named = list.front();
            used_.insert({named, quoted});
            // The explanation prints the first three poems in full, so they are marked as used
            // along with the two from the clues.
            for (size_t k = 0; k < list.size() && k < 3; ++k) used_.insert(list[k]);
            Riddle r;
            r.answer = author;
            r.named = named;
            r.quoted = quoted;
            r.poems = list;
            r.poet = true;
            c_.riddles.push_back(r);
        }
        // Passes 63 to 162: guess the title.
        std::vector<const Poem*> candidates;
        std::set<const Poem*> seen;
        // Accepts a poem if its title is unique and has 2 to 8 Han characters, and if some line
        // does not contain the title, as that line becomes the last clue. A poem may be offered
        // several times but is taken once.
        auto offer = [&](const Poem* p) {
            if (seen.count(p)) return;
            std::vector<std::string> chars = utf8Chars(p->title);
            if (chars.size() < 2 || chars.size() > 8 || !uniqueTitle(p->title)) return;
            // A title that another poet's poem also bears fits more than one answer.
            if (baseTitlePoets_[p->title].size() > 1) return;
            if (lineWithout(*p, p->title).empty()) return;
            if (!std::all_of(chars.begin(), chars.end(),
                             [](const std::string& ch) { return ch.size() == 3 && isHan(ch); }))
                return;
            if (p->clauses.empty() || !validClause(p->clauses[0])) return;
            seen.insert(p);
            candidates.push_back(p);
        };
        // Offered from familiar to less familiar: the famous list, then the whole boards, then the
        // rest of the corpus. The first 100 accepted become riddles, so this order decides which
        // ones appear.
        for (const TitleAuthor& ta : famous_)
            for (const Poem& p : c_.poems)
                if (p.title == ta.title && p.author == ta.author) offer(&p);
        for (const Board* b : wholeBoards()) offer(b->poem);
        for (const Poem& p : c_.poems) offer(&p);
        if (candidates.size() < 100)
            throw ContentError("tang300", "too few titles for the riddles");
        for (size_t i = 0; i < 100; ++i) {
            const Poem& p = *candidates[i];
            used_.insert(&p);
            Riddle r;
            r.answer = p.title;
            r.poems = {&p};
            c_.riddles.push_back(r);
        }
    }

    void confuse() {
        std::map<std::string, std::pair<int, int>> freq;  // char -> (count, first seen)
        int seenAt = 0;
        for (const Poem& p : c_.poems) {
            for (const std::string& text : {p.title, p.author}) {
                for (const std::string& ch : utf8Chars(text)) {
                    if (ch.size() != 3 || !isHan(ch)) continue;
                    auto it = freq.find(ch);
                    if (it == freq.end())
                        freq[ch] = {1, seenAt++};
                    else
                        it->second.first++;
                }
            }
        }
        std::vector<std::tuple<int, int, std::string>> order;
        // With the count negative, the most frequent characters come first, and equal counts go by
        // first appearance.
        for (auto& [ch, v] : freq) order.push_back({-v.first, v.second, ch});
        std::sort(order.begin(), order.end());
        // Appends to the string, so this step must run once per catalog.
        for (size_t i = 0; i < order.size() && i < 300; ++i)
            c_.confuseChars += std::get<2>(order[i]);
    }

    // Adds the poems of the grades to those riddles() has marked. Quiz and fill-in rows need no
    // marks of their own, as they use boards of the grades. Walking the corpus gives its order and
    // lists each poem once.
    void shipped() {
        for (const auto& g : c_.grades)
            for (const Board& b : g) used_.insert(b.poem);
        for (const Poem& p : c_.poems)
            if (used_.count(&p)) c_.shipped.push_back(&p);
    }

  private:
    std::set<const Poem*> used_;
    Catalog& c_;
    const std::vector<TitleAuthor>& famous_;
    std::map<std::string, int> titleCount_;
    std::map<std::string, int> clauseCount_;
    std::map<std::string, std::vector<const Poem*>> authorPoems_;
    std::map<std::string, std::set<std::string>> authorTitles_;
    std::map<std::string, std::set<std::string>> baseTitlePoets_;  // title: the poets of it
};

}  // namespace

// The mark counts too, so a board of five-character lines with marks is 6 wide. Without clauses
// the result is 0.
int Board::cols() const {
    int most = 0;
    for (const std::string& c : clauses) most = std::max(most, static_cast<int>(utf8Length(c)));
    return most;
}

// Removes one mark at most and leaves a clause that has none as it is.
std::string withoutMark(const std::string& clause) {
    std::vector<std::string> chars = utf8Chars(clause);
    if (!chars.empty() && isBoardMark(chars.back())) chars.pop_back();
    return join(chars, "");
}

// Names the form after the length all lines share: five characters each give “五言”. Lines of
// unequal length, an empty list, or a length outside 3 to 9 give “杂言”.
std::string formName(const std::vector<std::string>& clauses) {
    int length = -1;
    for (const std::string& c : clauses) {
        int n = clauseLength(c);
        if (length == -1) length = n;
        if (n != length) return "杂言";
    }
    if (length >= 3 && length <= 9) return chineseNumber(length) + "言";
    return "杂言";
}

std::string aboutPoet(const Poem& p, const Catalog& catalog) {
    // A stored biography comes before everything else. The two names below stand for unknown
    // people and get fixed texts, so the general sentence about a poet is not built for them.
    if (auto it = catalog.biographies.find(p.author); it != catalog.biographies.end())
        return it->second;
    if (p.author == "无名氏") return "无名氏：作者姓名不传。";
    if (p.author == "西鄙人") return "西鄙人：唐代西北边地之人，姓名不传。";
    std::string out = p.author + "，" + p.dynasty + "代诗人";
    if (!p.lifeDates.empty()) {
        // The dash takes three bytes, hence the + 3. The dates must contain it: “701—762” becomes
        // “生于701年，卒于762年”.
        size_t dash = p.lifeDates.find("—");
        out += "，生于" + p.lifeDates.substr(0, dash) + "年，卒于" + p.lifeDates.substr(dash + 3) +
               "年";
    }
    out += "。";
    // A note of the first corpus in place of the dates: "（《宋诗纪事》：“号幽栖居士……”）".
    std::string note = p.authorNote;
    // Each bracket takes three bytes, so cutting six removes the pair. A note that opens with one
    // is taken to end with one.
    if (startsWith(note, "（") && note.size() > 6) note = note.substr(3, note.size() - 6);
    // Only a note with both a book title and a quotation is used. “《宋诗纪事》：“…””  then reads
    // “《宋诗纪事》载：“…””.
    if (note.find("《") != std::string::npos && note.find("“") != std::string::npos) {
        replaceAll(note, "：", "载：");
        out += note;
        if (!endsWithStop(out)) out += "。";
    }
    return out;
}

// Reads the facts and biographies as they are at the time of the call. Each text is set afresh, so
// calling it again after those have changed replaces the earlier texts.
void writeExplanations(Catalog& catalog) {
    // The quiz's explanations give the couplet, the poet and the form.
    for (QuizRow& q : catalog.quiz) {
        if (!q.board) continue;
        const Poem& p = *q.board->poem;
        std::string form = "诗";
        // Facts are looked up by the address of the poem, so the pointer must be to the catalog's
        // own poem and not to a copy. Without a form there, the plain word “诗” serves.
        if (auto it = catalog.facts.find(&p); it != catalog.facts.end() && !it->second.form.empty())
            form = it->second.form;
        std::string lines = couplet(q.board->clauses, q.first);
        q.review = q.byAuthor ? "《" + p.title + "》是" + p.dynasty + "代诗人" + p.author + "的" +
                                    form + "：“" + lines + "”"
                              : "出自" + p.dynasty + "代" + p.author + "的" + form + "《" +
                                    p.title + "》：“" + lines + "”";
    }
    for (Riddle& r : catalog.riddles) {
        const Poem& first = *r.poems.front();
        if (r.poet) {
            // From vague to telling: the age and home, the courtesy name and a couplet, a title.
            std::string courtesy, home;
            if (auto it = catalog.biographies.find(r.answer); it != catalog.biographies.end())
                courtesyAndHome(it->second, courtesy, home);
            r.clues[0] = first.dynasty + "代诗人";
            if (!first.lifeDates.empty()) r.clues[0] += "（" + first.lifeDates + "）";
            if (!home.empty()) r.clues[0] += "，" + home;
            r.clues[0] += "。";
            // Tries the quoted poem, then the named one, then the poet's others. The couplet must
            // not contain the poet's name, which would give the answer away.
            std::string quote;
            for (const Poem* p : {r.quoted, r.named})
                if (quote.empty() && p) quote = closedCouplet(*p, r.answer);
            for (const Poem* p : r.poems)
                if (quote.empty() && p != r.named) quote = closedCouplet(*p, r.answer);
            r.clues[1] = (courtesy.empty() ? "" : "字" + courtesy + "，") + "写过“" + quote + "”";
            // A title that contains the poet's name would give the answer away, so the first short
            // enough title without it takes its place. If there is none, the title stays.
            const Poem* named = r.named;
            if (named->title.find(r.answer) != std::string::npos)
                for (const Poem* p : r.poems)
                    if (p->title.find(r.answer) == std::string::npos &&
                        showableTitle(p->title, 12)) {
                        named = p;
                        break;
                    }
            r.clues[2] = "著有《" + named->title + "》。";
            std::string text = aboutPoet(first, catalog) + "\n" +
                               numberOfPoemsNote(static_cast<int>(r.poems.size())) + "：";
            int listed = 0;
            for (const Poem* p : r.poems) {
                if (!showableTitle(p->title, 14) || listed == 12) continue;
                text += "《" + p->title + "》";
                ++listed;
            }
            // “等” marks a list that leaves poems out: of 15 poems with showable titles, 12 are
            // listed and “等。” follows.
            text += listed < static_cast<int>(r.poems.size()) ? "等。" : "。";
            for (size_t k = 0; k < r.poems.size() && k < 3; ++k)
                text += "\n\n《" + r.poems[k]->title + "》\n" + poemText(r.poems[k]->clauses);
            r.explain = text;
        } else {
            std::string form;
            if (auto it = catalog.facts.find(&first); it != catalog.facts.end())
                form = it->second.form;
            // Without a form in the facts, the clue is put together from the lines, as in
            // “五言诗，共四句”.
            r.clues[0] =
                first.dynasty + "代的一首" +
                (form.empty() ? formName(first.clauses) + "诗，共" +
                                    chineseNumber(static_cast<int>(first.clauses.size())) + "句"
                              : form) +
                "。";
            r.clues[1] = "作者是" + first.author + "。";
            // riddles() took the poem only after finding such a line, so the quotation is not
            // empty.
            r.clues[2] = "诗中有“" + lineWithout(first, r.answer) + "”一句。";
            r.explain = "《" + first.title + "》\n" + first.dynasty + "·" + first.author + "\n\n" +
                        poemText(first.clauses) + "\n\n" + aboutPoet(first, catalog);
        }
    }
}

// Works for whole poems and for parts. p.clauses is the full poem while board.clauses holds only
// the lines of this board, so the two counts below differ for a part.
PoemNotes notesFor(const Board& board, const Catalog& catalog) {
    const Poem& p = *board.poem;
    PoemFacts facts;
    if (auto it = catalog.facts.find(&p); it != catalog.facts.end()) facts = it->second;
    PoemNotes notes;
    int lines = board.rows();
    int wholeLines = static_cast<int>(p.clauses.size());
    std::string first = withoutMark(board.clauses.front());
    // The form by its name where the anthology gives it, else what the lines show.
    std::string form = !facts.form.empty()
                           ? facts.form
                           : formName(p.clauses) + "，" + chineseNumber(wholeLines) + "句";
    // Stays empty for a whole poem. firstClause counts from 0 and the text from 1, so a part of 6
    // lines that starts at 8 reads “第九至十四句”.
    std::string partLines;
    if (board.part)
        partLines = "全诗" + chineseNumber(wholeLines) + "句，分作" +
                    chineseNumber(board.partCount) + "段；此为第" + chineseNumber(board.part) +
                    "段，第" + chineseNumber(board.firstClause + 1) + "至" +
                    chineseNumber(board.firstClause + lines) + "句";

    // The meaning tip: the prologue's opening, else what the poem is.
    if (board.part)
        notes.explain = "《" + p.title + "》" + partLines + "，首句是“" + first + "”。" +
                        p.dynasty + "代" + p.author + "作。";
    else if (!facts.prologue.empty())
        notes.explain = openingSentences(facts.prologue, 90);
    else
        notes.explain =
            "《" + p.title + "》，" + p.dynasty + "代" + p.author + "作，" + form + "。";

    // About the poem: its form and source, its prologue, and for a part the lines it holds.
    std::string more = form + "。";
    if (facts.anthology || p.source == "tang300") more += "选自《唐诗三百首》。";
    if (!facts.prologue.empty()) more += "\n" + facts.prologue;
    if (board.part) more += "\n" + partLines + "。";
    notes.explainMore = more;

    notes.review = aboutPoet(p, catalog);
    return notes;
}

Catalog buildCatalog(std::vector<Poem> poems, const std::string& famousPath,
                     const std::string& longPoemsPath) {
    Catalog c;
    // Must come before the Builder, whose constructor stores pointers into this vector.
    c.poems = std::move(poems);
    std::vector<TitleAuthor> famous = readList(famousPath);
    std::vector<TitleAuthor> longPoems = readList(longPoemsPath);
    Builder b(c, famous);
    b.grades(longPoems);
    b.quiz();
    b.fillin();
    b.riddles();
    b.confuse();
    b.shipped();
    writeExplanations(c);
    // Moving a vector keeps its elements in place, so the pointers to poems and boards stay valid.
    // Copied vectors would leave them pointing at the old elements.
    return c;
}

}  // namespace content
