/*
 * Packs pictures into one sheet and writes a property list that says where each lies. writeSheet()
 * first works out a place for every frame, then paints and records them in one pass, and saves the
 * picture before the description.
 */
#include "tools/content/sheet.h"

#include <algorithm>
#include <fstream>

#include "tools/content/pictures.h"
#include "tools/content/plist_writer.h"
#include "tools/content/text_util.h"

namespace content {

void writeSheet(const std::vector<SheetFrame>& frames, const std::string& plistPath,
                const std::string& picturePath) {
    const int kMaxWidth = 2048, kGap = 2;
    // Sorting indices instead of frames keeps place[i] in step with frames[i].
    std::vector<size_t> order(frames.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto height = [&](size_t i) { return cairo_image_surface_get_height(frames[i].picture); };
    auto width = [&](size_t i) { return cairo_image_surface_get_width(frames[i].picture); };
    // Equal heights are ordered by name, so with distinct names the layout does not depend on the
    // order of the input.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (height(a) != height(b)) return height(a) > height(b);
        return frames[a].name < frames[b].name;
    });
    std::vector<std::pair<int, int>> place(frames.size());
    int x = 0, y = 0, rowHeight = 0, usedWidth = 0;
    for (size_t i : order) {
        // After a frame 1500 wide x is 1502, and one of 600 would end at 2102, so it starts a new
        // row. The test x > 0 keeps a frame wider than the limit from leaving an empty row before
        // it.
        if (x > 0 && x + width(i) > kMaxWidth) {
            x = 0;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        place[i] = {x, y};
        x += width(i) + kGap;
        // x already includes the gap after the frame, which must not widen the sheet.
        usedWidth = std::max(usedWidth, x - kGap);
        rowHeight = std::max(rowHeight, height(i));
    }
    int totalHeight = y + rowHeight;
    // With no frames both sizes would be 0; the sheet is then one pixel.
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, usedWidth),
                                                        std::max(1, totalHeight));
    cairo_t* cr = cairo_create(sheet);
    PlistDict root;
    PlistDict& list = root.child("frames");
    for (size_t i = 0; i < frames.size(); ++i) {
        cairo_set_source_surface(cr, frames[i].picture, place[i].first, place[i].second);
        cairo_paint(cr);
        // The name is the key, so a second frame of the same name would overwrite the first one's
        // rectangle.
        PlistDict& f = list.child(frames[i].name);
        f.setInteger("x", place[i].first);
        f.setInteger("y", place[i].second);
        f.setInteger("w", width(i));
        f.setInteger("h", height(i));
    }
    cairo_destroy(cr);
    savePicture(sheet, picturePath);
    cairo_surface_destroy(sheet);
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is taken.
    root.child("metadata").setString("image", picturePath.substr(picturePath.rfind('/') + 1));
    std::ofstream out(plistPath, std::ios::binary);
    out << root.document();
    if (!out) throw ContentError(plistPath, "cannot write");
}

}  // namespace content
