// RowStack: rows as tall as the screen's area allows.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/progress/RowStack.h"

#include <algorithm>
#include <cmath>

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The canvas at the root of an object's tree, or nullptr.
const Canvas* canvasOf(SceneObject* o) {
    // Begins with the object itself and climbs, so the nearest canvas is the one returned.
    for (; o; o = o->parent())
        if (const Canvas* c = o->get<Canvas>()) return c;
    return nullptr;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

float RowStack::rowHeightFor(float areaHeight, int columns) const {
    // Rounds up, so an odd row lengthens the first column: 16 rows make 16 in one column or 8 in
    // each of two.
    const int perColumn = (int(rows.size()) + columns - 1) / std::max(1, columns);
    if (perColumn <= 0) return maxRow;
    const float room = areaHeight - cardTop - cardBottom - header - footer;
    // An area 1920 high leaves 1410 of room; 16 rows have 15 gaps, so (1410 - 60) / 16 = 84.375,
    // floored to 84. The minimum of 40 holds even if the rows then need more than the room.
    const float h = (room - gap * float(perColumn - 1)) / float(perColumn);
    return std::clamp(std::floor(h), 40.f, maxRow);
}

void RowStack::layout() {
    const Canvas* canvas = canvasOf(&object());
    const vec2 screen = engine().screenSize();
    if (!canvas || !card || screen == laidFor_) return;
    // Noted only once a canvas and a card exist, so until then each frame tries again.
    laidFor_ = screen;
    const float scale = canvas->scaleFor(screen);
    if (scale <= 0) return;
    const vec2 area = screen / scale;
    const int columns = screen.x > screen.y ? 2 : 1;
    const float row = rowHeightFor(area.y, columns);
    const int perColumn = (int(rows.size()) + columns - 1) / columns;
    // The last row has no gap after it, hence the one taken off: 16 rows of 84 give 130 + 16 * 88
    // - 4 + 20 = 1554.
    const vec2 size{2 * side + float(columns) * rowWidth + float(columns - 1) * columnGap,
                    header + float(perColumn) * (row + gap) - gap + footer};
    ui::rect(card->object(), ui::anchored({0.5f, 1}, {0, -cardTop}, size));
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i]) continue;
        const int column = int(i) / perColumn, line = int(i) % perColumn;
        ui::rect(rows[i]->object(), ui::anchored({0, 1},
                                                 {side + float(column) * (rowWidth + columnGap),
                                                  -header - float(line) * (row + gap)},
                                                 {rowWidth, row}));
    }
    for (Ref<UIRect>& r : tall)
        if (r) r->size.y = row - inset;
}

}  // namespace sk
