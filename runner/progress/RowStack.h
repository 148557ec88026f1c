// RowStack: a card of equal rows that takes the height the screen gives it.
//
// The challenges card lists sixteen rows between the counter at the top of the screen and the
// banner's band at the bottom. The area a canvas offers is 1920 reference pixels high on a 9:16
// phone, more on a taller one and 1080 on a wide screen; the rows are as tall as that height
// allows (up to `maxRow`), so that their claim buttons are as large as the screen can take.
// Every frame it looks at the canvas's area and lays the card and its rows out again when that
// changed. Rows sit in one column on an upright screen, two on a wide one (down the left, then
// down the right). `tall` rects (a row's claim button, lock and mark) get the row's height less
// `inset`.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

class RowStack : public ComponentOf<RowStack> {
  public:
    SK_COMPONENT(RowStack)
    Ref<UIRect> card;
    std::vector<Ref<UIRect>> rows;
    std::vector<Ref<UIRect>> tall;
    float cardTop = 230;     // reference pixels from the area's top to the card's top
    float cardBottom = 130;  // reference pixels from the area's bottom kept free (the banner)
    float header = 130;      // the card's title band
    float footer = 20;
    float side = 30, gap = 4, columnGap = 40;
    float rowWidth = 940;
    float maxRow = 132;
    float inset = 8;

    // The row height for an area `areaHeight` reference pixels high and `columns` columns.
    float rowHeightFor(float areaHeight, int columns) const;

    void firstRun() override { layout(); }
    void frame() override { layout(); }

  private:
    void layout();
    vec2 laidFor_{0.f};
};

}  // namespace sk
