// LevelGridView: fits the menu's level grid to the screen's shape and scrolls it with a swipe.
//
// The grid's container (mainManage::levelObj) keeps one geometry: cells of `cell` container
// units, one line every `lineHeight` (70, the scroll range's unit per row of ten). Upright, the
// grid shows `uprightColumns` (5) cells a line, so that every cell stays a finger's width on a
// narrow phone; on a wide screen `wideColumns` (10). The container is shown `displayScale`
// times larger upright and `wideDisplayScale` times on a wide screen, whose canvas area is only
// 1080 reference pixels high. On every change of shape (and on its first run) it sets the
// columns and the scale, sizes the viewport to `linesShown` lines, sets the slider's range so
// that its end brings the last line to the viewport's bottom, and sizes and places the card
// around them (its centre `cardY` reference pixels above the screen's).
// The slider still scrolls through mainManage::levelSliderMove (container y = value ×
// levelHeight).
//
// Swipe: a press inside the viewport that then moves more than `swipeThreshold` reference
// pixels up or down becomes a scroll: the level button under the press loses it (no release
// reaches the button, so no level starts), and the slider's value follows the finger until the
// release. A press that does not move that far stays the button's.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

class mainManage;

class LevelGridView : public ComponentOf<LevelGridView> {
  public:
    SK_COMPONENT(LevelGridView)
    Ref<mainManage> menu;        // its levelObj, levelSlider, levelHeight (scene)
    Ref<SceneObject> scaled;     // the group that shows the container enlarged (scene)
    Ref<UIRect> viewport, card;  // the clipping viewport, the panel's card (scene)
    int uprightColumns = 5, wideColumns = 10;
    float lineHeight = 70;                               // container units per line of cells
    float displayScale = 1.9f, wideDisplayScale = 1.3f;  // reference pixels per container unit
    int uprightLinesShown = 7, wideLinesShown = 5;
    float uprightCardY = 80, wideCardY = 70;  // reference pixels
    float sliderWidth = 120;                  // reference pixels
    float pad = 40, gap = 30;                 // reference pixels: the card's edge, grid to slider
    float top = 215, bottom = 130;            // reference pixels of the card above and below
    float swipeThreshold = 16;                // reference pixels

    void firstRun() override;
    void frame() override;

    // True while a swipe scrolls the grid.
    bool swiping() const { return swiping_; }

  private:
    void apply(bool wide);
    void swipe();

    int shape_ = -1, cells_ = -1;
    float range_ = -1;
    float shownScale_ = 1.9f;  // the display scale of the current shape
    bool tracking_ = false, swiping_ = false;
    float startY_ = 0, startValue_ = 0;
};

}  // namespace sk
