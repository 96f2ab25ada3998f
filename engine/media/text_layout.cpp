#include "engine/media/text_layout.h"

#include <algorithm>

#include "engine/core/utf8.h"
#include "engine/media/char_class.h"
#include "engine/media/font.h"

namespace engine {

namespace {

// Sums of advances are compared with the box width with a little slack, so a line that fills
// a box exactly (or a box of a fractional size) is not broken by rounding.
constexpr float kSlack = 1e-3f;

struct Item {
    char32_t codePoint;
    float advance;
};

// A line as a range of a paragraph's items, hanging spaces included.
struct Span {
    std::size_t begin;
    std::size_t end;
};

bool canBreakBetween(char32_t before, char32_t after) {
    if (isClosingMark(after) || isOpeningMark(before)) return false;
    if (isBreakingSpace(after)) return false;
    if (isBreakingSpace(before)) return true;
    return isWideChar(before) || isWideChar(after);
}

float inkWidth(const std::vector<Item>& items, Span span) {
    std::size_t end = span.end;
    while (end > span.begin && isBreakingSpace(items[end - 1].codePoint)) --end;
    float w = 0;
    for (std::size_t i = span.begin; i < end; ++i) w += items[i].advance;
    return w;
}

float fullWidth(const std::vector<Item>& items, Span span) {
    float w = 0;
    for (std::size_t i = span.begin; i < span.end; ++i) w += items[i].advance;
    return w;
}

// Cuts a run that has no break opportunity but does not fit into lines of the box width. The
// cuts still keep marks off the wrong ends of lines: a cut moves back while it would start a
// line with a closing mark or end one with an opening mark, and where the run leaves no such
// choice it moves forward, letting the marks hang past the box edge.
void cutRun(const std::vector<Item>& items, Span run, float maxWidth, std::vector<Span>& lines) {
    auto badCut = [&](std::size_t cut) {
        return cut < run.end &&
               (isClosingMark(items[cut].codePoint) || isOpeningMark(items[cut - 1].codePoint));
    };
    std::size_t start = run.begin;
    while (start < run.end) {
        std::size_t end = start + 1;
        float width = items[start].advance;
        while (end < run.end && (isBreakingSpace(items[end].codePoint) ||
                                 width + items[end].advance <= maxWidth + kSlack))
            width += items[end++].advance;
        std::size_t cut = end;
        while (cut - 1 > start && badCut(cut)) --cut;
        if (badCut(cut)) {
            cut = end;
            while (badCut(cut)) ++cut;
        }
        lines.push_back({start, cut});
        start = cut;
    }
}

void wrapParagraph(const std::vector<Item>& items, float maxWidth, std::vector<Span>& lines) {
    if (items.empty() || maxWidth <= 0) {
        lines.push_back({0, items.size()});
        return;
    }
    // Runs between break opportunities, each with the spaces that follow it.
    std::vector<Span> runs;
    std::size_t runStart = 0;
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (canBreakBetween(items[i - 1].codePoint, items[i].codePoint)) {
            runs.push_back({runStart, i});
            runStart = i;
        }
    }
    runs.push_back({runStart, items.size()});

    bool open = false;
    Span line{0, 0};
    float lineWidth = 0;  // with the hanging spaces of its runs
    for (Span run : runs) {
        if (open && lineWidth + inkWidth(items, run) <= maxWidth + kSlack) {
            line.end = run.end;
            lineWidth += fullWidth(items, run);
            continue;
        }
        if (open) lines.push_back(line);
        if (inkWidth(items, run) > maxWidth + kSlack) {
            cutRun(items, run, maxWidth, lines);
            // The run's last piece stays open so what follows may join it.
            line = lines.back();
            lines.pop_back();
        } else {
            line = run;
        }
        lineWidth = fullWidth(items, line);
        open = true;
    }
    lines.push_back(line);
}

}  // namespace

TextLayout layoutText(std::string_view utf8, const Font& font, Size box, HorizontalAlign horizontal,
                      VerticalAlign vertical) {
    TextLayout layout;
    if (utf8.empty()) {
        layout.size = Size(std::max(0.0f, box.width), std::max(0.0f, box.height));
        return layout;
    }
    const float maxWidth = std::max(0.0f, box.width);

    // Break into lines; each keeps its items until the block's size is known.
    struct PendingLine {
        std::vector<Item> items;
        float width;
    };
    std::vector<PendingLine> pending;
    std::vector<Item> paragraph;
    auto flushParagraph = [&] {
        std::vector<Span> spans;
        wrapParagraph(paragraph, maxWidth, spans);
        for (Span span : spans) {
            std::size_t end = span.end;
            while (end > span.begin && isBreakingSpace(paragraph[end - 1].codePoint)) --end;
            PendingLine line{{paragraph.begin() + static_cast<std::ptrdiff_t>(span.begin),
                              paragraph.begin() + static_cast<std::ptrdiff_t>(end)},
                             0};
            for (const Item& item : line.items) line.width += item.advance;
            pending.push_back(std::move(line));
        }
        paragraph.clear();
    };
    for (const DecodedChar& c : decodeUtf8(utf8)) {
        if (c.codePoint == U'\n') {
            flushParagraph();
        } else if (c.codePoint != U'\r') {
            paragraph.push_back({c.codePoint, font.advance(c.codePoint)});
        }
    }
    flushParagraph();

    const float lineHeight = font.lineHeight();
    float textWidth = 0;
    for (const PendingLine& line : pending) textWidth = std::max(textWidth, line.width);
    layout.textSize = Size(textWidth, lineHeight * static_cast<float>(pending.size()));
    layout.size = Size(box.width > 0 ? box.width : textWidth,
                       box.height > 0 ? box.height : layout.textSize.height);

    float blockTop = layout.size.height;
    if (vertical == VerticalAlign::Center)
        blockTop = (layout.size.height + layout.textSize.height) / 2;
    else if (vertical == VerticalAlign::Bottom)
        blockTop = layout.textSize.height;
    const float halfLeading = (lineHeight - (font.ascent() + font.descent())) / 2;

    for (std::size_t n = 0; n < pending.size(); ++n) {
        const PendingLine& source = pending[n];
        LaidOutLine line;
        line.width = source.width;
        line.left = 0;
        if (horizontal == HorizontalAlign::Center)
            line.left = (layout.size.width - source.width) / 2;
        else if (horizontal == HorizontalAlign::Right)
            line.left = layout.size.width - source.width;
        line.baseline = blockTop - lineHeight * static_cast<float>(n) - halfLeading - font.ascent();
        line.firstGlyph = layout.glyphs.size();
        line.glyphCount = source.items.size();
        float x = line.left;
        for (const Item& item : source.items) {
            layout.glyphs.push_back({item.codePoint, {x, line.baseline}, item.advance});
            appendUtf8(line.text, item.codePoint);
            x += item.advance;
        }
        layout.lines.push_back(std::move(line));
    }
    return layout;
}

}  // namespace engine
