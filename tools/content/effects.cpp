/*
 * Builds the assets that are computed from a few parameters instead of converted from content:
 * particle descriptions and a bitmap font. A particle description is looked up by name in a fixed
 * table and returned as a plist text for the caller to store. The font function writes its own two
 * files, painting the page with Cairo and composing the matching text description in the same
 * loop.
 */
#include "tools/content/effects.h"

#include <cairo.h>

#include <fstream>
#include <sstream>

#include "tools/content/paint.h"
#include "tools/content/pictures.h"
#include "tools/content/plist_writer.h"
#include "tools/content/text_util.h"

namespace content {

namespace {

// One particle effect's description, in the keys of our particle plist format.
struct ParticleLook {
    // The key of the table, compared with the look named in the manifest entry.
    const char* name;
    int capacity;
    double rate, life, lifeJitter, speed, speedJitter, direction, directionJitter;
    // Number pairs are kept as "x,y" strings and copied into the plist unparsed, so a malformed
    // pair is not noticed here.
    const char* gravity;
    const char* spread;
    double sizeFrom, sizeTo, spinFrom, spinTo;
    const char* colorFrom;
    const char* colorTo;
};

// Rows are filled by position, so a new member in the struct needs a value at the same place in
// each row. A new look needs only a new row.
constexpr ParticleLook kParticleLooks[] = {
    // Petals drift down and to the right from the blossoms in the top left corner.
    {"taohua", 40, 4, 7, 2, 60, 25, -60, 25, "8,-18", "160,40", 22, 14, 0, 360, "255,220,228,255",
     "240,150,170,0"},
    // Light snow over the whole screen.
    {"xuehua", 120, 12, 9, 3, 70, 30, -90, 15, "0,-4", "720,1280", 14, 8, 0, 90, "255,255,255,230",
     "255,255,255,0"},
};

}  // namespace

// The numbers come from the table and only the texture from the manifest entry. A look without a
// row is an error that names the manifest line.
std::string particleDocument(const Asset& asset) {
    for (const ParticleLook& look : kParticleLooks) {
        if (asset.look != look.name) continue;
        PlistDict d;
        d.setString("texture", asset.text);
        d.setInteger("capacity", look.capacity);
        d.setReal("rate", look.rate);
        // Both effects run for as long as their screen is shown.
        d.setReal("duration", -1);
        d.setReal("life", look.life);
        d.setReal("lifeJitter", look.lifeJitter);
        d.setReal("speed", look.speed);
        d.setReal("speedJitter", look.speedJitter);
        d.setReal("direction", look.direction);
        d.setReal("directionJitter", look.directionJitter);
        d.setString("gravity", look.gravity);
        d.setString("spread", look.spread);
        d.setReal("sizeFrom", look.sizeFrom);
        d.setReal("sizeTo", look.sizeTo);
        d.setReal("spinFrom", look.spinFrom);
        d.setReal("spinTo", look.spinTo);
        d.setString("colorFrom", look.colorFrom);
        d.setString("colorTo", look.colorTo);
        return d.document();
    }
    throw ContentError("manifest.txt", "line " + std::to_string(asset.line) +
                                           ": unknown particle look \"" + asset.look + "\"");
}

// asset.name is the path of the text description and asset.text that of the page picture, both
// relative to assetsDir.
void writeBitmapFont(const Asset& asset, const std::string& assetsDir) {
    // Digits and a few signs at 30 pixels, in the brown of the level numbers' tint: drawn white
    // so the label's colour tints them.
    const std::string glyphs = "0123456789+-/.";
    // The page is a single row of equal cells: 14 glyphs of 24 pixels make it 336 wide and 36
    // high.
    const int cellW = 24, cellH = 36, lineHeight = 36, base = 29;
    std::string page = asset.text;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, cellW * static_cast<int>(glyphs.size()), cellH);
    cairo_t* cr = cairo_create(surface);
    std::ostringstream fnt;
    fnt << "info face=\"prim30\" size=30 bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 "
           "smooth=1 aa=1 padding=0,0,0,0 spacing=0,0\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << base
        << " scaleW=" << cellW * glyphs.size() << " scaleH=" << cellH << " pages=1 packed=0\n";
    // Only the file name is written, without folders. When there is no slash, rfind gives npos,
    // and adding 1 wraps to 0, which keeps the whole string.
    fnt << "page id=0 file=\"" << page.substr(page.rfind('/') + 1) << "\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        paint::TextStyle s;
        s.face = paint::Face::Sans;
        s.px = 30;
        s.bold = true;
        s.color = {1, 1, 1};
        paint::text(cr, std::string(1, glyphs[i]), static_cast<double>(i) * cellW, 0, cellW, cellH,
                    s);
        // The rectangle repeats the cell just painted, so '3' sits at x = 72 with id 51, its
        // character code. This relies on the glyphs being ASCII, one byte each. The advance of 20
        // is narrower than the cell, which sets the digits closer together.
        fnt << "char id=" << static_cast<int>(glyphs[i]) << " x=" << i * cellW
            << " y=0 width=" << cellW << " height=" << cellH
            << " xoffset=0 yoffset=0 xadvance=" << cellW - 4 << " page=0 chnl=15\n";
    }
    // The context is finished before the picture is saved; the surface has its own reference and
    // lives until it is destroyed below.
    cairo_destroy(cr);
    savePicture(surface, assetsDir + "/" + page);
    cairo_surface_destroy(surface);
    std::ofstream out(assetsDir + "/" + asset.name, std::ios::binary);
    out << fnt.str();
    // A stream that failed to open stays failed through the write, so this test covers that case
    // too.
    if (!out) throw ContentError(asset.name, "cannot write");
}

}  // namespace content
