// Every manifest entry exists in each set it belongs to, at its size and in its format.
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/lint/checks.h"

namespace lint {
namespace {

namespace fs = std::filesystem;
using content::Asset;
using content::AssetKind;

std::string readBytes(const std::string& path, size_t most = SIZE_MAX) {
    std::ifstream in(path, std::ios::binary);
    std::string out;
    if (!in) return out;
    std::ostringstream s;
    if (most == SIZE_MAX) {
        s << in.rdbuf();
        return s.str();
    }
    out.resize(most);
    in.read(out.data(), static_cast<std::streamsize>(most));
    out.resize(static_cast<size_t>(in.gcount()));
    return out;
}

unsigned be(const std::string& b, size_t at, int bytes) {
    unsigned v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

// Width and height of a PNG or JPEG, or false when the bytes are neither.
bool pictureSize(const std::string& path, int& w, int& h) {
    std::string b = readBytes(path);
    if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        w = static_cast<int>(be(b, 16, 4));
        h = static_cast<int>(be(b, 20, 4));
        return true;
    }
    if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF &&
        static_cast<unsigned char>(b[1]) == 0xD8) {
        size_t i = 2;
        while (i + 9 < b.size()) {
            if (static_cast<unsigned char>(b[i]) != 0xFF) return false;
            unsigned marker = static_cast<unsigned char>(b[i + 1]);
            unsigned length = be(b, i + 2, 2);
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                marker != 0xCC) {
                h = static_cast<int>(be(b, i + 5, 2));
                w = static_cast<int>(be(b, i + 7, 2));
                return true;
            }
            i += 2 + length;
        }
    }
    return false;
}

bool isMp3(const std::string& path) {
    std::string b = readBytes(path, 4);
    if (b.size() < 3) return false;
    if (b.compare(0, 3, "ID3") == 0) return true;
    return static_cast<unsigned char>(b[0]) == 0xFF &&
           (static_cast<unsigned char>(b[1]) & 0xE0) == 0xE0;
}

std::map<std::string, std::string> plistStrings(const pugi::xml_node& dict) {
    std::map<std::string, std::string> out;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        out[key.text().get()] = key.next_sibling().text().get();
    return out;
}

class FileCheck {
  public:
    FileCheck(const std::string& assets, Report& report) : assets_(assets), report_(report) {}

    bool present(const std::string& name, const std::string& what) {
        if (fs::exists(assets_ + "/" + name)) return true;
        report_.problem(name, "missing-file", what + " named by the manifest is missing");
        return false;
    }

    void picture(const Asset& a, const std::string& name) {
        if (!present(name, "the picture")) return;
        int w = 0, h = 0;
        if (!pictureSize(assets_ + "/" + name, w, h)) {
            report_.problem(name, "picture-format", "neither PNG nor JPEG");
            return;
        }
        bool jpeg = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
        std::string magic = readBytes(assets_ + "/" + name, 2);
        if (jpeg != (static_cast<unsigned char>(magic[0]) == 0xFF))
            report_.problem(name, "picture-format", jpeg ? "named .jpg but not JPEG" : "not PNG");
        if (a.width && (w != a.width || h != a.height))
            report_.problem(name, "picture-size",
                            std::to_string(w) + "x" + std::to_string(h) + ", wants " +
                                std::to_string(a.width) + "x" + std::to_string(a.height));
    }

    void frames(const content::Manifest& m) {
        for (AssetKind kind : {AssetKind::Res, AssetKind::Res2}) {
            std::string plist = content::sheetOf(kind);
            const Asset* sheet = m.find(plist, AssetKind::Sheet);
            std::vector<const Asset*> wanted = m.ofKind(kind);
            if (!sheet || !present(plist, "the sheet") ||
                !present(sheet->text, "the sheet picture"))
                continue;
            int sw = 0, sh = 0;
            if (!pictureSize(assets_ + "/" + sheet->text, sw, sh)) {
                report_.problem(sheet->text, "picture-format", "not a PNG");
                continue;
            }
            pugi::xml_document doc;
            if (!doc.load_file((assets_ + "/" + plist).c_str())) {
                report_.problem(plist, "sheet-parse", "not an XML property list");
                continue;
            }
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
                int x = std::atoi(f["x"].c_str()), y = std::atoi(f["y"].c_str());
                int w = std::atoi(f["w"].c_str()), h = std::atoi(f["h"].c_str());
                if (a->width && (w != a->width || h != a->height))
                    report_.problem(plist, "frame-size",
                                    a->name + " is " + std::to_string(w) + "x" + std::to_string(h) +
                                        ", wants " + std::to_string(a->width) + "x" +
                                        std::to_string(a->height));
                if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > sw || y + h > sh)
                    report_.problem(plist, "frame-bounds",
                                    a->name + " lies outside " + sheet->text);
            }
        }
    }

    void sound(const std::string& name) {
        if (!present(name, "the sound")) return;
        if (!isMp3(assets_ + "/" + name))
            report_.problem(name, "sound-format", "not an MP3 stream");
    }

    void particle(const Asset& a) {
        if (!present(a.name, "the particle description")) return;
        pugi::xml_document doc;
        if (!doc.load_file((assets_ + "/" + a.name).c_str())) {
            report_.problem(a.name, "particle-key", "not an XML property list");
            return;
        }
        std::map<std::string, std::string> d = plistStrings(doc.child("plist").child("dict"));
        for (const char* key :
             {"texture", "capacity", "rate", "duration", "life", "lifeJitter", "speed",
              "speedJitter", "direction", "directionJitter", "gravity", "spread", "sizeFrom",
              "sizeTo", "spinFrom", "spinTo", "colorFrom", "colorTo"})
            if (!d.count(key)) report_.problem(a.name, "particle-key", std::string("no ") + key);
        if (d.count("texture")) present(d["texture"], "the particle texture");
    }

    void fontMap(const Asset& a) {
        if (!present(a.name, "the font table")) return;
        pugi::xml_document doc;
        doc.load_file((assets_ + "/" + a.name).c_str());
        std::map<std::string, std::string> d = plistStrings(doc.child("plist").child("dict"));
        if (!d.count("Arial") || d["Arial"].empty()) {
            report_.problem(a.name, "font-alias", "no file for \"Arial\"");
            return;
        }
        for (const auto& [alias, file] : d)
            if (!fs::exists(assets_ + "/fonts/" + file))
                report_.problem(a.name, "font-alias", alias + " names fonts/" + file + ", missing");
    }

    void bitmapFont(const Asset& a) {
        if (!present(a.name, "the bitmap font")) return;
        std::string text = readBytes(assets_ + "/" + a.name);
        if (text.find("common ") == std::string::npos || text.find("char id=") == std::string::npos)
            report_.problem(a.name, "bmfont", "not a BMFont text description");
        size_t p = text.find("file=\"");
        if (p == std::string::npos) {
            report_.problem(a.name, "bmfont", "names no page picture");
            return;
        }
        std::string page = text.substr(p + 6, text.find('"', p + 6) - p - 6);
        std::string dir = a.name.substr(0, a.name.rfind('/') + 1);
        present(dir + page, "the bitmap font's page");
    }

  private:
    std::string assets_;
    Report& report_;
};

}  // namespace

void checkFiles(const std::string& assets, const content::Manifest& manifest, Report& report) {
    FileCheck check(assets, report);
    for (const Asset& a : manifest.assets) {
        std::vector<std::string> names{a.name};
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
                    check.present(name, "the font");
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
