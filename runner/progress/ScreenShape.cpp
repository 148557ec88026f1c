// ScreenShape: upright and wide layouts of the same rects.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/progress/ScreenShape.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void ScreenShape::add(UIRect& rect, const ui::RectDef& upright, const ui::RectDef& wide) {
    rects.push_back({&rect, upright, wide});
    ui::rect(rect.object(), shape_ == 1 ? wide : upright);
}

void ScreenShape::apply(bool always) {
    const int shape = wide(engine()) ? 1 : 0;
    if (shape == shape_ && !always) return;
    shape_ = shape;
    for (RectEntry& r : rects)
        if (r.rect) ui::rect(r.rect->object(), shape ? r.wide : r.upright);
}

}  // namespace sk
