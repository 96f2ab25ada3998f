#include "tools/content/effects.h"

#include <cairo.h>

#include <fstream>
#include <sstream>

#include "tools/content/paint.h"
#include "tools/content/pictures.h"
#include "tools/content/plist_writer.h"
#include "tools/content/text_util.h"

namespace content {

std::string particleDocument(const Asset& asset) {
    PlistDict d;
    d.setString("texture", asset.text);
    if (asset.look == "taohua") {
        // Petals drift down and to the right from the blossoms in the top left corner.
        d.setInteger("capacity", 40);
        d.setReal("rate", 4);
        d.setReal("duration", -1);
        d.setReal("life", 7);
        d.setReal("lifeJitter", 2);
        d.setReal("speed", 60);
        d.setReal("speedJitter", 25);
        d.setReal("direction", -60);
        d.setReal("directionJitter", 25);
        d.setString("gravity", "8,-18");
        d.setString("spread", "160,40");
        d.setReal("sizeFrom", 22);
        d.setReal("sizeTo", 14);
        d.setReal("spinFrom", 0);
        d.setReal("spinTo", 360);
        d.setString("colorFrom", "255,220,228,255");
        d.setString("colorTo", "240,150,170,0");
    } else if (asset.look == "xuehua") {
        // Light snow over the whole screen.
        d.setInteger("capacity", 120);
        d.setReal("rate", 12);
        d.setReal("duration", -1);
        d.setReal("life", 9);
        d.setReal("lifeJitter", 3);
        d.setReal("speed", 70);
        d.setReal("speedJitter", 30);
        d.setReal("direction", -90);
        d.setReal("directionJitter", 15);
        d.setString("gravity", "0,-4");
        d.setString("spread", "720,1280");
        d.setReal("sizeFrom", 14);
        d.setReal("sizeTo", 8);
        d.setReal("spinFrom", 0);
        d.setReal("spinTo", 90);
        d.setString("colorFrom", "255,255,255,230");
        d.setString("colorTo", "255,255,255,0");
    } else {
        throw ContentError("manifest.txt", "line " + std::to_string(asset.line) +
                                               ": unknown particle look \"" + asset.look + "\"");
    }
    return d.document();
}

void writeBitmapFont(const Asset& asset, const std::string& assetsDir) {
    // Digits and a few signs at 30 pixels, in the brown of the level numbers' tint: drawn white
    // so the label's colour tints them.
    const std::string glyphs = "0123456789+-/.";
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
        fnt << "char id=" << static_cast<int>(glyphs[i]) << " x=" << i * cellW
            << " y=0 width=" << cellW << " height=" << cellH
            << " xoffset=0 yoffset=0 xadvance=" << cellW - 4 << " page=0 chnl=15\n";
    }
    cairo_destroy(cr);
    savePicture(surface, assetsDir + "/" + page);
    cairo_surface_destroy(surface);
    std::ofstream out(assetsDir + "/" + asset.name, std::ios::binary);
    out << fnt.str();
    if (!out) throw ContentError(asset.name, "cannot write");
}

}  // namespace content
