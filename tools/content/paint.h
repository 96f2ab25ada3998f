#pragma once

#include <cairo.h>

#include <string>

// Drawing helpers shared by every picture: the palette, rice paper, ink, seals and text.
namespace content::paint {

struct Rgb {
    double r, g, b;
};

// The palette: rice paper, ink, cinnabar seal red, jade and gold.
inline constexpr Rgb kPaper{0.953, 0.918, 0.839};
inline constexpr Rgb kPaperDeep{0.894, 0.835, 0.718};
inline constexpr Rgb kInk{0.165, 0.149, 0.133};
inline constexpr Rgb kInkSoft{0.29, 0.267, 0.24};
inline constexpr Rgb kCinnabar{0.722, 0.208, 0.165};
inline constexpr Rgb kCinnabarLight{0.824, 0.333, 0.247};
inline constexpr Rgb kJade{0.306, 0.549, 0.471};
inline constexpr Rgb kJadeDeep{0.184, 0.38, 0.322};
inline constexpr Rgb kGold{0.831, 0.663, 0.235};
inline constexpr Rgb kGoldLight{0.941, 0.831, 0.541};
inline constexpr Rgb kPlum{0.424, 0.2, 0.396};

Rgb mix(Rgb a, Rgb b, double t);
void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);

// Rice paper: the colour with fibres and speckles, deterministic for a seed.
void paper(cairo_t* cr, double x, double y, double w, double h, Rgb base, unsigned seed);
// Fine grain over whatever is drawn, clipped to the current path's extents.
void grain(cairo_surface_t* surface, unsigned seed, double strength);
// Ink-wash hills along a horizon, lighter the further back.
void hills(cairo_t* cr, double w, double baseY, double height, unsigned seed, double alpha);
// A tapered brush stroke from (x0, y0) to (x1, y1).
void brush(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c,
           double alpha, unsigned seed);
// A square seal: red with white characters.
void seal(cairo_t* cr, double cx, double cy, double size, const std::string& text, bool trad);
// A plum blossom branch in the corner, for backgrounds.
void blossoms(cairo_t* cr, double x, double y, double scale, unsigned seed);
// A five-pointed star.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner);
// A round gold coin with a square hole.
void coin(cairo_t* cr, double cx, double cy, double r);

enum class Face { Kai, Sans };
struct TextStyle {
    Face face = Face::Kai;
    double px = 32;
    Rgb color = kInk;
    double alpha = 1.0;
    bool bold = false;
    bool traditional = false;
    double outline = 0;  // width of a paper-coloured halo
    Rgb outlineColor = kPaper;
};
// Draws text centred in the box; lines break at "\n" and to fit the width. Shrinks the font
// until the text fits the box.
void text(cairo_t* cr, const std::string& s, double x, double y, double w, double h,
          TextStyle style);
// The size text would take in one line.
void measure(cairo_t* cr, const std::string& s, const TextStyle& style, double& w, double& h);

}  // namespace content::paint
