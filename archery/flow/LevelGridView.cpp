// LevelGridView: the level grid's shape and swipe.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/flow/LevelGridView.h"

#include <algorithm>
#include <cmath>

#include "archery/flow/mainManage.h"

namespace sk {

// ---- Internal helpers (members) -------------------------------------------------------------

void LevelGridView::apply(bool wide) {
    if (!menu || !menu->levelObj) return;
    GridLayout* grid = menu->levelObj->get<GridLayout>();
    if (!grid) return;
    // Columns, visible lines and scale are picked together for one shape, because the sizes below
    // combine all three.
    const int columns = wide ? wideColumns : uprightColumns;
    const int shown = wide ? wideLinesShown : uprightLinesShown;
    grid->columns = columns;
    const float scale = wide ? wideDisplayScale : displayScale;
    shownScale_ = scale;
    // Rounds up, so a part-filled last line counts: 101 cells in 10 columns give (101 + 9) / 10 =
    // 11 lines.
    const int lines = (cells_ + columns - 1) / columns;
    const float lineUnits = lineHeight;
    // The visible window in reference pixels. With the defaults it is 5 × 70 × 1.9 = 665 by 7 × 70
    // × 1.9 = 931 upright, and 910 by 455 on a wide screen.
    const vec2 view{float(columns) * lineUnits * scale, float(shown) * lineUnits * scale};
    if (UIRect* r = menu->levelObj->get<UIRect>())
        r->size = {float(columns) * lineUnits, float(std::max(lines, 1)) * lineUnits};
    if (scaled) {
        scaled->setLocalScale({scale, scale, 1});
        // The rect is scaled up along with its group, so dividing by the scale makes it cover
        // exactly the viewport: 665 / 1.9 = 350 units.
        if (UIRect* r = scaled->get<UIRect>()) r->size = view / scale;
    }
    const vec2 cardSize{pad + view.x + gap + sliderWidth + pad, top + view.y + bottom};
    if (card) {
        card->size = cardSize;
        card->position.y = wide ? wideCardY : uprightCardY;
    }
    if (viewport) {
        viewport->anchorMin = viewport->anchorMax = {0, 1};
        viewport->pivot = {0, 1};
        viewport->position = {pad, -top};
        viewport->size = view;
    }
    if (Slider* s = menu->levelSlider.get()) {
        if (UIRect* r = s->object().get<UIRect>()) {
            r->anchorMin = r->anchorMax = {1, 1};
            r->pivot = {1, 1};
            r->position = {-pad, -top};
            r->size = {sliderWidth, view.y};
        }
        // At its end the last line stands at the viewport's bottom.
        const float range = menu->levelHeight > 0 ? menu->levelHeight : 1;
        // The value that lifts the container by the lines that do not fit. 20 lines with 7 shown
        // leave 13 × 70 = 910 units, so a levelHeight of 700 gives 1.3. It is 0 when every line
        // fits.
        s->maxValue = std::max(0.f, float(lines - shown) * lineUnits / range);
        // A new shape or fewer cells can lower the maximum, so the old value is pulled back into
        // range.
        s->setValue(std::min(s->value(), s->maxValue));
    }
}

void LevelGridView::swipe() {
    Input& in = engine().input;
    Slider* slider = menu ? menu->levelSlider.get() : nullptr;
    if (!slider || !viewport || !viewport->object().activeInHierarchy()) {
        tracking_ = swiping_ = false;
        return;
    }
    const vec2 at = in.pointerPosition();
    if (in.pointerPressed()) {
        // The hit test on the next line reads the viewport's screen rectangle, which apply() may
        // have changed earlier in this same frame.
        UISystem::of(engine()).updateLayout();
        tracking_ = viewport->screenRect().contains(at);
        swiping_ = false;
        startY_ = at.y;
        startValue_ = slider->value();
    }
    if (!tracking_) return;
    if (!in.pointerHeld() && !in.pointerPressed()) {
        tracking_ = swiping_ = false;
        return;
    }
    const float dy = at.y - startY_;
    const float pixels = viewport->pixelScale().y;  // screen pixels per reference pixel
    // The threshold is in reference pixels and dy in screen pixels: at a pixel scale of 0.5, 16
    // becomes 8.
    if (!swiping_ && std::abs(dy) > swipeThreshold * pixels) {
        swiping_ = true;
        UISystem::of(engine()).cancel();  // the button under the press never gets its release
    }
    if (!swiping_ || menu->levelHeight <= 0) return;
    // Screen pixels per unit of the slider's value: the container moves levelHeight units.
    const float perValue = menu->levelHeight * shownScale_ * pixels;
    // Counted from the press and not from the last frame, so rounding does not add up. With
    // levelHeight 700, scale 1.9 and pixel scale 0.5 one unit of value is 665 pixels, and a drag
    // of 133 changes it by 0.2.
    slider->setValue(startValue_ - dy / perValue);
}

// ---- Public functions -----------------------------------------------------------------------

void LevelGridView::firstRun() {
    frame();
}

void LevelGridView::frame() {
    // Again on a change of shape, and once the menu has made its buttons and its range.
    const int shape = engine().screenSize().x > engine().screenSize().y ? 1 : 0;
    int cells = 0;
    if (menu && menu->levelObj)
        for (const auto& c : menu->levelObj->children())
            if (c->activeSelf()) ++cells;
    const float range = menu ? menu->levelHeight : 0;
    // The stored values start at -1, so the first call gets through. Cell count and range are
    // compared too because the menu may fill them in after this component has first run.
    if (shape != shape_ || cells != cells_ || range != range_) {
        shape_ = shape;
        cells_ = cells;
        range_ = range;
        apply(shape == 1);
    }
    swipe();
}

}  // namespace sk
