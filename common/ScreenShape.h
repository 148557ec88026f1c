// ScreenShape: gives rects one layout on an upright screen and another on a wide one. Both
// games' screens use it.
//
// A phone held upright shows the 1080×1920 reference layout with room to spare at the top or
// bottom; held sideways (wider than tall) the canvas is about three times as wide as high, and
// a card laid out for the upright screen would stretch or stand lost in the middle. Each entry
// keeps both rect definitions; every frame (and when it first runs) the shape of the engine's
// screen picks one, and the rect is set again only when the shape changed.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

class ScreenShape : public ComponentOf<ScreenShape> {
  public:
    SK_COMPONENT(ScreenShape)
    struct RectEntry {
        Ref<UIRect> rect;
        ui::RectDef upright, wide;
        float uprightScale = 1.f, wideScale = 1.f;  // the object's local scale (x and y)
    };
    std::vector<RectEntry> rects;

    // Adds a rect with its two layouts (applied at once to the current shape), and the local
    // scale of its object in each (a card shrunk about its pivot to fit a wide screen's height).
    void add(UIRect& rect, const ui::RectDef& upright, const ui::RectDef& wide,
             float uprightScale = 1.f, float wideScale = 1.f);
    // True when the screen is wider than tall.
    static bool wide(const Engine& e) { return e.screenSize().x > e.screenSize().y; }

    void firstRun() override { apply(true); }
    void frame() override { apply(false); }

  private:
    void apply(bool always);
    int shape_ = -1;  // 0 upright, 1 wide
};

inline void ScreenShape::add(UIRect& rect, const ui::RectDef& upright, const ui::RectDef& wide,
                             float uprightScale, float wideScale) {
    rects.push_back({&rect, upright, wide, uprightScale, wideScale});
    const bool isWide = shape_ == 1;
    ui::rect(rect.object(), isWide ? wide : upright);
    const float k = isWide ? wideScale : uprightScale;
    if (k != 1.f || uprightScale != wideScale) rect.object().setLocalScale({k, k, 1.f});
}

inline void ScreenShape::apply(bool always) {
    const int shape = wide(engine()) ? 1 : 0;
    if (shape == shape_ && !always) return;
    shape_ = shape;
    for (RectEntry& r : rects) {
        if (!r.rect) continue;
        ui::rect(r.rect->object(), shape ? r.wide : r.upright);
        if (r.uprightScale != r.wideScale) {
            const float k = shape ? r.wideScale : r.uprightScale;
            r.rect->object().setLocalScale({k, k, 1.f});
        }
    }
}

}  // namespace sk
