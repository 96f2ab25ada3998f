/*
 * Loads poems and biographies from the JSON files of the collection into one SecondCorpus.
 * readSecondCorpus() checks the folder and the package version first, then reads the two
 * selections and the biographies, and last goes through the numbered files in parallel for the
 * wanted authors. poemOf() keeps the source text of a poem beside its simplified form. The order
 * of the poems does not depend on which thread ends first.
 */
#include "tools/content/second_corpus.h"

#include <algorithm>
#include <filesystem>

#include "tools/content/json_reader.h"
#include "tools/content/parallel.h"
#include "tools/content/text_util.h"

namespace content {
namespace {

namespace fs = std::filesystem;

const char kMissing[] =
    "the second corpus (chinese-poetry 2.0.1) is missing; scripts/install-deps fetches it";

// The numbered files "poet.tang.0.json", "poet.tang.1000.json" … in number order.
std::vector<fs::path> numbered(const fs::path& dir, const std::string& stem) {
    // The number is kept beside the path because sorting by name would put 10000 before 2000.
    std::vector<std::pair<long, fs::path>> found;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string name = e.path().filename().string();
        // Six characters are the least that can follow the stem: one digit and ".json". From
        // "poet.tang.1000.json", 19 characters with a stem of 10, the next line cuts 19 - 10 - 5 =
        // 4 characters, "1000".
        if (!startsWith(name, stem) || name.size() < stem.size() + 6) continue;
        std::string number = name.substr(stem.size(), name.size() - stem.size() - 5);
        if (name.substr(name.size() - 5) != ".json" || number.empty() ||
            number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        found.push_back({std::stol(number), e.path()});
    }
    std::sort(found.begin(), found.end());
    std::vector<fs::path> out;
    for (auto& [n, p] : found) out.push_back(p);
    return out;
}

SourcePoem poemOf(const json::Value& v, const std::string& collection, const Converter& simplify,
                  bool alreadySimplified) {
    SourcePoem p;
    p.collection = collection;
    p.traditionalTitle = v.string("title");
    p.traditionalAuthor = v.string("author");
    p.traditionalLines = v.strings("paragraphs");
    p.tags = v.strings("tags");
    p.prologue = v.string("prologue");
    // For a source that is already simplified the text passes through unchanged, so the
    // traditional fields then hold simplified text too. Tags and prologue are never converted.
    auto s = [&](const std::string& t) { return alreadySimplified ? t : simplify.sameLength(t); };
    p.title = s(p.traditionalTitle);
    p.author = s(p.traditionalAuthor);
    for (const std::string& l : p.traditionalLines) p.lines.push_back(s(l));
    return p;
}

void readBiographies(const fs::path& file, const Converter& simplify,
                     std::map<std::string, std::vector<Biography>>& out) {
    json::Value all = json::parseFile(file.string());
    for (const json::Value& v : all.items) {
        Biography b;
        // The name is simplified because it becomes the map key, while the description stays as it
        // is.
        b.name = simplify.sameLength(v.string("name"));
        b.text = v.string("desc");
        // Entries without a name are dropped, and namesakes gather in one list in file order. The
        // move happens inside push_back, after b.name has served as the key.
        if (!b.name.empty()) out[b.name].push_back(std::move(b));
    }
}

}  // namespace

// Only two files of each numbered series are named here; numbered() finds the rest by listing the
// folder.
std::vector<std::string> secondCorpusLandmarks() {
    return {"package.json",
            "dist/quantangshi/唐诗三百首.json",
            "dist/quantangshi/authors.tang.json",
            "dist/quantangshi/authors.song.json",
            "dist/quantangshi/poet.tang.0.json",
            "dist/quantangshi/poet.tang.57000.json",
            "dist/quantangshi/poet.song.0.json",
            "dist/quantangshi/poet.song.254000.json",
            "dist/shuimotangshi/shuimotangshi.json"};
}

SecondCorpus readSecondCorpus(const std::string& folder, const std::set<std::string>& authors,
                              const Converter& simplify, unsigned threads) {
    fs::path root(folder);
    // Checked before any parsing, so that an absent corpus gives the message on how to fetch it.
    for (const std::string& landmark : secondCorpusLandmarks())
        if (!fs::exists(root / landmark)) throw ContentError((root / landmark).string(), kMissing);
    json::Value package = json::parseFile((root / "package.json").string());
    if (package.string("name") != "chinese-poetry" || package.string("version") != "2.0.1")
        throw ContentError((root / "package.json").string(),
                           "is not chinese-poetry 2.0.1 (name \"" + package.string("name") +
                               "\", version \"" + package.string("version") + "\")");
    SecondCorpus c;
    c.folder = folder;
    fs::path qts = root / "dist/quantangshi";
    for (const json::Value& v : json::parseFile((qts / "唐诗三百首.json").string()).items)
        c.poems.push_back(poemOf(v, "唐诗三百首", simplify, false));
    for (const json::Value& v :
         json::parseFile((root / "dist/shuimotangshi/shuimotangshi.json").string()).items)
        c.poems.push_back(poemOf(v, "水墨唐诗", simplify, true));
    readBiographies(qts / "authors.tang.json", simplify, c.tangPoets);
    readBiographies(qts / "authors.song.json", simplify, c.songPoets);

    // Tang files come before Song files, each series by number; the index in this list ties a file
    // to its slot in kept.
    std::vector<std::pair<fs::path, std::string>> files;
    for (const fs::path& p : numbered(qts, "poet.tang.")) files.push_back({p, "全唐诗"});
    for (const fs::path& p : numbered(qts, "poet.song.")) files.push_back({p, "全宋诗"});
    // One slot per file, all made before the threads start: each task appends to its own slot
    // alone and needs no lock.
    std::vector<std::vector<SourcePoem>> kept(files.size());
    parallel(files.size(), threads, [&](size_t i) {
        std::string path = files[i].first.string();
        std::string text = json::readWhole(path);
        for (std::string_view item : json::arrayItems(text, path)) {
            // A quick look at the raw text spares most of the work for poems by other authors.
            // When it finds no author, the poem is not skipped but goes on to the full parse.
            std::string_view author = json::plainMember(item, "author");
            if (!author.empty() && !authors.count(simplify.sameLength(std::string(author))))
                continue;
            json::Value v = json::parse(item, path);
            // The parsed author decides, which matters when the quick look came back empty.
            if (!authors.count(simplify.sameLength(v.string("author")))) continue;
            kept[i].push_back(poemOf(v, files[i].second, simplify, false));
        }
    });
    for (auto& list : kept)
        for (SourcePoem& p : list) c.poems.push_back(std::move(p));
    return c;
}

}  // namespace content
