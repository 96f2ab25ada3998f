/*
 * Draws named looks with cairo and writes the results as PNG or JPEG. drawPicture converts the
 * asset's text when it is given a converter, finds the look in the table of looks(), and runs it
 * on a Canvas that carries the context, the size, the text split at its first line break, and a
 * seed. The looks build on shared bodies such as plate, poemTileBody and iconButtonBase, and many
 * read the text as a state word like "pressed" or "locked" instead of a caption. savePicture takes
 * a finished surface, chooses the format from the path's ending and leaves the surface to its
 * caller.
 */
#include "tools/content/pictures.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "tools/content/convert.h"
#include "tools/content/paint.h"
#include "tools/content/png_writer.h"
#include "tools/content/text_util.h"

namespace content {
namespace {

using namespace paint;

// What a look gets to draw with. Copies share the same cr, so a look can change w, h or main on a
// copy and still draw into the same picture, as help, meaningPanel and iconMusic do.
struct Canvas {
    cairo_t* cr;
    double w, h;
    std::string text;    // the whole text column
    std::string main;    // its first line
    // Holds everything after the first line break, so a text of three lines leaves two of them
    // here with the break between them.
    std::string second;  // its second line, if any
    bool trad;
    // Comes from the asset's name. Looks add small offsets to it so that several textures in one
    // picture differ from each other.
    unsigned seed;
    const Converter* converter;
    // For words written in a look's own code; the asset's text has been through the converter
    // before the look runs.
    std::string tr(const std::string& s) const { return converter ? converter->text(s) : s; }
    // The word counts alone or below a caption, but it must be the whole of main or of second.
    bool pressed() const { return second == "pressed" || main == "pressed"; }
};

TextStyle kai(double px, Rgb color, bool trad) {
    TextStyle s;
    s.face = Face::Kai;
    s.px = px;
    s.color = color;
    s.traditional = trad;
    return s;
}

TextStyle sans(double px, Rgb color, bool trad) {
    TextStyle s = kai(px, color, trad);
    s.face = Face::Sans;
    return s;
}

void shadow(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
    for (int i = 3; i >= 1; --i) {
        roundRect(cr, x + 1, y + i + 1, w - 2, h - 2, r);
        setColor(cr, kInk, alpha / i);
        cairo_fill(cr);
    }
}

// A framed plate: the common body of buttons and panels.
void plate(cairo_t* cr, double x, double y, double w, double h, double r, Rgb fill, Rgb rim,
           double rimWidth, unsigned seed) {
    // The lowest shadow pass ends at y + 4 + (h - 4) = y + h, while the body ends at y + h - 3. So
    // 3 units of shadow show below the body and the whole plate stays in the box it was given.
    shadow(cr, x, y, w, h - 2, r, 0.18);
    roundRect(cr, x, y, w, h - 3, r);
    // The clip holds the paper and the gradient inside the rounded corners, and the restore lifts
    // it again for the rims. Clipping uses up the path, which is why each rim builds its own.
    cairo_save(cr);
    cairo_clip(cr);
    paper(cr, x, y, w, h, fill, seed);
    // Lights the top and darkens the foot: white at 0.18 fades out by mid height, then black grows
    // to 0.12.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.18);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.12);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    if (rimWidth > 0) {
        // A stroke lies half on each side of its path, so moving in by half the rim keeps all of
        // it on the body: a rim of 3 has its path 1.5 in and covers 0 to 3.
        roundRect(cr, x + rimWidth / 2, y + rimWidth / 2, w - rimWidth, h - 3 - rimWidth, r);
        setColor(cr, rim);
        cairo_set_line_width(cr, rimWidth);
        cairo_stroke(cr);
        // A fainter hairline twice the rim's width in, with a smaller radius to follow the curve:
        // a rim of 3 on a radius of 22 puts it 6 in with a radius of 17.5.
        roundRect(cr, x + rimWidth * 2, y + rimWidth * 2, w - rimWidth * 4, h - 3 - rimWidth * 4,
                  std::max(1.0, r - rimWidth * 1.5));
        setColor(cr, rim, 0.45);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
}

void fullPaper(Canvas& c, Rgb base) {
    paper(c.cr, 0, 0, c.w, c.h, base, c.seed);
}

// ---- backgrounds --------------------------------------------------------------------------

void bgStart(Canvas& c) {
    fullPaper(c, kPaper);
    // A red sun high over the hills, clear of the finished-poem count at mid height, and a wash
    // of distant mountains.
    cairo_arc(c.cr, 540, 400, 110, 0, 2 * M_PI);
    setColor(c.cr, kCinnabarLight, 0.55);
    cairo_fill(c.cr);
    // The range with the higher horizon goes first, so the one at 1280 is painted over it and
    // looks nearer.
    hills(c.cr, c.w, 820, 260, c.seed, 0.8);
    hills(c.cr, c.w, 1280, 300, c.seed + 7, 1.0);
    blossoms(c.cr, -10, 20, 1.2, c.seed + 3);
    // A thin frame.
    roundRect(c.cr, 18, 18, c.w - 36, c.h - 36, 10);
    setColor(c.cr, kInkSoft, 0.35);
    cairo_set_line_width(c.cr, 2);
    cairo_stroke(c.cr);
}

void bgModes(Canvas& c) {
    fullPaper(c, kPaper);
    hills(c.cr, c.w, 1280, 380, c.seed, 0.9);
    blossoms(c.cr, 430, 40, 1.0, c.seed + 5);
    // Faint grid of the game behind everything.
    setColor(c.cr, kCinnabar, 0.06);
    cairo_set_line_width(c.cr, 2);
    for (int x = 60; x < c.w; x += 120) {
        cairo_move_to(c.cr, x, 0);
        cairo_line_to(c.cr, x, c.h);
    }
    for (int y = 40; y < c.h; y += 120) {
        cairo_move_to(c.cr, 0, y);
        cairo_line_to(c.cr, c.w, y);
    }
    // The whole grid is one path with one stroke. Separate strokes at alpha 0.06 would add up and
    // make the crossings darker than the lines.
    cairo_stroke(c.cr);
}

void bgGrades(Canvas& c) {
    fullPaper(c, kPaper);
    hills(c.cr, c.w, 1280, 260, c.seed, 0.7);
    // Bamboo on the right edge.
    for (int k = 0; k < 3; ++k) {
        // Each stalk is a column of strokes 104 long set every 110, which leaves gaps of 6 as
        // joints. Stalks further right are thinner and shorter: their last strokes end at 186, 296
        // and 406.
        double x = 640 + k * 34;
        for (double y = 1280; y > 200 + k * 120; y -= 110) {
            brush(c.cr, x, y, x + 4, y - 104, 14 - k * 2, kJadeDeep, 0.35, c.seed + k);
        }
    }
}

void bgMap(Canvas& c) {
    fullPaper(c, mix(kPaper, kJade, 0.18));
    hills(c.cr, c.w, 1280, 420, c.seed, 0.9);
    hills(c.cr, c.w, 420, 200, c.seed + 1, 0.5);
}

void bgPlay(Canvas& c) {
    fullPaper(c, kPaper);
    // A jade band at the top holds the score and the moves (centred 35 below the top, 48 tall);
    // it is no deeper than they need, so the meaning panel below it has room for its text.
    cairo_rectangle(c.cr, 0, 0, c.w, 58);
    setColor(c.cr, kJade, 0.92);
    cairo_fill(c.cr);
    cairo_rectangle(c.cr, 0, 58, c.w, 4);
    setColor(c.cr, kGold, 0.9);
    cairo_fill(c.cr);
    hills(c.cr, c.w, 1280, 150, c.seed, 0.6);
}

void bgFillin(Canvas& c) {
    fullPaper(c, kPaper);
    hills(c.cr, c.w, 880, 180, c.seed, 0.35);
    // A jade band behind the score and the two tips.
    cairo_rectangle(c.cr, 0, c.h - 360, c.w, 140);
    setColor(c.cr, kJade, 0.85);
    cairo_fill(c.cr);
    // Both lines are placed from the bottom edge, as the band is, so they frame it at any height.
    // In a picture 1280 high the band covers 920 to 1060 and the lines start at 916 and 1060.
    cairo_rectangle(c.cr, 0, c.h - 364, c.w, 4);
    cairo_rectangle(c.cr, 0, c.h - 220, c.w, 4);
    setColor(c.cr, kGold, 0.9);
    cairo_fill(c.cr);
    blossoms(c.cr, 470, 1120, 0.8, c.seed + 2);
}

void bgRiddle(Canvas& c) {
    fullPaper(c, mix(kPaper, kPaperDeep, 0.3));
    hills(c.cr, c.w, 1280, 200, c.seed, 0.6);
    blossoms(c.cr, -20, 1000, 0.9, c.seed + 4);
}

void plate(cairo_t* cr, double x, double y, double w, double h, double r, Rgb fill, Rgb rim,
           double rimWidth, unsigned seed);
// help calls drawStar and tileMark ahead of their definitions, so they have to be declared here.
void drawStar(cairo_t* cr, double cx, double cy, double r, bool full);
void tileMark(Canvas& c);

// The small board tile of the help pages. Its face is 4 narrower than size, so tiles set size
// apart leave a gap of 4, part of which the shadow fills.
void miniTile(cairo_t* cr, double x, double y, double size, const std::string& ch, bool selected,
              bool trad, unsigned seed) {
    roundRect(cr, x + 2, y + 4, size - 4, size - 4, size * 0.14);
    setColor(cr, kInk, 0.25);
    cairo_fill(cr);
    roundRect(cr, x, y, size - 4, size - 6, size * 0.14);
    cairo_save(cr);
    cairo_clip(cr);
    paper(cr, x, y, size, size, selected ? mix(kPaper, kGoldLight, 0.5) : kPaper, seed);
    cairo_restore(cr);
    roundRect(cr, x + 1.5, y + 1.5, size - 7, size - 9, size * 0.12);
    setColor(cr, selected ? kCinnabar : kGold, 0.95);
    cairo_set_line_width(cr, selected ? 5 : 2.5);
    cairo_stroke(cr);
    text(cr, ch, x, y, size - 4, size - 6, kai(size * 0.5, kPlum, trad));
}

void help(Canvas& c) {
    static const char* titles[] = {"玩法", "步数与星", "特殊字", "提示"};
    static const char* bodies[] = {
        "一首诗的字被打乱在方格里，\n每一行是诗的一句。\n点选两个字，它们就会交换位置；\n字回到原位"
        "便固定下来。",
        "每交换一次用去一步。\n所有字都回到原位即过关，\n步数用完则失败。\n剩下的步数越多，得到的星"
        "越多。",
        "有的字带着旋转的标记。\n它回到原位时，\n所在的一行、一列或十字上的字\n会一起归位。",
        "题目：显示诗题与作者，花一分。\n提示：显示这首诗的简介，花两分。\n寻字：先选中一格，\n把这"
        "一格该有的字换来，花两分。",
    };
    // Turns the page number in the text into an index: "3" gives 2. Text that is no number reads
    // as 0 and is lifted to the first page, so the index stays within the four titles and bodies.
    int page = std::clamp(std::atoi(c.text.c_str()), 1, 4) - 1;
    fullPaper(c, kPaper);
    hills(c.cr, c.w, 1280, 200, c.seed, 0.5);
    blossoms(c.cr, 440, 30, 0.9, c.seed + 1);
    seal(c.cr, 110, 160, 110, std::to_string(page + 1), c.trad);
    TextStyle head = kai(76, kInk, c.trad);
    text(c.cr, c.tr(titles[page]), 180, 100, 420, 120, head);
    // The picture in the middle.
    cairo_t* cr = c.cr;
    double top = 330;
    if (page == 0) {
        const char* chars[] = {"白", "日", "依", "山", "尽", "，",
                               "黄", "河", "入", "海", "流", "。"};
        for (int i = 0; i < 12; ++i) {
            // Six tiles to a row, 87 apart from x 105: index 8 falls in row 1, column 2, at x 279.
            int row = i / 6, col = i % 6;
            bool sel = i == 1 || i == 8;
            miniTile(cr, 105 + col * 87, top + row * 90, 87, c.tr(chars[i]), sel, c.trad,
                     c.seed + i);
        }
        cairo_set_line_width(cr, 5);
        setColor(cr, kCinnabar, 0.9);
        cairo_move_to(cr, 235, top + 190);
        cairo_curve_to(cr, 260, top + 270, 420, top + 270, 450, top + 190);
        cairo_stroke(cr);
    } else if (page == 1) {
        roundRect(cr, 160, top + 20, 400, 90, 20);
        setColor(cr, kJade, 0.92);
        cairo_fill(cr);
        TextStyle s = sans(50, kGoldLight, false);
        s.bold = true;
        text(cr, "17 / 18", 160, top + 20, 400, 90, s);
        for (int i = 0; i < 3; ++i) drawStar(cr, 240 + i * 120, top + 210, 46, i < 2);
    } else if (page == 2) {
        const char* chars[] = {"欲", "穷", "千", "里", "目", "，"};
        for (int i = 0; i < 6; ++i)
            miniTile(cr, 105 + i * 87, top + 80, 87, c.tr(chars[i]), false, c.trad, c.seed + i);
        // A copy with its own size and main lets tileMark draw its mark around one small tile. The
        // translation moves the origin to the tile in column 2, and the restore takes it back
        // before the strokes above and below the row.
        Canvas mark = c;
        cairo_save(cr);
        cairo_translate(cr, 105 + 2 * 87, top + 80);
        mark.w = mark.h = 84;
        mark.main = "row";
        tileMark(mark);
        cairo_restore(cr);
        brush(cr, 90, top + 40, 630, top + 40, 18, kGold, 0.7, c.seed + 5);
        brush(cr, 90, top + 210, 630, top + 210, 18, kGold, 0.7, c.seed + 6);
    } else {
        const char* names[] = {"题目", "提示", "寻字"};
        for (int i = 0; i < 3; ++i) {
            double x = 130 + i * 170, y = top + 60;
            plate(cr, x, y, 130, 96, 30, mix(kPaper, kGoldLight, 0.35), kCinnabar, 2.5, c.seed + i);
            text(cr, c.tr(names[i]), x + 8, y + 4, 114, 84, kai(40, kInk, c.trad));
        }
    }
    // Each line of a page is one line on the picture: 36 px fits the longest (16 characters).
    TextStyle body = kai(36, kInk, c.trad);
    // In a picture 720 wide this box is 600 across, and 16 full-width characters of 36 take 576. A
    // longer line or a larger size would break the line or shrink the whole text.
    text(c.cr, c.tr(bodies[page]), 60, 700, c.w - 120, 330, body);
    TextStyle pageNo = sans(28, kInkSoft, false);
    text(c.cr, std::to_string(page + 1) + " / 4", 260, 1060, 200, 50, pageNo);
}

// Serves both title looks. Within this body the name seal means the flag and hides the drawing
// function of that name.
void title(Canvas& c, bool seal) {
    if (seal) {
        roundRect(c.cr, 4, 8, c.w - 8, c.h - 16, 10);
        setColor(c.cr, kCinnabar);
        cairo_fill(c.cr);
        roundRect(c.cr, 10, 14, c.w - 20, c.h - 28, 6);
        setColor(c.cr, kPaper, 0.8);
        cairo_set_line_width(c.cr, 2);
        cairo_stroke(c.cr);
        text(c.cr, c.main, 16, 10, c.w - 32, c.h - 20, kai(c.h * 0.45, kPaper, c.trad));
        return;
    }
    // The words fill the upper part only: the subtitle plaque slides in just below the title's
    // centre and must not hide them.
    TextStyle s = kai(c.h * 0.5, kInk, c.trad);
    // This variant paints no ground of its own, so the halo is what parts the ink from whatever
    // lies behind the picture.
    s.outline = 3;
    text(c.cr, c.main, 0, 0, c.w, c.h * 0.56, s);
}

void titlePlate(Canvas& c) {
    plate(c.cr, 2, 2, c.w - 4, c.h - 4, 14, mix(kPaper, kGoldLight, 0.4), kGold, 3, c.seed);
    text(c.cr, c.main, 14, 6, c.w - 28, c.h - 14, kai(c.h * 0.5, kInk, c.trad));
}

void button(Canvas& c, Rgb fill, Rgb rim, Rgb ink) {
    // Three changes together make a pressed button look pushed in: a darker fill, an inset of 3
    // instead of 1, and a caption 2 lower.
    bool down = c.pressed();
    if (down) fill = mix(fill, kInk, 0.25);
    double inset = down ? 3 : 1;
    // The radius is capped at a third of the height so that low buttons keep straight sides: 12 at
    // a height of 36, and 16 from 48 up.
    plate(c.cr, inset, inset, c.w - 2 * inset, c.h - 2 * inset, std::min(16.0, c.h / 3), fill, rim,
          2.5, c.seed);
    text(c.cr, c.main, 10, 4 + (down ? 2 : 0), c.w - 20, c.h - 12, kai(c.h * 0.46, ink, c.trad));
}

void modeIcon(Canvas& c) {
    // The text's first line is the name on the ribbon and its second the big character. The 8 left
    // around the disc make room for the shadow, which is moved by 3 and 5.
    double cx = c.w / 2, cy = c.h / 2, r = c.w / 2 - 8;
    cairo_arc(c.cr, cx + 3, cy + 5, r, 0, 2 * M_PI);
    setColor(c.cr, kInk, 0.25);
    cairo_fill(c.cr);
    cairo_arc(c.cr, cx, cy, r, 0, 2 * M_PI);
    cairo_save(c.cr);
    cairo_clip(c.cr);
    paper(c.cr, 0, 0, c.w, c.h, mix(kPaper, kJade, 0.12), c.seed);
    hills(c.cr, c.w, c.h * 0.95, c.h * 0.3, c.seed, 0.7);
    cairo_restore(c.cr);
    // The clip used up the disc's path, so the two rings start new ones. They are stroked after
    // the restore, over the paper and the hills.
    cairo_arc(c.cr, cx, cy, r - 4, 0, 2 * M_PI);
    setColor(c.cr, kJadeDeep);
    cairo_set_line_width(c.cr, 7);
    cairo_stroke(c.cr);
    cairo_arc(c.cr, cx, cy, r - 13, 0, 2 * M_PI);
    setColor(c.cr, kGold, 0.8);
    cairo_set_line_width(c.cr, 2);
    cairo_stroke(c.cr);
    // The big character and the name on a seal-red ribbon.
    text(c.cr, c.second, cx - r * 0.6, cy - r * 0.78, r * 1.2, r * 1.05,
         kai(r * 0.95, kInk, c.trad));
    // The character's box ends at cy + 0.27r and the ribbon begins at cy + 0.34r, so the two do
    // not overlap. In a picture 200 wide r is 92, which puts them about 25 and 31 below the
    // centre.
    roundRect(c.cr, cx - r * 0.72, cy + r * 0.34, r * 1.44, r * 0.42, 10);
    setColor(c.cr, kCinnabar);
    cairo_fill(c.cr);
    text(c.cr, c.main, cx - r * 0.7, cy + r * 0.35, r * 1.4, r * 0.4,
         kai(r * 0.28, kPaper, c.trad));
}

void gradeButton(Canvas& c) {
    // The state is read from the caption itself, which has already been converted for the
    // traditional copy, so both spellings are tested. Other wording for this caption would give
    // the plain paper button.
    bool entering = c.main == "进入" || c.main == "進入";
    Rgb fill = entering ? mix(kJade, kInk, 0.2) : mix(kPaper, kGoldLight, 0.3);
    plate(c.cr, 3, 3, c.w - 6, c.h - 6, 18, fill, entering ? kGoldLight : kJadeDeep, 3, c.seed);
    // The seal on the left shows the text's second line, and the caption starts at 110 to stay
    // clear of it.
    seal(c.cr, 62, c.h / 2 - 1, c.h * 0.62, c.second, c.trad);
    text(c.cr, c.main, 110, 10, c.w - 130, c.h - 24,
         kai(c.h * 0.42, entering ? kPaper : kInk, c.trad));
}

void header(Canvas& c) {
    paper(c.cr, 0, 0, c.w, c.h, mix(kPaper, kPaperDeep, 0.5), c.seed);
    cairo_rectangle(c.cr, 0, c.h - 8, c.w, 4);
    setColor(c.cr, kGold);
    cairo_fill(c.cr);
    cairo_rectangle(c.cr, 0, c.h - 4, c.w, 4);
    setColor(c.cr, kJadeDeep);
    cairo_fill(c.cr);
    blossoms(c.cr, 560, 0, 0.55, c.seed + 1);
}

void listRow(Canvas& c) {
    // Any text but "locked" gives the open row, and none of it is drawn.
    bool locked = c.main == "locked";
    Rgb fill = locked ? mix(kPaperDeep, kInkSoft, 0.25) : kPaper;
    plate(c.cr, 2, 2, c.w - 4, c.h - 4, 14, fill, locked ? kInkSoft : kGold, 2, c.seed);
    // Number roundel on the left.
    cairo_arc(c.cr, 56, c.h / 2, 34, 0, 2 * M_PI);
    setColor(c.cr, locked ? kInkSoft : kJade, 0.18);
    cairo_fill(c.cr);
    if (locked) {
        // A small lock where the hidden title would be; the stars stand on the right of every row.
        double x = 330, y = c.h / 2;
        roundRect(c.cr, x - 18, y - 6, 36, 28, 5);
        setColor(c.cr, kInkSoft, 0.8);
        cairo_fill(c.cr);
        // With y pointing down, the angles from pi to 2 pi pass over the top, so this half circle
        // is the shackle standing on the lock's body.
        cairo_arc(c.cr, x, y - 6, 12, M_PI, 2 * M_PI);
        cairo_set_line_width(c.cr, 5);
        cairo_stroke(c.cr);
    }
}

void drawStar(cairo_t* cr, double cx, double cy, double r, bool full) {
    // The shadow is the same star moved by 1.5 and 2 and painted first, so the star covers all but
    // its lower right edges.
    starPath(cr, cx + 1.5, cy + 2, r, r * 0.45);
    setColor(cr, kInk, 0.25);
    cairo_fill(cr);
    starPath(cr, cx, cy, r, r * 0.45);
    // Both branches keep the path after filling and leave the outline's colour set, because the
    // stroke below them is shared.
    if (full) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
        cairo_pattern_add_color_stop_rgb(g, 0, kGoldLight.r, kGoldLight.g, kGoldLight.b);
        cairo_pattern_add_color_stop_rgb(g, 1, kGold.r, kGold.g * 0.85, kGold.b * 0.6);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        // The context keeps its own reference to its source, so the pattern can be released while
        // it is still set.
        cairo_pattern_destroy(g);
        setColor(cr, Rgb{0.55, 0.38, 0.08});
    } else {
        setColor(cr, kPaperDeep, 0.9);
        cairo_fill_preserve(cr);
        setColor(cr, kInkSoft, 0.6);
    }
    cairo_set_line_width(cr, std::max(1.0, r * 0.08));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void starRow(Canvas& c) {
    // The text is the number of full stars: "2" fills those at x 25 and 75 and leaves the one at
    // 125 empty. Text that is no number counts as 0.
    int n = std::atoi(c.main.c_str());
    for (int i = 0; i < 3; ++i) drawStar(c.cr, 25 + i * 50, c.h / 2, 20, i < n);
}

void levelTile(Canvas& c) {
    // As in listRow, only the word "locked" matters; other text is not drawn, and the open tile
    // gets its cross lines.
    bool locked = c.main == "locked";
    plate(c.cr, 4, 4, c.w - 8, c.h - 8, 22, locked ? mix(kPaperDeep, kInkSoft, 0.3) : kPaper,
          locked ? kInkSoft : kCinnabar, 3, c.seed);
    if (locked) {
        double x = c.w / 2, y = c.h / 2 + 8;
        roundRect(c.cr, x - 24, y - 10, 48, 38, 6);
        setColor(c.cr, kInkSoft, 0.85);
        cairo_fill(c.cr);
        cairo_arc(c.cr, x, y - 10, 16, M_PI, 2 * M_PI);
        cairo_set_line_width(c.cr, 7);
        cairo_stroke(c.cr);
    } else {
        // Corner marks of a character grid; the number stands in the lower part.
        setColor(c.cr, kCinnabar, 0.25);
        cairo_set_line_width(c.cr, 2);
        cairo_move_to(c.cr, c.w / 2, 16);
        cairo_line_to(c.cr, c.w / 2, c.h - 20);
        cairo_move_to(c.cr, 16, c.h / 2);
        cairo_line_to(c.cr, c.w - 16, c.h / 2);
        cairo_stroke(c.cr);
    }
}

void glow(Canvas& c) {
    cairo_pattern_t* g =
        cairo_pattern_create_radial(c.w / 2, c.h / 2, 2, c.w / 2, c.h / 2, c.w / 2);
    cairo_pattern_add_color_stop_rgba(g, 0, kGoldLight.r, kGoldLight.g, kGoldLight.b, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.6, kGold.r, kGold.g, kGold.b, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, kGold.r, kGold.g, kGold.b, 0);
    cairo_save(c.cr);
    // Squeezes the circle into an ellipse that fills the picture: at 200 x 100 the centre (100,
    // 100) lands on (100, 50) and the upright radius becomes 50. The path keeps its shape after
    // the restore, while the gradient, set later, is not squeezed.
    cairo_scale(c.cr, 1, c.h / c.w);
    cairo_arc(c.cr, c.w / 2, c.w / 2, c.w / 2, 0, 2 * M_PI);
    cairo_restore(c.cr);
    cairo_set_source(c.cr, g);
    cairo_fill(c.cr);
    cairo_pattern_destroy(g);
}

void dot(Canvas& c) {
    cairo_arc(c.cr, c.w / 2, c.h / 2, c.w / 2 - 2, 0, 2 * M_PI);
    setColor(c.cr, kCinnabar);
    cairo_fill_preserve(c.cr);
    setColor(c.cr, kPaper, 0.9);
    cairo_set_line_width(c.cr, 2);
    cairo_stroke(c.cr);
}

// ---- play layers ----------------------------------------------------------------------------

// The poem board's frame, centred at (360, 600) on the play layer: the board below it spans
// 150 to 804 (eight lines of 75 or seven of 87 from 510 - 45 a line) and 3 to 736 across, and
// the control row sits across 867 to 963 above it. So the frame is drawn only below 860, its
// bottom edge below the lowest row of an eight-line board, and its sides thin enough that the
// outer columns stand on them; the board's tiles are drawn over it.
void boardFrame(Canvas& c) {
    // Turns heights on the layer, where y grows upwards, into rows of the picture, whose middle
    // stands at 600. The frame runs from 260 above the middle to 476 below it, so it is 736 high,
    // and the picture must be at least 952 high to hold it.
    const double centreY = 600, top = c.h / 2 - (860 - centreY), bottom = c.h / 2 + (centreY - 124);
    const double x0 = 1, x1 = c.w - 1, rim = 8;
    roundRect(c.cr, x0 + rim, top + rim, x1 - x0 - 2 * rim, bottom - top - 2 * rim, 10);
    setColor(c.cr, kPaper, 0.45);
    cairo_fill(c.cr);
    roundRect(c.cr, x0, top, x1 - x0, bottom - top, 16);
    roundRect(c.cr, x0 + rim, top + rim, x1 - x0 - 2 * rim, bottom - top - 2 * rim, 10);
    // Both rounded rectangles are in one path, and under the even-odd rule the inner one becomes a
    // hole, so only the rim of 8 is filled. This needs roundRect to add to the path and not start
    // a new one. The rule stays on the context, hence the reset after the fill.
    cairo_set_fill_rule(c.cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColor(c.cr, kJadeDeep, 0.9);
    cairo_fill(c.cr);
    cairo_set_fill_rule(c.cr, CAIRO_FILL_RULE_WINDING);
    roundRect(c.cr, x0 + rim + 2.5, top + rim + 2.5, x1 - x0 - 2 * rim - 5,
              bottom - top - 2 * rim - 5, 8);
    setColor(c.cr, kGold, 0.85);
    cairo_set_line_width(c.cr, 1.5);
    cairo_stroke(c.cr);
    const double mark = 30;
    // Odd corners are on the right, and 2 and 3 at the bottom. Each mark is an L with arms of 30
    // meeting in the frame's inner corner: for corner 3 dx and dy are 30, so it goes from (x + 30,
    // y) through (x + 30, y + 30) to (x, y + 30).
    for (int corner = 0; corner < 4; ++corner) {
        double x = corner % 2 ? x1 - rim - mark : x0 + rim;
        double y = corner / 2 ? bottom - rim - mark : top + rim;
        double dx = corner % 2 ? mark : 0, dy = corner / 2 ? mark : 0;
        cairo_move_to(c.cr, x + dx, y + (mark - dy));
        cairo_line_to(c.cr, x + dx, y + dy);
        cairo_line_to(c.cr, x + (mark - dx), y + dy);
    }
    setColor(c.cr, kCinnabar, 0.8);
    cairo_set_line_width(c.cr, 3);
    cairo_stroke(c.cr);
}

void ctrlBar(Canvas& c) {
    cairo_rectangle(c.cr, 0, 6, c.w, c.h - 12);
    setColor(c.cr, kJadeDeep, 0.92);
    cairo_fill(c.cr);
    cairo_rectangle(c.cr, 0, 6, c.w, 3);
    cairo_rectangle(c.cr, 0, c.h - 9, c.w, 3);
    setColor(c.cr, kGold);
    cairo_fill(c.cr);
}

// A dark ink-and-jade panel with a thin gold line inside its edge.
void inkPanel(Canvas& c, double radius, double jade, double alpha, double lineInset) {
    // The panel keeps 4 free on each side; meaningPanel counts on that number when it places its
    // copy.
    roundRect(c.cr, 4, 4, c.w - 8, c.h - 8, radius);
    setColor(c.cr, mix(kInk, kJadeDeep, jade), alpha);
    cairo_fill(c.cr);
    // The line lies further in than the panel's edge, so its radius is 4 smaller. The radii of 16,
    // 18 and 20 that the looks pass leave 12, 14 and 16.
    roundRect(c.cr, lineInset, lineInset, c.w - 2 * lineInset, c.h - 2 * lineInset, radius - 4);
    setColor(c.cr, kGold, 0.8);
    cairo_set_line_width(c.cr, 2);
    cairo_stroke(c.cr);
}

void panelInk(Canvas& c) {
    inkPanel(c, 20, 0.35, 0.92, 10);
}

// The meaning panel, centred at (360, 1120), holds its 700 x 280 text 20 above its lower left
// corner. Its picture is as tall as that needs for the text to end under the score band (at
// 1224); the panel itself is drawn from the top of the control row (958) to the band (1226),
// so it covers neither the moves and the score nor the control row.
void meaningPanel(Canvas& c) {
    // From 1226 - 1120 = 106 above the picture's middle to 1120 - 958 = 162 below it, which makes
    // the panel 268 high.
    const double centreY = 1120, top = c.h / 2 - (1226 - centreY),
                 bottom = c.h / 2 + (centreY - 958);
    cairo_save(c.cr);
    // inkPanel leaves 4 free at the top and the foot. Starting 4 earlier and making the copy 8
    // higher, 276 in all, lets the panel run exactly from top to bottom.
    cairo_translate(c.cr, 0, top - 4);
    Canvas inner = c;
    inner.h = bottom - top + 8;
    inkPanel(inner, 16, 0.35, 0.94, 9);
    cairo_restore(c.cr);
}

void panelPaper(Canvas& c) {
    plate(c.cr, 4, 4, c.w - 8, c.h - 8, 22, kPaper, kCinnabar, 4, c.seed);
    blossoms(c.cr, c.w - 150, 12, 0.5, c.seed + 9);
}

void panelDialog(Canvas& c) {
    // This first path serves only as the clip for the dark paper, so the dialog's corners stay
    // transparent.
    roundRect(c.cr, 8, 8, c.w - 16, c.h - 16, 28);
    cairo_save(c.cr);
    cairo_clip(c.cr);
    paper(c.cr, 0, 0, c.w, c.h, mix(kInk, kJadeDeep, 0.4), c.seed);
    cairo_restore(c.cr);
    roundRect(c.cr, 18, 18, c.w - 36, c.h - 36, 22);
    setColor(c.cr, kGold, 0.85);
    cairo_set_line_width(c.cr, 3);
    cairo_stroke(c.cr);
    // The text box of the poem stands on a slightly lighter field.
    roundRect(c.cr, 26, c.h - 980, 670, 680, 16);
    // The field is placed from the bottom edge: in a picture 1280 high it covers 300 to 980. White
    // at 0.06 only lifts the dark paper a little.
    setColor(c.cr, Rgb{1, 1, 1}, 0.06);
    cairo_fill(c.cr);
}

void hintPlate(Canvas& c) {
    plate(c.cr, 4, 4, c.w - 8, c.h - 8, 20, mix(kPaper, kGoldLight, 0.35), kCinnabar, 3, c.seed);
    text(c.cr, c.main, 20, 8, c.w - 40, c.h - 18, kai(c.h * 0.32, kInk, c.trad));
}

// Strokes the current path with a dash of `on` then `off`, then goes back to solid lines.
void strokeDashed(cairo_t* cr, double on, double off) {
    const double dash[2] = {on, off};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    // The dash is kept by the context, so without this each later stroke in the picture would be
    // dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void tileBase(Canvas& c) {
    // The item under the tile picture: only a soft shadow, so the picture is what shows.
    roundRect(c.cr, 4, 6, c.w - 8, c.h - 8, c.w * 0.12);
    setColor(c.cr, kInk, 0.18);
    cairo_fill(c.cr);
}

void tile(Canvas& c, Rgb fill, Rgb rim) {
    bool down = c.main == "pressed";
    // A pressed tile gets lighter, half way to light gold, where buttons get darker.
    if (down) fill = mix(fill, kGoldLight, 0.5);
    double r = c.w * 0.14;
    roundRect(c.cr, 3, 4, c.w - 6, c.h - 6, r);
    setColor(c.cr, kInk, 0.25);
    cairo_fill(c.cr);
    // The face ends 4 above the picture's foot and the dark shape before it ends 2 above, which
    // leaves a strip of shadow under the tile.
    roundRect(c.cr, 2, 2, c.w - 4, c.h - 6, r);
    cairo_save(c.cr);
    cairo_clip(c.cr);
    paper(c.cr, 0, 0, c.w, c.h, fill, c.seed);
    cairo_restore(c.cr);
    roundRect(c.cr, 3.5, 3.5, c.w - 7, c.h - 9, r * 0.9);
    setColor(c.cr, rim, 0.9);
    cairo_set_line_width(c.cr, 2.5);
    cairo_stroke(c.cr);
    // The cross of a calligraphy practice square.
    setColor(c.cr, kCinnabar, 0.12);
    cairo_set_line_width(c.cr, 1);
    cairo_move_to(c.cr, c.w / 2, 8);
    cairo_line_to(c.cr, c.w / 2, c.h - 12);
    cairo_move_to(c.cr, 8, c.h / 2 - 2);
    cairo_line_to(c.cr, c.w - 8, c.h / 2 - 2);
    strokeDashed(c.cr, 4, 4);
}

void tileSel(Canvas& c) {
    // Only an outline and a wash at 0.25, so a tile beneath shows through. The wash comes last and
    // tints the inner half of the outline; poemTileSelected lays its wash first.
    roundRect(c.cr, 3, 3, c.w - 6, c.h - 8, c.w * 0.14);
    setColor(c.cr, kCinnabar, 0.95);
    cairo_set_line_width(c.cr, 5);
    cairo_stroke(c.cr);
    roundRect(c.cr, 3, 3, c.w - 6, c.h - 8, c.w * 0.14);
    setColor(c.cr, kGoldLight, 0.25);
    cairo_fill(c.cr);
}

// The puzzle's tiles. Their pictures are 84 x 84, centred on cells 87 apart (75 on boards of
// eight lines, whose tiles are drawn 0.88 high, and of nine columns). They share one body: the
// near-square of a calligraphy practice sheet, 1 in from the picture's edges.
constexpr double kPoemTileInset = 1, kPoemTileRadius = 6;

// Adds the tile's outline, moved in by inset, to the path; filling, clipping and stroking are left
// to the caller. The radius shrinks by the same amount to keep the curves parallel, but not below
// 1. On a tile of 84 an inset of 2 gives e = 3, a side of 78 and a radius of 4.
void poemTileBody(cairo_t* cr, double w, double h, double inset) {
    const double e = kPoemTileInset + inset;
    roundRect(cr, e, e, w - 2 * e, h - 2 * e, std::max(1.0, kPoemTileRadius - inset));
}

// A tile of `fill` with a `rim`, the faint cross of a practice square and a shaded lower
// edge; `check` adds the small check of a fixed tile.
void poemTile(Canvas& c, Rgb fill, Rgb rim, double rimWidth, bool check) {
    poemTileBody(c.cr, c.w, c.h, 0);
    cairo_save(c.cr);
    cairo_clip(c.cr);
    paper(c.cr, 0, 0, c.w, c.h, fill, c.seed);
    // Painted while the clip still holds, so the dark edge follows the rounded lower corners.
    cairo_rectangle(c.cr, 0, c.h - 6, c.w, 6);
    setColor(c.cr, kInk, 0.16);
    cairo_fill(c.cr);
    cairo_restore(c.cr);
    // Half the rim plus 0.5 leaves the stroke's outer edge just inside the body: a rim of 3 has
    // its path 2 in and covers 0.5 to 3.5.
    poemTileBody(c.cr, c.w, c.h, rimWidth / 2 + 0.5);
    setColor(c.cr, rim, 0.92);
    cairo_set_line_width(c.cr, rimWidth);
    cairo_stroke(c.cr);
    setColor(c.cr, kCinnabar, 0.12);
    cairo_set_line_width(c.cr, 1);
    cairo_move_to(c.cr, c.w / 2, 8);
    cairo_line_to(c.cr, c.w / 2, c.h - 8);
    cairo_move_to(c.cr, 8, c.h / 2);
    cairo_line_to(c.cr, c.w - 8, c.h / 2);
    strokeDashed(c.cr, 4, 4);
    if (check) {
        // Placed from the lower right corner: on a tile of 84 x 84 the check goes through (60,
        // 63), (66, 70) and (75, 57).
        cairo_move_to(c.cr, c.w - 24, c.h - 21);
        cairo_line_to(c.cr, c.w - 18, c.h - 14);
        cairo_line_to(c.cr, c.w - 9, c.h - 27);
        setColor(c.cr, rim, 0.95);
        cairo_set_line_width(c.cr, 3);
        cairo_stroke(c.cr);
    }
}

// A fixed tile's picture replaces the tile's own below its character: the same tile washed
// with jade, with a jade rim and a check.
void poemTileFixed(Canvas& c) {
    poemTile(c, mix(kPaper, kJade, 0.38), kJadeDeep, 3, true);
}

void poemTileSelected(Canvas& c) {
    // With the path 1 + 2.5 = 3.5 from the picture's edge, the stroke of 5 covers 1 to 6, so its
    // outer side lies exactly on the tile's edge.
    poemTileBody(c.cr, c.w, c.h, 2.5);
    setColor(c.cr, kGoldLight, 0.25);
    cairo_fill_preserve(c.cr);
    setColor(c.cr, kCinnabar, 0.95);
    cairo_set_line_width(c.cr, 5);
    cairo_stroke(c.cr);
}

// The picture of every puzzle tile's item; only a punctuation tile shows it (a character
// tile covers it with its own), its mark drawn at (25, 25) from the lower left corner, where
// the ink of a comma or a full stop falls low and to the left as in set type. So it is a
// half-width cell holding the mark, beside the last character of its line: narrow enough to
// stay on the screen in the rightmost column of an eight-column board (whose cell centre is
// 26 from the edge), and cut from the tile's own lower left corner so no character tile shows
// it.
void markCell(Canvas& c) {
    // In a picture 84 high y1 is 83, so the cell covers x 1 to 47 and y 33 to 83. The mark's
    // place, 25 from the left and 25 from the foot, is (25, 59) here, close to the cell's centre
    // at (24, 58).
    const double x0 = kPoemTileInset, y1 = c.h - kPoemTileInset, w = 46, h = 50;
    // Adds the cell's outline moved in by inset, by the same rule for the radius as poemTileBody:
    // inset 0 for the clip and 1 for the rim.
    auto cell = [&](double inset) {
        const double l = x0 + inset, r = x0 + w - inset, t = y1 - h + inset, b = y1 - inset;
        const double corner = std::max(1.0, kPoemTileRadius - inset);
        roundRect(c.cr, l, t, r - l, b - t, corner);
    };
    cell(0);
    cairo_save(c.cr);
    cairo_clip(c.cr);
    paper(c.cr, x0, y1 - h, w, h, mix(kPaper, kGoldLight, 0.3), c.seed);
    cairo_restore(c.cr);
    cell(1);
    setColor(c.cr, kGold, 0.8);
    cairo_set_line_width(c.cr, 1.5);
    cairo_stroke(c.cr);
}

void tileMark(Canvas& c) {
    // Four gold arrowheads around the tile turn with it; their layout tells the sweep.
    double cx = c.w / 2, cy = c.h / 2;
    // Draws one arrowhead that points outwards along angle, turned about the picture's centre. At
    // a width of 84 it reaches from 26 to 38 from the centre, so the tip stays 4 inside the edge.
    auto arrow = [&](double angle) {
        cairo_save(c.cr);
        cairo_translate(c.cr, cx, cy);
        cairo_rotate(c.cr, angle);
        cairo_move_to(c.cr, c.w * 0.5 - 4, 0);
        cairo_line_to(c.cr, c.w * 0.5 - 16, -8);
        cairo_line_to(c.cr, c.w * 0.5 - 16, 8);
        cairo_close_path(c.cr);
        setColor(c.cr, kCinnabar, 0.95);
        cairo_fill_preserve(c.cr);
        setColor(c.cr, kGoldLight);
        cairo_set_line_width(c.cr, 1.5);
        cairo_stroke(c.cr);
        cairo_restore(c.cr);
    };
    // Angles 0 and pi point right and left, pi / 2 and -pi / 2 down and up. "cross" passes both
    // tests and gets four arrows; a text that is none of the three words leaves only the dashed
    // ring.
    if (c.main == "row" || c.main == "cross") {
        arrow(0);
        arrow(M_PI);
    }
    if (c.main == "column" || c.main == "cross") {
        arrow(M_PI / 2);
        arrow(-M_PI / 2);
    }
    cairo_arc(c.cr, cx, cy, c.w * 0.42, 0, 2 * M_PI);
    setColor(c.cr, kGold, 0.8);
    cairo_set_line_width(c.cr, 2);
    strokeDashed(c.cr, 6, 5);
}

void burst(Canvas& c) {
    double cx = c.w / 2, cy = c.h / 2;
    // The stops are counted from the inner radius, 0.2 of the width, to the outer, 0.5, so the
    // glow is a ring that is clear in the middle. At a width of 100 it is strongest at 20 + 0.7 *
    // 30 = 41 from the centre.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, c.w * 0.2, cx, cy, c.w * 0.5);
    cairo_pattern_add_color_stop_rgba(g, 0, kGoldLight.r, kGoldLight.g, kGoldLight.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.7, kGold.r, kGold.g, kGold.b, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, kGold.r, kGold.g, kGold.b, 0);
    cairo_arc(c.cr, cx, cy, c.w * 0.5, 0, 2 * M_PI);
    cairo_set_source(c.cr, g);
    cairo_fill(c.cr);
    cairo_pattern_destroy(g);
}

void coinLook(Canvas& c) {
    coin(c.cr, c.w / 2, c.h / 2, std::min(c.w, c.h) / 2 - 2);
}

void coinPlate(Canvas& c) {
    // A radius of half the plate's height gives round ends, and the coin, centred at x = h / 2,
    // sits in the left one. At a height of 60 the radius is 28 and the coin's 21.
    plate(c.cr, 2, 2, c.w - 4, c.h - 4, c.h / 2 - 2, mix(kInk, kJadeDeep, 0.3), kGold, 2, c.seed);
    coin(c.cr, c.h / 2, c.h / 2 - 1, c.h / 2 - 9);
}

void coinButton(Canvas& c) {
    bool down = c.pressed();
    plate(c.cr, 2, 2, c.w - 4, c.h - 4, c.h / 2 - 2,
          down ? mix(kGoldLight, kInk, 0.2) : mix(kPaper, kGoldLight, 0.5), kGold, 2.5, c.seed);
    // The coin is 1 smaller than on coinPlate and 2 further right, and it does not move when the
    // button is pressed.
    coin(c.cr, c.h / 2 + 2, c.h / 2 - 1, c.h / 2 - 10);
}

void labelPlate(Canvas& c) {
    roundRect(c.cr, 2, 4, c.w - 4, c.h - 8, (c.h - 8) / 2);
    setColor(c.cr, kJadeDeep, 0.9);
    cairo_fill(c.cr);
    text(c.cr, c.main, 8, 4, c.w - 16, c.h - 8, kai(c.h * 0.58, kGoldLight, c.trad));
}

void tipBar(Canvas& c) {
    inkPanel(c, 18, 0.4, 0.9, 9);
}

void message(Canvas& c) {
    TextStyle s = kai(c.h * 0.55, kGoldLight, c.trad);
    text(c.cr, c.main, 0, 0, c.w, c.h, s);
}

void sweep(Canvas& c, bool row) {
    // The text is the frame number. At frame 6 t is 0.5, so the stroke has 0.8 of its length and
    // full strength; at frame 9 it has its full length and a fade of 1 - 0.15 / 0.4 = 0.625.
    int frame = std::atoi(c.main.c_str());
    double t = frame / 12.0;  // 0 to 1 over the animation
    double along = row ? c.w : c.h;
    double across = row ? c.h : c.w;
    double reach = along * std::min(1.0, t * 1.6);
    double fade = t < 0.6 ? 1.0 : 1.0 - (t - 0.6) / 0.4;
    // Frame 0 has no reach and frame 12 no strength left, so both give an empty picture. The
    // return also keeps reach positive for the casts below.
    if (fade <= 0 || reach <= 0) return;
    cairo_save(c.cr);
    if (!row) {
        // Draw the column sweep as a row sweep turned upright.
        cairo_translate(c.cr, c.w, 0);
        // After the quarter turn a point (u, v) lands on (w - v, u), so the stroke's length runs
        // down the picture. At a width of 80 its middle line, v = 40, comes out at x = 40.
        cairo_rotate(c.cr, M_PI / 2);
    }
    double mid = along / 2;
    brush(c.cr, mid - reach / 2, across / 2, mid + reach / 2, across / 2, across * 0.62, kGold,
          0.55 * fade, c.seed);
    // A narrower, lighter stroke on top, 10 shorter at each end, gives the sweep a bright core.
    brush(c.cr, mid - reach / 2 + 10, across / 2, mid + reach / 2 - 10, across / 2, across * 0.3,
          kGoldLight, 0.8 * fade, c.seed + 1);
    // The sparks take their own seed, apart from those of the two strokes. They start from the
    // stroke's left end and from 0.15 of the width, and the + 1 keeps each bound at 1 or more when
    // the size rounds down to 0.
    Random rnd(c.seed + 2);
    for (int i = 0; i < 14; ++i) {
        double x = mid - reach / 2 + rnd.below(static_cast<size_t>(reach) + 1);
        double y = across * 0.15 + rnd.below(static_cast<size_t>(across * 0.7) + 1);
        cairo_arc(c.cr, x, y, 2 + rnd.below(4), 0, 2 * M_PI);
        setColor(c.cr, Rgb{1, 1, 1}, 0.8 * fade);
        cairo_fill(c.cr);
    }
    cairo_restore(c.cr);
}

void option(Canvas& c) {
    // The text is the state of the answer and is not drawn. Any word but these two gives the dark
    // neutral plate without a mark.
    Rgb fill = c.main == "right"   ? kJade
               : c.main == "wrong" ? kCinnabar
                                   : mix(kInk, kJadeDeep, 0.45);
    plate(c.cr, 3, 3, c.w - 6, c.h - 6, 24, fill, kGold, 2.5, c.seed);
    if (c.main == "right" || c.main == "wrong") {
        cairo_set_line_width(c.cr, 6);
        cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
        setColor(c.cr, kPaper, 0.85);
        // The mark is placed from the right edge, so it keeps its distance from that edge at any
        // width.
        double x = c.w - 50, y = c.h / 2 - 2;
        if (c.main == "right") {
            cairo_move_to(c.cr, x - 14, y);
            cairo_line_to(c.cr, x - 3, y + 12);
            cairo_line_to(c.cr, x + 16, y - 14);
        } else {
            cairo_move_to(c.cr, x - 12, y - 12);
            cairo_line_to(c.cr, x + 12, y + 12);
            cairo_move_to(c.cr, x + 12, y - 12);
            cairo_line_to(c.cr, x - 12, y + 12);
        }
        cairo_stroke(c.cr);
    }
}

// Two crossing strokes with different seeds, so that they do not share one texture.
void crossMark(cairo_t* cr, double cx, double cy, double r, unsigned seed) {
    brush(cr, cx - r, cy - r, cx + r, cy + r, r * 0.55, kCinnabar, 0.95, seed);
    brush(cr, cx + r, cy - r, cx - r, cy + r, r * 0.55, kCinnabar, 0.95, seed + 1);
}

void crossLook(Canvas& c) {
    crossMark(c.cr, c.w / 2, c.h / 2, c.w * 0.36, c.seed);
}

void crossCount(Canvas& c) {
    // The text is the number of marks, each in a cell 60 wide: "3" puts them at x 30, 90 and 150.
    // A picture for n marks therefore needs a width of 60n, and text that is no number draws none.
    int n = std::atoi(c.main.c_str());
    for (int i = 0; i < n; ++i) crossMark(c.cr, 30 + i * 60, c.h / 2, 20, c.seed + i);
}

// The body under each icon's symbol. It reads the pressed state through c.pressed(), so an icon
// whose text says more than that word has to pass an adjusted copy, as iconMusic does.
void iconButtonBase(Canvas& c, Rgb fill) {
    bool down = c.pressed();
    double inset = down ? 4 : 2;
    plate(c.cr, inset, inset, c.w - 2 * inset, c.h - 2 * inset, std::min(c.w, c.h) / 3,
          down ? mix(fill, kInk, 0.25) : fill, kGold, 2.5, c.seed);
}

void arrowLeft(cairo_t* cr, double cx, double cy, double s, Rgb color) {
    // Width, cap and join stay set after the call; each picture has its own context, so they do
    // not reach the next one.
    cairo_set_line_width(cr, s * 0.22);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, color);
    // The shaft and the head are two lines under one stroke. With cx = 50 and s = 40 the shaft
    // runs from x 74 to 30 and the head's tip is at 28.
    cairo_move_to(cr, cx + s * 0.6, cy);
    cairo_line_to(cr, cx - s * 0.5, cy);
    cairo_move_to(cr, cx - s * 0.05, cy - s * 0.45);
    cairo_line_to(cr, cx - s * 0.55, cy);
    cairo_line_to(cr, cx - s * 0.05, cy + s * 0.45);
    cairo_stroke(cr);
}

void iconBack(Canvas& c) {
    iconButtonBase(c, kJade);
    // The plate's body ends 3 above its box, so its middle lies 1.5 above the picture's. The
    // symbol is raised by 1 to sit in the middle of the body.
    arrowLeft(c.cr, c.w / 2, c.h / 2 - 1, std::min(c.w, c.h) * 0.42, kPaper);
}

void iconReturn(Canvas& c) {
    iconButtonBase(c, kJade);
    // A list: three lines, the way back to the choice of passes.
    cairo_set_line_width(c.cr, 6);
    cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
    setColor(c.cr, kPaper);
    for (int i = -1; i <= 1; ++i) {
        // Rows 15 apart around the middle. The dot is filled before its line begins, because a
        // fill clears the path; otherwise the arc and the line would become one shape.
        cairo_arc(c.cr, c.w / 2 - 22, c.h / 2 - 1 + i * 15, 3.5, 0, 2 * M_PI);
        cairo_fill(c.cr);
        cairo_move_to(c.cr, c.w / 2 - 10, c.h / 2 - 1 + i * 15);
        cairo_line_to(c.cr, c.w / 2 + 26, c.h / 2 - 1 + i * 15);
        cairo_stroke(c.cr);
    }
}

void iconRestart(Canvas& c) {
    iconButtonBase(c, kCinnabar);
    double cx = c.w / 2, cy = c.h / 2 - 1, r = 20;
    cairo_set_line_width(c.cr, 6);
    cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
    setColor(c.cr, kPaper);
    // Angles grow clockwise on the screen. The arc starts at -63 degrees, in the upper right, and
    // goes round 324 degrees, which leaves a gap of 36 at the top.
    cairo_arc(c.cr, cx, cy, r, -M_PI * 0.35, M_PI * 1.45);
    cairo_stroke(c.cr);
    // The point where the arc starts, about (cx + 9.1, cy - 17.8), carries the arrowhead. A change
    // to the start angle has to be made here too, and the head's three offsets are fixed, so they
    // do not turn with it.
    double ax = cx + r * std::cos(-M_PI * 0.35), ay = cy + r * std::sin(-M_PI * 0.35);
    cairo_move_to(c.cr, ax + 9, ay - 9);
    cairo_line_to(c.cr, ax + 2, ay + 4);
    cairo_line_to(c.cr, ax - 11, ay - 2);
    cairo_close_path(c.cr);
    cairo_fill(c.cr);
}

void iconHeart(Canvas& c) {
    iconButtonBase(c, kCinnabar);
    // Two mirrored curves meet in the lower tip at cy + 0.9s and in the dent at cy - 0.45s. In a
    // picture 80 wide s is 24, so these lie 21.6 below and 10.8 above cy.
    double cx = c.w / 2, cy = c.h / 2 + 2, s = c.w * 0.3;
    cairo_move_to(c.cr, cx, cy + s * 0.9);
    cairo_curve_to(c.cr, cx - s * 1.4, cy - s * 0.1, cx - s * 0.7, cy - s * 1.2, cx, cy - s * 0.45);
    cairo_curve_to(c.cr, cx + s * 0.7, cy - s * 1.2, cx + s * 1.4, cy - s * 0.1, cx, cy + s * 0.9);
    setColor(c.cr, kPaper);
    cairo_fill(c.cr);
}

void iconMusic(Canvas& c) {
    // One line of text can hold both states: "off-pressed" starts with "off" and contains
    // "pressed".
    bool off = startsWith(c.main, "off");
    bool down = c.main.find("pressed") != std::string::npos;
    // c.pressed() wants the exact word, so the copy gets it, or nothing, as its main. With the
    // original main, "off-pressed" would draw a button that is not pressed.
    Canvas base = c;
    base.main = down ? "pressed" : "";
    iconButtonBase(base, off ? kInkSoft : kJade);
    double cx = c.w / 2, cy = c.h / 2;
    setColor(c.cr, kPaper);
    cairo_set_line_width(c.cr, 5);
    cairo_move_to(c.cr, cx - 8, cy + 16);
    cairo_line_to(c.cr, cx - 8, cy - 22);
    cairo_line_to(c.cr, cx + 18, cy - 28);
    cairo_line_to(c.cr, cx + 18, cy + 10);
    cairo_stroke(c.cr);
    cairo_arc(c.cr, cx - 15, cy + 17, 8, 0, 2 * M_PI);
    // The second arc is joined to the first by a line, but the path closes back along that same
    // line, so it encloses nothing and two plain note heads are filled.
    cairo_arc(c.cr, cx + 11, cy + 11, 8, 0, 2 * M_PI);
    cairo_fill(c.cr);
    if (off) {
        cairo_set_line_width(c.cr, 6);
        setColor(c.cr, kCinnabarLight);
        cairo_move_to(c.cr, cx - 30, cy - 30);
        cairo_line_to(c.cr, cx + 30, cy + 30);
        cairo_stroke(c.cr);
    }
}

void iconScroll(Canvas& c) {
    iconButtonBase(c, kPaper);
    double cx = c.w / 2, cy = c.h / 2 - 1;
    roundRect(c.cr, cx - 24, cy - 20, 48, 40, 4);
    setColor(c.cr, mix(kPaper, kGoldLight, 0.6));
    cairo_fill_preserve(c.cr);
    setColor(c.cr, kInkSoft);
    cairo_set_line_width(c.cr, 2);
    cairo_stroke(c.cr);
    // The rollers are centred 28 to each side and 10 wide, so they begin at 23 and overlap the
    // sheet's edge at 24; no gap shows between them.
    for (int side : {-1, 1}) {
        roundRect(c.cr, cx + side * 28 - 5, cy - 24, 10, 48, 4);
        setColor(c.cr, kCinnabar);
        cairo_fill(c.cr);
    }
    // Each line of writing is 6 shorter than the one above it: 32, 26 and 20.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(c.cr, cx - 16, cy - 10 + i * 10);
        cairo_line_to(c.cr, cx + 16 - i * 6, cy - 10 + i * 10);
    }
    setColor(c.cr, kInk, 0.8);
    cairo_set_line_width(c.cr, 3);
    cairo_stroke(c.cr);
}

void iconBrush(Canvas& c) {
    iconButtonBase(c, kPaper);
    double cx = c.w / 2, cy = c.h / 2 - 1;
    cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(c.cr, 7);
    setColor(c.cr, Rgb{0.55, 0.36, 0.18});
    cairo_move_to(c.cr, cx + 22, cy - 26);
    cairo_line_to(c.cr, cx - 4, cy + 4);
    cairo_stroke(c.cr);
    // The brush's tip is painted after the handle and overlaps its round end. Two curves meet at
    // the point in the lower left, and closing the path joins them across the handle.
    cairo_move_to(c.cr, cx - 2, cy + 2);
    cairo_curve_to(c.cr, cx - 10, cy + 8, cx - 16, cy + 18, cx - 24, cy + 26);
    cairo_curve_to(c.cr, cx - 12, cy + 24, cx - 4, cy + 16, cx + 4, cy + 8);
    cairo_close_path(c.cr);
    setColor(c.cr, kInk);
    cairo_fill(c.cr);
    cairo_arc(c.cr, cx + 16, cy + 18, 7, 0, 2 * M_PI);
    setColor(c.cr, kCinnabar);
    cairo_fill(c.cr);
}

void sealRing(Canvas& c) {
    double cx = c.w / 2, cy = c.h / 2, r = c.w / 2 - 3;
    cairo_arc(c.cr, cx, cy, r, 0, 2 * M_PI);
    setColor(c.cr, kPaper);
    cairo_fill(c.cr);
    cairo_arc(c.cr, cx, cy, r - 3, 0, 2 * M_PI);
    setColor(c.cr, kCinnabar);
    cairo_set_line_width(c.cr, 6);
    cairo_stroke(c.cr);
    // Twelve studs 30 degrees apart. They cover r - 17 to r - 11 and the ring r - 6 to r, which
    // leaves paper between them.
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        cairo_arc(c.cr, cx + std::cos(a) * (r - 14), cy + std::sin(a) * (r - 14), 3, 0, 2 * M_PI);
        setColor(c.cr, kGold);
        cairo_fill(c.cr);
    }
}

void slot(Canvas& c) {
    roundRect(c.cr, 3, 3, c.w - 6, c.h - 6, c.w * 0.14);
    setColor(c.cr, Rgb{1, 1, 1}, 0.55);
    cairo_fill_preserve(c.cr);
    setColor(c.cr, kJadeDeep, 0.9);
    cairo_set_line_width(c.cr, 3);
    // The path is still there from the fill, so the dashed outline follows the same shape.
    strokeDashed(c.cr, 7, 5);
}

void bar(Canvas& c) {
    // One look for two pictures: "fill" gives the coloured filling, any other text the dark trough
    // with its gold line.
    bool fill = c.main == "fill";
    double r = c.h / 2;
    if (fill) {
        // The filling is inset by 4 and 5 so that it stays inside the trough's line, and its
        // radius is half its own height, which gives round ends: at a height of 30 it is 20 high
        // with a radius of 10.
        roundRect(c.cr, 4, 5, c.w - 8, c.h - 10, r - 5);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, c.w, 0);
        cairo_pattern_add_color_stop_rgb(g, 0, kCinnabar.r, kCinnabar.g, kCinnabar.b);
        cairo_pattern_add_color_stop_rgb(g, 1, kGold.r, kGold.g, kGold.b);
        cairo_set_source(c.cr, g);
        cairo_fill(c.cr);
        cairo_pattern_destroy(g);
        return;
    }
    roundRect(c.cr, 1, 1, c.w - 2, c.h - 2, r);
    setColor(c.cr, kInk, 0.55);
    cairo_fill_preserve(c.cr);
    setColor(c.cr, kGold);
    cairo_set_line_width(c.cr, 2);
    cairo_stroke(c.cr);
}

void ratePanel(Canvas& c) {
    plate(c.cr, 4, 4, c.w - 8, c.h - 8, 26, kPaper, kCinnabar, 4, c.seed);
    blossoms(c.cr, c.w - 190, 14, 0.6, c.seed + 3);
    // This word is written in the code and not taken from the asset, so it needs tr to follow the
    // traditional copy.
    seal(c.cr, 70, 70, 70, c.tr("好评"), c.trad);
    // Uses the whole text with its line breaks, where captions take main alone.
    text(c.cr, c.text, 40, 110, c.w - 80, 120, kai(34, kInk, c.trad));
}

void heading(Canvas& c) {
    TextStyle s = kai(c.h * 0.72, kGoldLight, c.trad);
    // The default halo has the colour of paper and would hardly show around light letters, so
    // heading and caption use ink for it.
    s.outline = 3;
    s.outlineColor = kInk;
    text(c.cr, c.main, 0, 0, c.w, c.h, s);
}

void caption(Canvas& c) {
    TextStyle s = kai(c.h * 0.62, kPaper, c.trad);
    s.outline = 2;
    s.outlineColor = kInk;
    text(c.cr, c.main, 0, 0, c.w, c.h, s);
}

void digits(Canvas& c) {
    // A digit label places its glyphs a whole cell apart, so each glyph is drawn wide enough to
    // fill its cell: a number reads as one number ("13"), not as digits standing apart.
    constexpr double kWiden = 1.5;
    std::vector<std::string> chars = utf8Chars(c.text);
    // The cells share the width evenly: ten characters in 300 get 30 each. With no characters the
    // loop does not run and the value goes unused.
    double cell = c.w / static_cast<double>(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) {
        TextStyle s = sans(c.h * 0.86, kGoldLight, false);
        s.bold = true;
        s.outline = 2.5;
        s.outlineColor = kCinnabar;
        // Each glyph with its outline stays inside its own cell: a label shows cells, never
        // the edge of a neighbour.
        const double margin = 2 + s.outline * kWiden;
        cairo_save(c.cr);
        // The clip is set before the move and the scale, so it is measured in the picture's own
        // units. The restore at the end of the pass drops all three before the next cell is
        // placed.
        cairo_rectangle(c.cr, i * cell, 0, cell, c.h);
        cairo_clip(c.cr);
        // The scale widens the outline as well, so the margin is 2 + 2.5 * 1.5 = 5.75 on each
        // side.
        cairo_translate(c.cr, i * cell + margin, 0);
        cairo_scale(c.cr, kWiden, 1);
        // The box is given in units before widening: a cell of 30 leaves 18.5 between its margins,
        // passed as 12.33, which the scale brings back to 18.5.
        text(c.cr, chars[i], 0, 2, (cell - 2 * margin) / kWiden, c.h - 4, s);
        cairo_restore(c.cr);
    }
}

void star(Canvas& c) {
    drawStar(c.cr, c.w / 2, c.h / 2 + 1, c.w / 2 - 3, c.main == "full");
}

void petal(Canvas& c) {
    cairo_save(c.cr);
    // These calls act on the circle in reverse order: it is flattened to 0.62, turned by 0.5
    // radians (about 29 degrees) and moved to the middle. The path keeps that shape after the
    // restore, and the gradient is set in plain coordinates.
    cairo_translate(c.cr, c.w / 2, c.h / 2);
    cairo_rotate(c.cr, 0.5);
    cairo_scale(c.cr, 1, 0.62);
    cairo_arc(c.cr, 0, 0, c.w * 0.42, 0, 2 * M_PI);
    cairo_restore(c.cr);
    cairo_pattern_t* g =
        cairo_pattern_create_radial(c.w / 2, c.h / 2, 1, c.w / 2, c.h / 2, c.w / 2);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.92, 0.94, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.93, 0.55, 0.62, 1);
    cairo_set_source(c.cr, g);
    cairo_fill(c.cr);
    cairo_pattern_destroy(g);
}

void flake(Canvas& c) {
    cairo_pattern_t* g =
        cairo_pattern_create_radial(c.w / 2, c.h / 2, 1, c.w / 2, c.h / 2, c.w / 2);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    // The circle has the gradient's outer radius, where the white has faded to nothing, so the
    // flake shows no hard edge.
    cairo_arc(c.cr, c.w / 2, c.h / 2, c.w / 2, 0, 2 * M_PI);
    cairo_set_source(c.cr, g);
    cairo_fill(c.cr);
    cairo_pattern_destroy(g);
}

void logo(Canvas& c) {
    // The arc becomes the clip, so paper and hills fill a disc and the corners stay transparent.
    // Seal and name are drawn after the restore and are not cut by it.
    cairo_arc(c.cr, c.w / 2, c.h / 2, c.w / 2 - 6, 0, 2 * M_PI);
    cairo_save(c.cr);
    cairo_clip(c.cr);
    paper(c.cr, 0, 0, c.w, c.h, kPaper, c.seed);
    hills(c.cr, c.w, c.h, c.h * 0.35, c.seed, 0.8);
    cairo_restore(c.cr);
    seal(c.cr, c.w / 2, c.h * 0.44, c.w * 0.42, c.main, false);
    TextStyle s = sans(26, kInk, false);
    s.bold = true;
    text(c.cr, "POEM GRID", 40, c.h * 0.7, c.w - 80, 40, s);
}

using Look = std::function<void(Canvas&)>;

// Maps the look names that assets use to their drawing functions; a look without an entry here is
// rejected by drawPicture. The local static is built once on first use, even when several threads
// ask together, and is only read after that.
const std::map<std::string, Look>& looks() {
    static const std::map<std::string, Look> table = {
        {"bg-start", bgStart},
        {"bg-modes", bgModes},
        {"bg-grades", bgGrades},
        {"bg-map", bgMap},
        {"bg-play", bgPlay},
        {"bg-fillin", bgFillin},
        {"bg-riddle", bgRiddle},
        {"help", help},
        {"title-ink", [](Canvas& c) { title(c, false); }},
        {"title-seal", [](Canvas& c) { title(c, true); }},
        {"title-plate", titlePlate},
        {"button", [](Canvas& c) { button(c, mix(kPaper, kGoldLight, 0.35), kCinnabar, kInk); }},
        {"button-seal", [](Canvas& c) { button(c, kCinnabar, kGoldLight, kPaper); }},
        {"mode-icon", modeIcon},
        {"grade-btn", gradeButton},
        {"header", header},
        {"list-row", listRow},
        {"star-row", starRow},
        {"level-tile", levelTile},
        {"glow", glow},
        {"dot", dot},
        {"board-frame", boardFrame},
        {"meaning-panel", meaningPanel},
        {"mark-cell", markCell},
        {"poem-tile", [](Canvas& c) { poemTile(c, kPaper, kGold, 2.5, false); }},
        {"poem-tile-ok", poemTileFixed},
        {"poem-tile-sel", poemTileSelected},
        {"ctrl-bar", ctrlBar},
        {"panel-ink", panelInk},
        {"panel-paper", panelPaper},
        {"panel-dialog", panelDialog},
        {"hint-plate", hintPlate},
        {"tile-base", tileBase},
        {"tile", [](Canvas& c) { tile(c, kPaper, kGold); }},
        {"tile-sel", tileSel},
        {"tile-mark", tileMark},
        {"burst", burst},
        {"coin", coinLook},
        {"coin-plate", coinPlate},
        {"coin-button", coinButton},
        {"label-plate", labelPlate},
        {"tip-bar", tipBar},
        {"message", message},
        {"sweep-row", [](Canvas& c) { sweep(c, true); }},
        {"sweep-col", [](Canvas& c) { sweep(c, false); }},
        {"option", option},
        {"cross-mark", crossLook},
        {"cross-count", crossCount},
        {"icon-back", iconBack},
        {"icon-return", iconReturn},
        {"icon-restart", iconRestart},
        {"icon-heart", iconHeart},
        {"icon-music", iconMusic},
        {"icon-scroll", iconScroll},
        {"icon-brush", iconBrush},
        {"seal-ring", sealRing},
        {"slot", slot},
        {"bar", bar},
        {"rate-panel", ratePanel},
        {"heading", heading},
        {"caption", caption},
        {"digits", digits},
        {"star", star},
        {"petal", petal},
        {"flake", flake},
        {"logo", logo},
    };
    return table;
}

}  // namespace

// Returns a new surface that the caller has to destroy. traditional may be null, in which case the
// text is drawn as written and c.trad is false.
cairo_surface_t* drawPicture(const Asset& asset, const Converter* traditional) {
    // A lone "-" stands for no text. State words go the same way as captions, so the looks compare
    // what comes out of the converter.
    std::string text = asset.text == "-" ? ""
                       : traditional     ? traditional->text(asset.text)
                                         : asset.text;
    // The name and the size are checked before any cairo object exists, so these throws have
    // nothing to release.
    auto it = looks().find(asset.look);
    if (it == looks().end())
        throw ContentError("manifest.txt", "line " + std::to_string(asset.line) +
                                               ": unknown look \"" + asset.look + "\"");
    if (asset.width <= 0 || asset.height <= 0)
        throw ContentError("manifest.txt",
                           "line " + std::to_string(asset.line) + ": a picture needs a size");
    // A new image surface starts fully transparent, so whatever a look leaves unpainted stays
    // see-through.
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, asset.width, asset.height);
    cairo_t* cr = cairo_create(surface);
    // The seed is taken from the name and not from the text, so the simplified and traditional
    // copies of an asset get the same one. Its 24 bits leave room for the small offsets that the
    // looks add.
    Canvas c{cr,
             static_cast<double>(asset.width),
             static_cast<double>(asset.height),
             text,
             text,
             "",
             traditional != nullptr,
             static_cast<unsigned>(textHash(asset.name) & 0xFFFFFF),
             traditional};
    // Without a line break main is the whole text and second is empty; "a\nb" gives "a" and "b".
    if (size_t nl = c.text.find('\n'); nl != std::string::npos) {
        c.main = c.text.substr(0, nl);
        c.second = c.text.substr(nl + 1);
    }
    it->second(c);
    cairo_destroy(cr);
    // Finishes any pending drawing before the pixels are read directly, as savePicture does for a
    // JPEG. Destroying the context has not ended the surface, which holds its own reference.
    cairo_surface_flush(surface);
    return surface;
}

void savePicture(cairo_surface_t* surface, const std::string& path) {
    // Only a path ending in lower-case ".jpg" with something before it becomes a JPEG; all others
    // are written as PNG.
    bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    if (!jpeg) {
        std::string encoded;
        // cairo delivers the PNG in pieces. A lambda without captures converts to the plain
        // function pointer it wants, so the string has to come in through closure.
        const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        };
        // The picture is encoded in memory first, and the || skips the file when that has failed.
        if (cairo_surface_write_to_png_stream(surface, append, &encoded) != CAIRO_STATUS_SUCCESS ||
            !writeUnfilteredPng(encoded, path))
            throw ContentError(path, "cannot write the picture");
        return;
    }
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    // A row can be longer than its pixels, so rows are found by y * stride and not by the width.
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) throw ContentError(path, "cannot write the picture");
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they also set a quality, so
    // ours has to come after them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 88, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    // JPEG has no alpha, so see-through parts are laid on the paper colour, which comes out as
    // 243, 234, 213.
    const unsigned char bg[3] = {static_cast<unsigned char>(paint::kPaper.r * 255),
                                 static_cast<unsigned char>(paint::kPaper.g * 255),
                                 static_cast<unsigned char>(paint::kPaper.b * 255)};
    for (int y = 0; y < h; ++y) {
        const uint32_t* px = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // A pixel is one 32-bit word with alpha in the top byte, then red, green and blue.
            // Shifting the whole word makes this independent of the machine's byte order.
            uint32_t p = px[x];
            int a = static_cast<int>(p >> 24);
            for (int k = 0; k < 3; ++k) {
                int c = static_cast<int>((p >> (16 - 8 * k)) & 0xFF);  // premultiplied
                // The colour is already multiplied by alpha, so only the background is weighted:
                // red 100 at alpha 128 gives 100 + 243 * 127 / 255 = 221. As c is at most a, the
                // sum stays within 255.
                row[static_cast<size_t>(x) * 3 + static_cast<size_t>(k)] =
                    static_cast<unsigned char>(c + bg[k] * (255 - a) / 255);
            }
        }
        // The library takes an array of row pointers; one row at a time lets the same buffer serve
        // the whole picture.
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing writes the data still buffered into out, so the file may be closed only after it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(out);
}

}  // namespace content
