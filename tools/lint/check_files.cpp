// Every manifest entry exists in each set it belongs to, at its size and in its format.
#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "tools/lint/asset_limits.h"
#include "tools/lint/checks.h"
#include "tools/lint/decode.h"

namespace lint {
namespace {

namespace fs = std::filesystem;
using content::Asset;
using content::AssetKind;

// Reads at most the given number of bytes, or the whole file by default. A file that cannot be
// opened gives an empty string, just as an empty file does.
std::string readBytes(const std::string& path, size_t most = SIZE_MAX) {
    std::ifstream in(path, std::ios::binary);
    std::string out;
    if (!in) return out;
    std::ostringstream s;
    // The default needs its own path, because a string cannot be resized to SIZE_MAX.
    if (most == SIZE_MAX) {
        s << in.rdbuf();
        return s.str();
    }
    out.resize(most);
    in.read(out.data(), static_cast<std::streamsize>(most));
    // A file shorter than the request leaves the buffer partly filled; gcount cuts it to what was
    // read, so callers can tell from the size.
    out.resize(static_cast<size_t>(in.gcount()));
    return out;
}

// A whole decimal integer, nothing before or after it.
std::optional<long long> wholeNumber(std::string_view text) {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars takes a leading minus but no plus and no spaces, and it stops at the first
    // character it cannot use. For "12.0" it stops at the point, short of the end, so the text is
    // refused. A number too large for long long sets the error code.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// Comma-separated numbers ("8,-18"), spaces allowed around each.
std::optional<std::vector<double>> numberList(std::string_view text) {
    std::vector<double> out;
    while (true) {
        // For "8,-18" the first round takes "8" and drops two characters from the text; the second
        // finds no comma, takes "-18" and returns both numbers. An empty part, as after the last
        // comma of "1,", makes the whole list unreadable.
        std::size_t comma = text.find(',');
        std::string_view part = text.substr(0, comma);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        // from_chars does not accept a plus sign, so it is removed first.
        if (!part.empty() && part.front() == '+') part.remove_prefix(1);
        double v = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // from_chars also reads "inf" and "nan", hence the test for a finite value. A NaN would
        // pass the range test in particle, where both comparisons would be false.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() ||
            !std::isfinite(v))
            return std::nullopt;
        out.push_back(v);
        if (comma == std::string_view::npos) return out;
        text.remove_prefix(comma + 1);
    }
}

// A stream writes 0.5 as "0.5", where std::to_string would give "0.500000".
std::string shown(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Takes the text of whatever element follows the key, so numbers stored as integer or real come
// out as text too, and wholeNumber or numberList judges them later. A null node gives an empty
// map.
std::map<std::string, std::string> plistStrings(const pugi::xml_node& dict) {
    std::map<std::string, std::string> out;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        out[key.text().get()] = key.next_sibling().text().get();
    return out;
}

// Holds what the checks of one run share: the asset folder, the report and the pictures already
// decoded. The checks by kind first call present and stop if the file is missing, so a missing
// file is not also reported as undecodable. The report is held by reference and must outlive this
// object.
class FileCheck {
  public:
    FileCheck(const std::string& assets, Report& report) : assets_(assets), report_(report) {}

    bool present(const std::string& name, const std::string& what) {
        if (fs::exists(assets_ + "/" + name)) return true;
        report_.problem(name, "missing-file", what + " named by the manifest is missing");
        return false;
    }

    // Decodes the picture in full once; its size, or nothing when it does not decode.
    std::optional<PictureSize> decoded(const std::string& name) {
        // A failed decode is kept as well, as an empty optional. A picture used by several entries
        // is therefore decoded once and its failure reported once.
        if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
        PictureSize size;
        // The decode functions used in this class return the problem as text; an empty text means
        // success.
        std::string problem = decodePicture(assets_ + "/" + name, size);
        if (!problem.empty()) report_.problem(name, "picture-decode", problem);
        std::optional<PictureSize> out;
        if (problem.empty()) out = size;
        pictures_[name] = out;
        return out;
    }

    void picture(const Asset& a, const std::string& name) {
        if (!present(name, "the picture")) return;
        std::optional<PictureSize> size = decoded(name);
        if (!size) return;
        bool jpeg = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
        std::string magic = readBytes(assets_ + "/" + name, 2);
        // JPEG data starts with the byte 0xFF. The comparison catches both mistakes: a .jpg name
        // on other data, and another name on data that starts with 0xFF. The cast matters because
        // a plain char may be signed, and 0xFF would then compare as -1.
        if (jpeg != (static_cast<unsigned char>(magic[0]) == 0xFF))
            report_.problem(name, "picture-format", jpeg ? "named .jpg but not JPEG" : "not PNG");
        // A width of 0 in the manifest means no size is demanded; otherwise both sides must match
        // exactly.
        if (a.width && (size->width != a.width || size->height != a.height))
            report_.problem(name, "picture-size",
                            std::to_string(size->width) + "x" + std::to_string(size->height) +
                                ", wants " + std::to_string(a.width) + "x" +
                                std::to_string(a.height));
    }

    // Works sheet by sheet rather than entry by entry, so a property list is parsed once for all
    // the frames wanted from it. A sheet that cannot be used is skipped and the other one is still
    // checked.
    void frames(const content::Manifest& m) {
        for (AssetKind kind : {AssetKind::Res, AssetKind::Res2}) {
            std::string plist = content::sheetOf(kind);
            const Asset* sheet = m.find(plist, AssetKind::Sheet);
            std::vector<const Asset*> wanted = m.ofKind(kind);
            if (!sheet || !present(plist, "the sheet") ||
                !present(sheet->text, "the sheet picture"))
                continue;
            std::optional<PictureSize> page = decoded(sheet->text);
            if (!page) continue;
            pugi::xml_document doc;
            if (!doc.load_file((assets_ + "/" + plist).c_str())) {
                report_.problem(plist, "sheet-parse", "not an XML property list");
                continue;
            }
            // Stays null if the root has no "frames" key. The table of frames is then empty, and
            // every wanted frame is reported as missing.
            pugi::xml_node framesDict;
            pugi::xml_node root = doc.child("plist").child("dict");
            for (pugi::xml_node key = root.child("key"); key; key = key.next_sibling("key"))
                if (std::string(key.text().get()) == "frames")
                    framesDict = key.next_sibling("dict");
            std::map<std::string, pugi::xml_node> found;
            for (pugi::xml_node key = framesDict.child("key"); key; key = key.next_sibling("key"))
                found[key.text().get()] = key.next_sibling("dict");
            for (const Asset* a : wanted) {
                auto it = found.find(a->name);
                if (it == found.end()) {
                    report_.problem(plist, "missing-frame", a->name);
                    continue;
                }
                std::map<std::string, std::string> f = plistStrings(it->second);
                // Asking the map for an absent key adds an empty text, which wholeNumber refuses,
                // so a missing side and an unreadable one are reported the same way.
                std::optional<long long> x = wholeNumber(f["x"]), y = wholeNumber(f["y"]),
                                         w = wholeNumber(f["w"]), h = wholeNumber(f["h"]);
                if (!x || !y || !w || !h) {
                    report_.problem(
                        plist, "frame-bounds",
                        a->name + " has a rectangle that is " + "not four whole numbers");
                    continue;
                }
                // A wrong size does not end the checks of this frame; its bounds are tested as
                // well.
                if (a->width && (*w != a->width || *h != a->height))
                    report_.problem(plist, "frame-size",
                                    a->name + " is " + std::to_string(*w) + "x" +
                                        std::to_string(*h) + ", wants " + std::to_string(a->width) +
                                        "x" + std::to_string(a->height));
                // A frame must cover at least one pixel, so a width or height of 0 is reported
                // here. So are negative numbers, which wholeNumber lets through.
                if (!insidePage(*x, *y, *w, *h, *page, true))
                    report_.problem(plist, "frame-bounds",
                                    a->name + " lies outside " + sheet->text);
            }
        }
    }

    void sound(const std::string& name) {
        if (!present(name, "the sound")) return;
        std::string start = readBytes(assets_ + "/" + name, 3);
        // An MP3 file starts with an ID3 tag or directly with a frame, whose first eleven bits are
        // set: 0xFF, then a byte with its top three bits on. 0xFB passes, as 0xFB & 0xE0 is 0xE0.
        // The size is tested first, so a file of one or two bytes is refused before its bytes are
        // looked at.
        const bool mp3 =
            start.size() == 3 &&
            (start == "ID3" || (static_cast<unsigned char>(start[0]) == 0xFF &&
                                (static_cast<unsigned char>(start[1]) & 0xE0) == 0xE0));
        if (!mp3) {
            report_.problem(name, "sound-format", "not an MP3 stream");
            // Returning here keeps a file of another format from being reported a second time by
            // the decoder.
            return;
        }
        std::string problem = decodeMp3(assets_ + "/" + name);
        if (!problem.empty()) report_.problem(name, "sound-decode", problem);
    }

    void font(const std::string& name) {
        if (!present(name, "the font")) return;
        std::string problem = decodeFont(assets_ + "/" + name);
        if (!problem.empty()) report_.problem(name, "font-decode", problem);
    }

    void particle(const Asset& a) {
        if (!present(a.name, "the particle description")) return;
        pugi::xml_document doc;
        if (!doc.load_file((assets_ + "/" + a.name).c_str())) {
            report_.problem(a.name, "particle-key", "not an XML property list");
            return;
        }
        std::map<std::string, std::string> d = plistStrings(doc.child("plist").child("dict"));
        if (!d.count("texture")) report_.problem(a.name, "particle-key", "no texture");
        // The table of ranges decides which keys a particle description must have; keys outside
        // it, apart from the texture, are not looked at.
        for (const limits::Range& range : limits::kParticleRanges) {
            auto it = d.find(range.key);
            if (it == d.end()) {
                report_.problem(a.name, "particle-key", std::string("no ") + range.key);
                continue;
            }
            std::optional<std::vector<double>> parts = numberList(it->second);
            const std::string key = range.key;
            // Says how many numbers the key must hold: two for gravity and spread, four for keys
            // that start with "color", one for the rest. The test below also accepts a colour of
            // three numbers.
            const std::size_t wanted = key == "gravity" || key == "spread" ? 2
                                       : key.rfind("color", 0) == 0        ? 4
                                                                           : 1;
            if (!parts || (parts->size() != wanted && !(wanted == 4 && parts->size() == 3))) {
                report_.problem(a.name, "particle-key",
                                key + " \"" + it->second + "\" is unreadable");
                continue;
            }
            for (double v : *parts) {
                // All numbers of a key share one range. The loop stops at the first one outside
                // it, so a key gets at most one range report, which shows its full text.
                if (v < range.least || v > range.most) {
                    report_.problem(a.name, "particle-range",
                                    key + " " + it->second + " is outside " + shown(range.least) +
                                        " to " + shown(range.most));
                    break;
                }
            }
        }
        // The size is not needed here; decoded is called for the problem it may report and for the
        // entry it leaves in the cache.
        if (d.count("texture") && present(d["texture"], "the particle texture"))
            decoded(d["texture"]);
    }

    void fontMap(const Asset& a) {
        if (!present(a.name, "the font table")) return;
        pugi::xml_document doc;
        doc.load_file((assets_ + "/" + a.name).c_str());
        std::map<std::string, std::string> d = plistStrings(doc.child("plist").child("dict"));
        // "Arial" must name a file. Without it the method stops, and the other aliases are not
        // looked up.
        if (!d.count("Arial") || d["Arial"].empty()) {
            report_.problem(a.name, "font-alias", "no file for \"Arial\"");
            return;
        }
        for (const auto& [alias, file] : d)
            if (!fs::exists(assets_ + "/fonts/" + file))
                report_.problem(a.name, "font-alias", alias + " names fonts/" + file + ", missing");
    }

    // Reads the description line by line, in file order. The common line sets how many pages there
    // may be, page lines fill the table of pictures, and char lines are tested against both, so a
    // glyph's bounds are tested only if its page line came earlier.
    void bitmapFont(const Asset& a) {
        if (!present(a.name, "the bitmap font")) return;
        // The folder of the font with its slash, as page pictures are named relative to it:
        // "a/b.fnt" gives "a/". Without a slash, rfind returns npos, adding 1 wraps it to 0, and
        // the folder is empty.
        const std::string dir = a.name.substr(0, a.name.rfind('/') + 1);
        std::istringstream lines(readBytes(assets_ + "/" + a.name));
        bool common = false;
        // One page is assumed until a common line gives a valid count, so that only page 0 is
        // accepted.
        long long declaredPages = 1;
        std::map<long long, std::optional<PictureSize>> pages;
        int glyphs = 0;
        // Reports a value that is unreadable or outside the limits. True therefore also means that
        // the optional holds a number, and the code below dereferences on the strength of that.
        auto range = [&](const std::string& what, std::optional<long long> v, long long least,
                         long long most) {
            if (v && *v >= least && *v <= most) return true;
            report_.problem(a.name, "bmfont-range",
                            what + (v ? " " + std::to_string(*v) : std::string(" unreadable")) +
                                " is outside " + std::to_string(least) + " to " +
                                std::to_string(most));
            return false;
        };
        for (std::string line; std::getline(lines, line);) {
            std::map<std::string, std::string> f = fntPairs(line);
            const std::string tag = line.substr(0, line.find(' '));
            if (tag == "info") {
                range("size", wholeNumber(f["size"]), 1, limits::kMostFontSize);
            } else if (tag == "common") {
                common = true;
                range("lineHeight", wholeNumber(f["lineHeight"]), 1, limits::kMostFontSize);
                range("base", wholeNumber(f["base"]), 0, limits::kMostFontSize);
                std::optional<long long> n = wholeNumber(f.count("pages") ? f["pages"] : "1");
                // A count outside the limits is reported but not taken over, so later page ids are
                // judged by the earlier count.
                if (range("pages", n, 1, limits::kMostFontPages)) declaredPages = *n;
            } else if (tag == "page") {
                std::optional<long long> id = wholeNumber(f["id"]);
                if (!range("page id", id, 0, declaredPages - 1)) continue;
                // The empty name is tested first, since present would otherwise look for the
                // folder itself and find it.
                if (f["file"].empty() || !present(dir + f["file"], "the bitmap font's page")) {
                    if (f["file"].empty())
                        report_.problem(a.name, "bmfont", "a page names no picture");
                    // The page stays known but has no size. Its glyphs then skip the bounds test
                    // instead of each being reported for the same missing picture.
                    pages[*id] = std::nullopt;
                    continue;
                }
                pages[*id] = decoded(dir + f["file"]);
            } else if (tag == "char") {
                ++glyphs;
                const std::string at = "char " + f["id"] + " ";
                std::optional<long long> x = wholeNumber(f["x"]), y = wholeNumber(f["y"]),
                                         w = wholeNumber(f["width"]), h = wholeNumber(f["height"]),
                                         page = wholeNumber(f.count("page") ? f["page"] : "0");
                // 0x10FFFF is the highest Unicode code point.
                bool ok = range(at + "id", wholeNumber(f["id"]), 0, 0x10FFFF);
                // range stands before "&& ok" so that it is called even after an earlier failure;
                // the other way round, the first bad value would hide the rest.
                ok = range(at + "width", w, 0, limits::kMostGlyphSide) && ok;
                ok = range(at + "height", h, 0, limits::kMostGlyphSide) && ok;
                for (const char* key : {"xoffset", "yoffset", "xadvance"})
                    ok = range(at + key, wholeNumber(f[key]), -limits::kMostGlyphOffset,
                               limits::kMostGlyphOffset) &&
                         ok;
                // Past this test x, y, w, h and page all hold numbers: ok covers the width and
                // height, and range covers the page.
                if (!range(at + "page", page, 0, declaredPages - 1) || !ok || !x || !y) {
                    if (!x || !y) report_.problem(a.name, "bmfont-range", at + "has no position");
                    continue;
                }
                auto it = pages.find(*page);
                // Glyphs may have no area, as a space often does, so a width or height of 0 is
                // accepted.
                if (it != pages.end() && it->second &&
                    !insidePage(*x, *y, *w, *h, *it->second, false))
                    report_.problem(a.name, "bmfont-glyph-bounds",
                                    at + "lies outside its page picture");
            } else if (tag == "kerning") {
                range("kerning amount", wholeNumber(f["amount"]), -limits::kMostGlyphOffset,
                      limits::kMostGlyphOffset);
            }
        }
        // These totals can be judged only after the last line. A file in another format matches
        // none of the tags and is reported here for its missing common line, characters and pages.
        if (!common)
            report_.problem(a.name, "bmfont", "not a BMFont text description (no common line)");
        if (glyphs == 0) report_.problem(a.name, "bmfont", "holds no characters");
        if (glyphs > limits::kMostFontGlyphs)
            report_.problem(a.name, "bmfont-range", "too many characters");
        if (pages.empty()) report_.problem(a.name, "bmfont", "names no page picture");
    }

  private:
    // key=value pairs of one line of a BMFont text file, values unquoted.
    static std::map<std::string, std::string> fntPairs(const std::string& line) {
        std::map<std::string, std::string> out;
        // Starts at the first space, which skips the tag. In the line page id=0 file="a b.png" the
        // first round gives id the value 0, and the second takes a b.png up to the closing quote,
        // so the space inside the quotes does not split it.
        std::size_t i = line.find(' ');
        while (i != std::string::npos && i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\r' || line[i] == '\t')) ++i;
            std::size_t eq = line.find('=', i);
            if (eq == std::string::npos) break;
            std::string key = line.substr(i, eq - i);
            std::size_t end;
            std::string value;
            if (eq + 1 < line.size() && line[eq + 1] == '"') {
                end = line.find('"', eq + 2);
                // An unclosed quote takes the rest of the line; end then moves past the line's
                // length and the loop ends.
                if (end == std::string::npos) end = line.size();
                value = line.substr(eq + 2, end - eq - 2);
                ++end;
            } else {
                end = line.find_first_of(" \t\r", eq + 1);
                if (end == std::string::npos) end = line.size();
                value = line.substr(eq + 1, end - eq - 1);
            }
            out[key] = value;
            i = end;
        }
        return out;
    }

    // Whether a rectangle (y down) lies inside a picture; none of the sums can overflow, as
    // every number is a long long read from at most an int's worth of text.
    static bool insidePage(long long x, long long y, long long w, long long h,
                           const PictureSize& page, bool needsPixels) {
        if (x < 0 || y < 0 || w < 0 || h < 0 || (needsPixels && (w == 0 || h == 0))) return false;
        // Makes sure the differences below are not negative. A start exactly on the far edge is
        // allowed here, but then only a side of 0 fits: on a page 100 wide, x = 90 leaves room for
        // w = 10 but not for 11.
        if (x > page.width || y > page.height) return false;
        return w <= page.width - x && h <= page.height - y;
    }

    std::string assets_;
    Report& report_;
    // Keyed by the name relative to the asset folder; an empty optional marks a picture that did
    // not decode.
    std::map<std::string, std::optional<PictureSize>> pictures_;
};

}  // namespace

void checkFiles(const std::string& assets, const content::Manifest& manifest, Report& report) {
    // One object serves the whole manifest, so pictures shared between entries, sheets, fonts and
    // particles are decoded once.
    FileCheck check(assets, report);
    for (const Asset& a : manifest.assets) {
        std::vector<std::string> names{a.name};
        // An entry that belongs to both sets is checked under two names: "a.png" and "tr/a.png".
        if (a.bothSets) names.push_back("tr/" + a.name);
        for (const std::string& name : names) {
            switch (a.kind) {
                case AssetKind::File:
                    check.picture(a, name);
                    break;
                case AssetKind::Sound:
                case AssetKind::Music:
                    check.sound(name);
                    break;
                case AssetKind::Particle:
                    check.particle(a);
                    break;
                case AssetKind::BitmapFont:
                    check.bitmapFont(a);
                    break;
                case AssetKind::FontMap:
                    check.fontMap(a);
                    break;
                case AssetKind::Font:
                    check.font(name);
                    break;
                case AssetKind::Database:
                    checkDatabase(assets, name, report);
                    break;
                case AssetKind::Strings:
                    checkStrings(assets, name, report);
                    break;
                case AssetKind::Riddles:
                    checkRiddles(assets, name, report);
                    break;
                case AssetKind::Sheet:
                case AssetKind::Res:
                case AssetKind::Res2:
                    break;  // checked together below
            }
        }
    }
    check.frames(manifest);
}

}  // namespace lint
