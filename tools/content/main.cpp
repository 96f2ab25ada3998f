// poemgrid-content: builds the game's assets folder from the poem corpus and the manifest.
//
//   poemgrid-content --out DIR [--source DIR] [--corpus DIR] [--second-corpus DIR]
//                    [--stamp FILE] [--jobs N]
//
// Everything is made in DIR.tmp and renamed into place at the end, so a failed build never
// leaves a folder that looks complete. The same inputs give the same bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <thread>

#include "tools/content/catalog.h"
#include "tools/content/convert.h"
#include "tools/content/corpus.h"
#include "tools/content/corrections.h"
#include "tools/content/cross_check.h"
#include "tools/content/data_files.h"
#include "tools/content/effects.h"
#include "tools/content/manifest.h"
#include "tools/content/paint.h"
#include "tools/content/parallel.h"
#include "tools/content/pictures.h"
#include "tools/content/plist_writer.h"
#include "tools/content/second_corpus.h"
#include "tools/content/sheet.h"
#include "tools/content/sound.h"
#include "tools/content/source_notes.h"
#include "tools/content/text_util.h"
#include "tools/content/traditional.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature. The test is nested because a compiler without
// __has_feature could not parse the call, even behind a defined() on the same line.
#define POEMGRID_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro instead. A compiler that meets both tests is still fine, since repeating
// a macro with the same value is legal.
#define POEMGRID_ASAN 1
#endif
#ifdef POEMGRID_ASAN
// Fontconfig and Pango keep caches for the life of the process; they are not our leaks.
extern "C" const char* __asan_default_options() {
    // The sanitizer runtime calls this by name at startup, so it needs C linkage and exactly this
    // name. Only the leak check is turned off; the other address checks stay on.
    return "detect_leaks=0";
}
#endif

namespace fs = std::filesystem;
using namespace content;

namespace {

// Settings from the command line, filled by main() and read by build(). An empty out is refused in
// main(), an empty stamp means no stamp file, and jobs 0 lets build() choose the thread count.
struct Options {
    std::string out;
    std::string source = POEMGRID_CONTENT_SOURCE_DIR;
    std::string corpus = "/usr/share/games/fortunes";
    std::string secondCorpus = POEMGRID_SECOND_CORPUS;
    std::string stamp;
    unsigned jobs = 0;
};

using Clock = std::chrono::steady_clock;

// Times one step of the build. The clock starts in the constructor and done() prints the line, so
// a stage must be created before its work; one that ends in an exception prints nothing.
class Stage {
  public:
    explicit Stage(std::string name) : name_(std::move(name)), start_(Clock::now()) {}
    void done(const std::string& what) {
        double s = std::chrono::duration<double>(Clock::now() - start_).count();
        std::printf("content: %-9s %s (%.1f s)\n", name_.c_str(), what.c_str(), s);
        // Stdout is fully buffered when it goes to a pipe; without the flush, progress would
        // arrive late and out of order with messages on stderr.
        std::fflush(stdout);
    }

  private:
    std::string name_;
    Clock::time_point start_;
};

// Makes the parent folders first, so callers can name files in folders such as clsrw that nothing
// else has created. Binary mode keeps the bytes the same on every platform.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw ContentError(path.string(), "cannot write");
}

// Runs the stages in order, each feeding the next: corpus, catalog, cross-check and notes, then
// databases, pictures, sheets, sounds and fonts. Any fault leaves as an exception, and main() then
// deletes the temporary folder.
void build(const Options& opt) {
    fs::path out(opt.out);
    fs::path tmp = out;
    tmp += ".tmp";
    // A run that was killed may have left a temporary folder; its files must not pass the
    // existence check at the end.
    fs::remove_all(tmp);
    fs::create_directories(tmp / "tr");
    // Without --jobs the count is held between 2 and 8: 16 hardware threads give 8, and 0, which
    // the library returns when it cannot tell, gives 2.
    unsigned threads =
        opt.jobs ? opt.jobs : std::max(2u, std::min(8u, std::thread::hardware_concurrency()));

    std::string manifestPath = opt.source + "/manifest.txt";
    std::string error;
    std::optional<Manifest> manifest = loadManifest(manifestPath, error);
    if (!manifest) throw ContentError(manifestPath, error);

    Stage corpusStage("corpus");
    std::vector<Poem> poems = readCorpus(opt.corpus);
    int tang = 0, song = 0;
    // Anything whose source is not "tang300" is counted as Song.
    for (const Poem& p : poems) (p.source == "tang300" ? tang : song)++;
    std::string correctionsPath = opt.source + "/corrections.txt";
    std::vector<Correction> corrections = readCorrections(correctionsPath);
    // Corrections change the poems in place, so this must come before buildCatalog() takes the
    // poems over and before the cross-check compares them.
    applyCorrections(poems, corrections, correctionsPath);
    corpusStage.done(std::to_string(tang) + " Tang and " + std::to_string(song) +
                     " Song poems read; " + std::to_string(corrections.size()) +
                     " lines of the correction list");

    Stage catalogStage("catalog");
    Catalog catalog =
        buildCatalog(std::move(poems), opt.source + "/famous.txt", opt.source + "/long_poems.txt");
    catalogStage.done(std::to_string(catalog.wholePoems) + " whole poems and " +
                      std::to_string(catalog.partBoards) + " parts of " +
                      std::to_string(catalog.cutPoems) + " long poems in the grades");

    Stage secondStage("second");
    Converter simplified("t2s.json");
    std::set<std::string> authors;
    // Both forms of the name go in, so that the second corpus can be searched under either one.
    for (const Poem& p : catalog.poems) authors.insert({p.author, p.sourceAuthor});
    SecondCorpus second = readSecondCorpus(opt.secondCorpus, authors, simplified, threads);
    CrossCheck check =
        crossCheck(catalog.shipped, second, readVariants(opt.source + "/variants.txt"));
    // The build stops while any disagreement is left without a decision. Each is printed in the
    // form of a list line, ready to go into corrections.txt, before the exception ends the run.
    std::vector<Disagreement> open = unsettled(check.disagreements, corrections);
    if (!open.empty()) {
        for (const Disagreement& d : open) std::printf("%s\n", d.listLine().c_str());
        std::fflush(stdout);
        throw ContentError(correctionsPath,
                           std::to_string(open.size()) + " of " +
                               std::to_string(check.disagreements.size()) +
                               " disagreements with the second corpus are neither fixed nor "
                               "listed as variants (printed above as list lines)");
    }
    // The opposite check: an entry whose reading is no longer in the poem must be removed from the
    // list. The pointers refer into corrections, which has to stay unchanged while they are used.
    std::vector<const Correction*> stale =
        staleSettlements(check.disagreements, corrections, catalog.shipped);
    if (!stale.empty()) {
        std::string lines;
        for (const Correction* c : stale)
            lines += (lines.empty() ? "" : ", ") + std::to_string(c->line);
        throw ContentError(correctionsPath,
                           "line " + lines + ": the " +
                               (stale.size() == 1 ? "reading is" : "readings are") +
                               " no longer in the poem; the entry is stale");
    }
    PhraseTable simplifiedPhrases(readSimplifiedTable(opt.source + "/simplified.txt"));
    // Notes come after both checks, so they are built only from readings that have been settled.
    // The facts and biographies counted below are read after this step.
    addSourceNotes(catalog, check, second, simplified, simplifiedPhrases, corrections,
                   correctionsPath);
    writeExplanations(catalog);
    int forms = 0, prologues = 0;
    for (const auto& [poem, facts] : catalog.facts) {
        // A bool adds as 0 or 1, so this counts the poems that have a form name.
        forms += !facts.form.empty();
        prologues += !facts.prologue.empty();
    }
    std::printf(
        "content: notes     %zu poets with a biography; %d poems with a form name, %d with a "
        "prologue\n",
        catalog.biographies.size(), forms, prologues);
    secondStage.done(std::to_string(second.poems.size()) + " poems read; " +
                     std::to_string(check.disagreements.size()) +
                     " known variants and gaps, every one listed");

    Converter traditional;
    Stage dataStage("data");
    // check.traditional runs parallel to catalog.shipped: entry i holds the clauses of shipped
    // poem i. The second bound stops the loop if the check returned fewer entries.
    for (size_t i = 0; i < catalog.shipped.size() && i < check.traditional.size(); ++i)
        catalog.sourceTraditional[catalog.shipped[i]] = check.traditional[i];
    Traditional traditionalCopy(traditional, simplified,
                                readPhraseTable(opt.source + "/traditional.txt"));
    // Teaches the converter from real pairs of simplified and traditional clauses. All learning
    // must be finished before the first document below is written with traditionalCopy.
    for (const auto& [poem, clauses] : catalog.sourceTraditional)
        for (size_t k = 0; k < clauses.size() && k < poem->clauses.size(); ++k)
            traditionalCopy.learn(poem->clauses[k], clauses[k]);
    for (const auto& [author, source] : catalog.biographySources) {
        std::string simplifiedSource = simplifiedPhrases.convert(source, simplified);
        // learnProse() is given texts of equal length in characters. If the phrase table changed
        // the length, the text is converted again with sameLength() instead.
        if (utf8Length(simplifiedSource) != utf8Length(source))
            simplifiedSource = simplified.sameLength(source);
        traditionalCopy.learnProse(simplifiedSource, source);
    }
    // A null converter writes the simplified set; passing traditionalCopy writes the same content
    // for the tr folder.
    writeDatabase(catalog, (tmp / "mesk").string(), nullptr);
    writeDatabase(catalog, (tmp / "tr/mesk_tr").string(), &traditionalCopy);
    writeFile(tmp / "strData.xml", stringsDocument(catalog, nullptr));
    writeFile(tmp / "tr/strData.xml", stringsDocument(catalog, &traditionalCopy));
    writeFile(tmp / "clsrw/dicData.xml", riddlesDocument(catalog, nullptr));
    writeFile(tmp / "clsrw/dicData_tr.xml", riddlesDocument(catalog, &traditionalCopy));
    for (const std::string& u : traditionalCopy.unsettled())
        std::printf("content: unsettled %s\n", u.c_str());
    dataStage.done("databases and dictionaries in both sets; " +
                   std::to_string(traditionalCopy.unsettled().size()) +
                   " one-to-many characters of the traditional copy unsettled");

    // Warm the font machinery once before threads share it.
    {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
        cairo_t* cr = cairo_create(s);
        double w, h;
        // The result is thrown away; the call is made for the font loading it causes, on this one
        // thread.
        paint::measure(cr, "诗", paint::TextStyle{}, w, h);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }

    Stage pictureStage("pictures");
    // One picture to draw. An asset marked for both sets gives two jobs, one for each language.
    struct Job {
        const Asset* asset;
        bool traditional;
    };
    std::vector<Job> jobs;
    for (const Asset* a : manifest->ofKind(AssetKind::File)) {
        if (a->look == "-") continue;  // made together with another entry
        // The pointers lead into the manifest, which must stay unchanged until the parallel loop
        // is done.
        jobs.push_back({a, false});
        if (a->bothSets) jobs.push_back({a, true});
    }
    // Each job draws, saves and frees its own surface. The manifest refuses a second entry with
    // the same name and kind, so two simplified jobs do not write to one path.
    parallel(jobs.size(), threads, [&](size_t i) {
        const Job& j = jobs[i];
        fs::path path = tmp / ((j.traditional ? "tr/" : "") + j.asset->name);
        fs::create_directories(path.parent_path());
        cairo_surface_t* s = drawPicture(*j.asset, j.traditional ? &traditional : nullptr);
        savePicture(s, path.string());
        cairo_surface_destroy(s);
    });
    pictureStage.done(std::to_string(jobs.size()) + " pictures");

    Stage sheetStage("sheets");
    int frameCount = 0;
    for (AssetKind kind : {AssetKind::Res, AssetKind::Res2}) {
        std::vector<const Asset*> frames = manifest->ofKind(kind);
        // One slot per frame is made beforehand, and each thread fills only slot i. The frames
        // therefore keep manifest order however the threads are timed.
        std::vector<SheetFrame> drawn(frames.size());
        parallel(frames.size(), threads, [&](size_t i) {
            drawn[i].name = frames[i]->name;
            drawn[i].picture = drawPicture(*frames[i], nullptr);
        });
        std::string plist = sheetOf(kind);
        // The sheet entry is named after the plist, and its text column gives the file name of the
        // picture.
        const Asset* sheet = manifest->find(plist, AssetKind::Sheet);
        if (!sheet) throw ContentError(manifestPath, "no sheet entry for " + plist);
        writeSheet(drawn, (tmp / plist).string(), (tmp / sheet->text).string());
        // The surfaces are needed until writeSheet() has packed them, so they are freed only here.
        for (SheetFrame& f : drawn) cairo_surface_destroy(f.picture);
        frameCount += static_cast<int>(frames.size());
    }
    sheetStage.done(std::to_string(frameCount) + " frames in res.plist and res2.plist");

    Stage soundStage("sounds");
    std::vector<const Asset*> sounds = manifest->ofKind(AssetKind::Sound);
    // Music goes through makeSound() just like the effects, so both share one parallel loop.
    for (const Asset* a : manifest->ofKind(AssetKind::Music)) sounds.push_back(a);
    parallel(sounds.size(), threads, [&](size_t i) {
        std::vector<unsigned char> mp3 = makeSound(*sounds[i]);
        writeFile(tmp / sounds[i]->name, std::string(mp3.begin(), mp3.end()));
    });
    soundStage.done(std::to_string(sounds.size()) + " sounds");

    Stage otherStage("fonts");
    for (const Asset* a : manifest->ofKind(AssetKind::Font)) {
        fs::create_directories((tmp / a->name).parent_path());
        std::error_code ec;
        // The error_code form does not throw on a file system error, so the failure can be
        // reported under the font's own path.
        fs::copy_file(a->text, tmp / a->name, fs::copy_options::overwrite_existing, ec);
        if (ec) throw ContentError(a->text, "cannot copy the font: " + ec.message());
    }
    for (const Asset* a : manifest->ofKind(AssetKind::FontMap)) {
        PlistDict d;
        // Split at the first equals sign: "A=b=c" gives the key A and the value "b=c".
        size_t eq = a->text.find('=');
        if (eq == std::string::npos)
            throw ContentError(manifestPath,
                               "line " + std::to_string(a->line) + ": a font map reads NAME=FILE");
        d.setString(a->text.substr(0, eq), a->text.substr(eq + 1));
        writeFile(tmp / a->name, d.document());
    }
    for (const Asset* a : manifest->ofKind(AssetKind::Particle))
        writeFile(tmp / a->name, particleDocument(*a));
    for (const Asset* a : manifest->ofKind(AssetKind::BitmapFont)) {
        fs::create_directories((tmp / a->name).parent_path());
        writeBitmapFont(*a, tmp.string());
    }
    otherStage.done("fonts, font table, particles and bitmap font");

    // Every entry must now exist; a gap here is a fault of the builder, not of the content.
    for (const Asset& a : manifest->assets) {
        std::vector<std::string> paths;
        // Frames exist only inside their sheet, so there is no file of their own to look for.
        if (a.kind == AssetKind::Res || a.kind == AssetKind::Res2) continue;
        paths.push_back(a.name);
        if (a.bothSets) paths.push_back("tr/" + a.name);
        if (a.kind == AssetKind::Sheet) paths.push_back(a.text);
        for (const std::string& p : paths)
            if (!fs::exists(tmp / p)) throw ContentError(p, "was not made");
    }

    fs::path old = out;
    old += ".old";
    fs::remove_all(old);
    // A folder that is not empty cannot be replaced by a rename, so the old one is moved aside
    // first and deleted only after the new one is in place.
    if (fs::exists(out)) fs::rename(out, old);
    fs::rename(tmp, out);
    fs::remove_all(old);
    // Written last, so the stamp appears only after the new folder is in place.
    if (!opt.stamp.empty()) writeFile(opt.stamp, "assets built\n");
}

}  // namespace

// Exit codes: 0 when the assets are ready, 1 when the build failed, 2 when the command line is
// wrong.
int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i past it, so the loop does not read it as
        // an option. For "--jobs 4" it returns "4".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "poemgrid-content: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out")
            opt.out = value();
        else if (a == "--source")
            opt.source = value();
        else if (a == "--corpus")
            opt.corpus = value();
        else if (a == "--second-corpus")
            opt.secondCorpus = value();
        else if (a == "--stamp")
            opt.stamp = value();
        else if (a == "--jobs")
            opt.jobs = static_cast<unsigned>(std::stoul(value()));
        else {
            std::fprintf(stderr,
                         "usage: poemgrid-content --out DIR [--source DIR] [--corpus DIR] "
                         "[--second-corpus DIR] [--stamp FILE] [--jobs N]\n");
            return 2;
        }
    }
    if (opt.out.empty()) {
        std::fprintf(stderr, "poemgrid-content: --out DIR is required\n");
        return 2;
    }
    auto start = Clock::now();
    try {
        build(opt);
    } catch (const ContentError& e) {
        // The suffix must match the one build() adds, or the unfinished folder would stay behind.
        fs::remove_all(fs::path(opt.out + ".tmp"));
        std::fprintf(stderr, "poemgrid-content: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        fs::remove_all(fs::path(opt.out + ".tmp"));
        std::fprintf(stderr, "poemgrid-content: %s\n", e.what());
        return 1;
    }
    std::printf("content: assets ready in %s (%.1f s)\n", opt.out.c_str(),
                std::chrono::duration<double>(Clock::now() - start).count());
    return 0;
}
