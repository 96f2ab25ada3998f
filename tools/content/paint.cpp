/*
 * Draws the shapes that pictures are put together from, using cairo for the shapes and Pango for
 * the text: paper, hills, brush strokes, blossoms, seals, coins and fitted text. Irregular shapes
 * draw their numbers from a Random made from the caller's seed, so the order of those draws is
 * part of the look. Text goes through makeLayout(), which uses a font map owned by the current
 * thread. Some functions restore the cairo state, but hills() and brush() leave their colour set,
 * and starPath() and roundRect() only build a path for the caller to paint.
 */
#include "tools/content/paint.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "tools/content/text_util.h"

namespace content::paint {
namespace {

// Each thread keeps its own font map: Pango's default one is not meant to be shared.
PangoFontMap* fontMap() {
    // Made on a thread's first use and released when that thread ends, so a layout should be used
    // on the thread that made it.
    thread_local struct Holder {
        PangoFontMap* map = pango_cairo_font_map_new();
        ~Holder() { g_object_unref(map); }
    } holder;
    return holder.map;
}

// Builds a layout for s at px pixels, which may differ from style.px because text() tries smaller
// sizes. The caller owns the result and must release it with g_object_unref().
PangoLayout* makeLayout(cairo_t* cr, const std::string& s, const TextStyle& style, double px) {
    PangoContext* context = pango_font_map_create_context(fontMap());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Without hinting, glyph shapes and advances scale evenly with the size instead of snapping to
    // whole pixels.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_update_context(cr, context);
    PangoLayout* layout = pango_layout_new(context);
    // The layout holds its own reference to the context.
    g_object_unref(context);
    // The traditional flag matters only for the Kai face. If a family is not installed, Fontconfig
    // puts another in its place without an error.
    std::string family = style.face == Face::Kai
                             ? (style.traditional ? "AR PL UKai TW" : "AR PL UKai CN")
                             : "WenQuanYi Micro Hei";
    PangoFontDescription* font = pango_font_description_from_string(family.c_str());
    // An absolute size is in pixels rather than points, so it does not depend on the screen
    // resolution.
    pango_font_description_set_absolute_size(font, px * PANGO_SCALE);
    if (style.bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    // The length is in bytes, not characters.
    pango_layout_set_text(layout, s.c_str(), static_cast<int>(s.size()));
    return layout;
}

}  // namespace

// Gives a at t = 0 and b at t = 1; t is not clamped.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps the corners from overlapping: a 100 by 20 box with r = 30 gets r = 10, so its short
    // ends become half circles.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
    // straight sides come from the lines cairo_arc adds between corners.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void paper(cairo_t* cr, double x, double y, double w, double h, Rgb base, unsigned seed) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    // Fibres may start near an edge and run over it; the clip cuts them off there.
    cairo_clip(cr);
    setColor(cr, base);
    cairo_paint(cr);
    // A soft vignette towards the edges.
    cairo_pattern_t* v = cairo_pattern_create_radial(x + w / 2, y + h / 2, std::min(w, h) * 0.2,
                                                     x + w / 2, y + h / 2, std::max(w, h) * 0.75);
    // Fully transparent in the middle, so the base colour stays clean there and the darker tone
    // grows only towards the edges.
    cairo_pattern_add_color_stop_rgba(v, 0, base.r, base.g, base.b, 0);
    Rgb edge = mix(base, kPaperDeep, 0.9);
    cairo_pattern_add_color_stop_rgba(v, 1, edge.r, edge.g, edge.b, 0.55);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
    Random rnd(seed);
    // One fibre for every 2500 square units: a 500 by 300 sheet gets 60, and a very small one gets
    // none.
    int fibres = static_cast<int>(w * h / 2500);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < fibres; ++i) {
        double fx = x + rnd.below(static_cast<size_t>(w) + 1);
        double fy = y + rnd.below(static_cast<size_t>(h) + 1);
        // 628 hundredths of a radian is about a full turn, so fibres lie in every direction.
        double angle = rnd.below(628) / 100.0;
        double len = 6 + rnd.below(22);
        bool dark = rnd.below(3) == 0;
        setColor(cr, dark ? kInkSoft : Rgb{1, 1, 1}, dark ? 0.05 : 0.18);
        cairo_set_line_width(cr, 0.6 + rnd.below(10) / 10.0);
        cairo_move_to(cr, fx, fy);
        // The second control point is turned by 0.4 radians, which bends the fibre a little.
        cairo_curve_to(cr, fx + std::cos(angle) * len * 0.3, fy + std::sin(angle) * len * 0.5,
                       fx + std::cos(angle + 0.4) * len * 0.7,
                       fy + std::sin(angle + 0.4) * len * 0.7, fx + std::cos(angle) * len,
                       fy + std::sin(angle) * len);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Adds brightness noise to the pixels themselves. The surface must be an image surface with 32
// bits per pixel and alpha in the top byte.
void grain(cairo_surface_t* surface, unsigned seed, double strength) {
    // Direct access to the pixels needs a flush first, and mark_dirty afterwards so that cairo
    // notices the change.
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    Random rnd(seed);
    for (int yy = 0; yy < h; ++yy) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + yy * stride);
        for (int xx = 0; xx < w; ++xx) {
            uint32_t p = row[xx];
            int a = static_cast<int>(p >> 24);
            // Empty pixels are skipped before a random number is taken, so the noise pattern
            // depends on the shape of the picture as well as the seed.
            if (a == 0) continue;
            int n = static_cast<int>(rnd.next() % 1000) - 500;
            // The noise shrinks with alpha: with strength 1 and n = 499, a solid pixel changes by
            // 11 and one with alpha 128 by 6.
            int d = static_cast<int>(n * strength * a / 500.0 / 255.0 * 12);
            auto channel = [&](int shift) {
                int c = static_cast<int>((p >> shift) & 0xFF) + d;
                // Colours are premultiplied, so a channel must not exceed the pixel's alpha.
                return static_cast<uint32_t>(std::clamp(c, 0, a));
            };
            row[xx] = (p & 0xFF000000u) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
        }
    }
    cairo_surface_mark_dirty(surface);
}

void hills(cairo_t* cr, double w, double baseY, double height, unsigned seed, double alpha) {
    Random rnd(seed);
    // Painted from back to front, each layer lower, darker and more opaque. With baseY 400 and
    // height 100 the layers start from 300, 328 and 356.
    for (int layer = 0; layer < 3; ++layer) {
        double top = baseY - height * (1.0 - layer * 0.28);
        double a = alpha * (0.35 + layer * 0.3);
        // The shape reaches 40 units below baseY, where its gradient has faded to nothing, so no
        // lower edge shows.
        cairo_move_to(cr, 0, baseY + 40);
        double x = 0;
        double y = top + rnd.below(static_cast<size_t>(height * 0.4) + 1);
        cairo_line_to(cr, 0, y);
        while (x < w) {
            double step = 60 + rnd.below(140);
            double peak = top + rnd.below(static_cast<size_t>(height * 0.6) + 1);
            // The control points beside each joint share its height, so the ridge is level there
            // and the curves meet without a corner.
            cairo_curve_to(cr, x + step * 0.3, y, x + step * 0.4, peak, x + step * 0.6, peak);
            double next = top + rnd.below(static_cast<size_t>(height * 0.7) + 1);
            cairo_curve_to(cr, x + step * 0.8, peak, x + step * 0.85, next, x + step, next);
            x += step;
            y = next;
        }
        cairo_line_to(cr, w, baseY + 40);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, baseY + 40);
        Rgb c = mix(kInkSoft, kPaper, 0.55 - layer * 0.18);
        cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, a);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

void brush(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c,
           double alpha, unsigned seed) {
    Random rnd(seed);
    double dx = x1 - x0, dy = y1 - y0;
    double len = std::hypot(dx, dy);
    // A stroke this short has no useful direction, and a length of 0 would divide by zero below.
    if (len < 1) return;
    // The unit vector across the stroke; for a stroke running straight right it is (0, 1).
    double nx = -dy / len, ny = dx / len;
    const int steps = 24;
    cairo_new_path(cr);
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i <= steps; ++i) {
            // The second side runs backwards from the end to the start, so the two sides form one
            // closed outline that does not cross itself.
            int k = side == 0 ? i : steps - i;
            double t = static_cast<double>(k) / steps;
            // Swells from the start to its widest a little before the middle, then narrows; from
            // about t = 0.87 the sine is 0 and the minimum of 0.08 below takes over.
            double taper = std::sin(M_PI * std::min(1.0, t * 1.15)) * (0.75 + 0.25 * (1 - t));
            // Shifts the edge by up to 6 percent of the width, for a rough outline.
            double wob = (rnd.below(100) / 100.0 - 0.5) * width * 0.12;
            double half = width * 0.5 * std::max(0.08, taper) + wob;
            double px = x0 + dx * t + nx * half * (side == 0 ? 1 : -1);
            double py = y0 + dy * t + ny * half * (side == 0 ? 1 : -1);
            if (i == 0 && side == 0)
                cairo_move_to(cr, px, py);
            else
                cairo_line_to(cr, px, py);
        }
    }
    cairo_close_path(cr);
    setColor(cr, c, alpha);
    cairo_fill(cr);
}

void seal(cairo_t* cr, double cx, double cy, double size, const std::string& s, bool trad) {
    cairo_save(cr);
    roundRect(cr, cx - size / 2, cy - size / 2, size, size, size * 0.12);
    setColor(cr, kCinnabar);
    cairo_fill(cr);
    roundRect(cr, cx - size * 0.42, cy - size * 0.42, size * 0.84, size * 0.84, size * 0.06);
    setColor(cr, kPaper, 0.85);
    cairo_set_line_width(cr, std::max(1.0, size * 0.035));
    cairo_stroke(cr);
    TextStyle t;
    // On a seal of size 100, one or two characters start at 50 pixels and longer texts at 34, so
    // that four Chinese characters fit two by two in the 80 pixel box.
    t.px = size * (utf8Length(s) > 2 ? 0.34 : 0.5);
    t.color = kPaper;
    t.traditional = trad;
    t.bold = true;
    text(cr, s, cx - size * 0.4, cy - size * 0.4, size * 0.8, size * 0.8, t);
    cairo_restore(cr);
}

void blossoms(cairo_t* cr, double x, double y, double scale, unsigned seed) {
    Random rnd(seed);
    cairo_save(cr);
    // Moving before scaling keeps x and y in the caller's units; the coordinates below are scaled.
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    // The branch.
    brush(cr, 0, 0, 160, 70, 12, kInk, 0.85, seed);
    // The side twigs start close to the main branch so that they seem to grow from it. Their own
    // seeds give each a different edge.
    brush(cr, 90, 40, 150, 140, 7, kInk, 0.8, seed + 1);
    brush(cr, 150, 68, 250, 60, 6, kInk, 0.75, seed + 2);
    // Places for the flowers, chosen along the three strokes above; if a stroke moves, these must
    // move with it.
    const double spots[][2] = {{70, 28},   {118, 52}, {160, 70}, {132, 110},
                               {150, 138}, {205, 62}, {248, 58}, {100, 72}};
    for (const auto& s : spots) {
        double r = 9 + rnd.below(6);
        for (int k = 0; k < 5; ++k) {
            // Five petals 72 degrees apart, each turned a little at random.
            double a = k * 2 * M_PI / 5 + rnd.below(60) / 100.0;
            cairo_arc(cr, s[0] + std::cos(a) * r * 0.8, s[1] + std::sin(a) * r * 0.8, r * 0.62, 0,
                      2 * M_PI);
            setColor(cr, mix(kCinnabarLight, Rgb{1, 1, 1}, 0.35), 0.75);
            cairo_fill(cr);
        }
        cairo_arc(cr, s[0], s[1], r * 0.3, 0, 2 * M_PI);
        setColor(cr, kGold, 0.9);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        double r = i % 2 ? inner : outer;
        // Starts at the top, because y grows downwards, and moves 36 degrees a step, switching
        // between the outer and inner radius.
        double a = -M_PI / 2 + i * M_PI / 5;
        double px = cx + std::cos(a) * r, py = cy + std::sin(a) * r;
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
}

void coin(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    // The inner circle is shifted up and to the left, which puts the highlight there.
    cairo_pattern_t* g =
        cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(g, 0, kGoldLight.r, kGoldLight.g, kGoldLight.b);
    cairo_pattern_add_color_stop_rgb(g, 1, kGold.r * 0.85, kGold.g * 0.85, kGold.b * 0.85);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, cx, cy, r * 0.82, 0, 2 * M_PI);
    setColor(cr, Rgb{0.55, 0.4, 0.1}, 0.7);
    cairo_set_line_width(cr, std::max(1.0, r * 0.07));
    cairo_stroke(cr);
    double s = r * 0.34;
    // The square hole is painted in a dark colour, not cut out, so the background does not show
    // through.
    cairo_rectangle(cr, cx - s / 2, cy - s / 2, s, s);
    setColor(cr, Rgb{0.45, 0.3, 0.08}, 0.85);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Gives the size in whole pixels at style.px without wrapping or shrinking, so the text breaks
// only at its own line breaks. text() may draw the same string smaller.
void measure(cairo_t* cr, const std::string& s, const TextStyle& style, double& w, double& h) {
    PangoLayout* layout = makeLayout(cr, s, style, style.px);
    int pw = 0, ph = 0;
    pango_layout_get_pixel_size(layout, &pw, &ph);
    w = pw;
    h = ph;
    g_object_unref(layout);
}

// Draws s centred in the box, wrapped to its width and made smaller when it does not fit.
void text(cairo_t* cr, const std::string& s, double x, double y, double w, double h,
          TextStyle style) {
    if (s.empty()) return;
    double px = style.px;
    PangoLayout* layout = nullptr;
    PangoRectangle ink{}, logical{};
    // Each try is 8 percent smaller: 40, 36.8, 33.9 and so on. After 30 tries the last layout, at
    // about 9 percent of the first size, is drawn even if it is still too large.
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (layout) g_object_unref(layout);
        layout = makeLayout(cr, s, style, px);
        pango_layout_set_width(layout, static_cast<int>(w * PANGO_SCALE));
        // Between words, which in Chinese is between characters, but never before a closing
        // mark or after an opening one; a run too long for a line breaks anywhere.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        if (logical.height <= h + 0.5 && ink.width <= w + 0.5) break;
        px *= 0.92;
    }
    // Centre on the logical box horizontally and on the ink vertically, which looks right for
    // Chinese characters whose logical box carries the font's ascent and descent.
    double ox = x + (w - logical.width) / 2 - logical.x;
    // ink.y is the gap above the ink and has to be taken off: with h = 100, ink height 40 and
    // ink.y = 10 the layout starts at y + 20 and the ink at y + 30.
    double oy = y + (h - ink.height) / 2 - ink.y;
    cairo_save(cr);
    cairo_move_to(cr, ox, oy);
    pango_cairo_layout_path(cr, layout);
    if (style.outline > 0) {
        setColor(cr, style.outlineColor, style.alpha * 0.9);
        // The stroke lies half inside the glyph, where the fill covers it, so twice the width
        // leaves style.outline visible outside.
        cairo_set_line_width(cr, style.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Keeps the path, which the fill below needs again.
        cairo_stroke_preserve(cr);
    }
    setColor(cr, style.color, style.alpha);
    cairo_fill(cr);
    cairo_restore(cr);
    g_object_unref(layout);
}

}  // namespace content::paint
