// ScreenShape: upright and wide layouts of the same rects.

// ---- Includes -------------------------------------------------------------------------------
#include "content/runner/ScreenShape.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void ScreenShape::add(UIRect& rect, const ui::RectDef& upright, const ui::RectDef& wide) {
    rects.push_back({&rect, upright, wide});
    // Lays the rect out at once, so an entry added after the last apply() already matches the
    // current shape; any shape_ other than 1 counts as upright.
    ui::rect(rect.object(), shape_ == 1 ? wide : upright);
}

void ScreenShape::add(GridLayout& grid, int uprightColumns, int wideColumns) {
    grids.push_back({&grid, uprightColumns, wideColumns});
    grid.columns = shape_ == 1 ? wideColumns : uprightColumns;
}

void ScreenShape::apply(bool always) {
    const int shape = wide(engine()) ? 1 : 0;
    // An unchanged shape returns early, leaving rects and grids untouched; `always` forces every
    // entry to be laid out again.
    if (shape == shape_ && !always) return;
    shape_ = shape;
    // Entries whose reference is unset are skipped but stay in the list.
    for (RectEntry& r : rects)
        if (r.rect) ui::rect(r.rect->object(), shape ? r.wide : r.upright);
    for (GridEntry& g : grids)
        if (g.grid) g.grid->columns = shape ? g.wideColumns : g.uprightColumns;
}

}  // namespace sk
