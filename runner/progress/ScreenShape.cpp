// ScreenShape: upright and wide layouts of the same rects.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/progress/ScreenShape.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void ScreenShape::add(UIRect& rect, const ui::RectDef& upright, const ui::RectDef& wide,
                      float uprightScale, float wideScale) {
    rects.push_back({&rect, upright, wide, uprightScale, wideScale});
    // Lays the rect out at once for the shape last applied, so one added later need not wait for a
    // change of shape.
    const bool isWide = shape_ == 1;
    ui::rect(rect.object(), isWide ? wide : upright);
    const float k = isWide ? wideScale : uprightScale;
    // When both scales are 1 the object's own scale is left alone.
    if (k != 1.f || uprightScale != wideScale) rect.object().setLocalScale({k, k, 1.f});
}

void ScreenShape::apply(bool always) {
    const int shape = wide(engine()) ? 1 : 0;
    // `always` lays everything out again even though the shape is the same.
    if (shape == shape_ && !always) return;
    shape_ = shape;
    for (RectEntry& r : rects) {
        if (!r.rect) continue;
        ui::rect(r.rect->object(), shape ? r.wide : r.upright);
        // Equal scales do not depend on the shape and were already set in add.
        if (r.uprightScale != r.wideScale) {
            const float k = shape ? r.wideScale : r.uprightScale;
            r.rect->object().setLocalScale({k, k, 1.f});
        }
    }
}

}  // namespace sk
