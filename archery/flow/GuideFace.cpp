// GuideFace: the guide toggle's plain-words face.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/flow/GuideFace.h"

#include "archery/flow/mainManage.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void GuideFace::frame() {
    if (!menu) return;
    // Checked on every frame, ahead of the early return below, so the label is hidden again
    // whenever something enables it.
    if (menu->guideText && menu->guideText->enabled) menu->guideText->enabled = false;
    const int on = menu->guideDO ? 1 : 0;
    // shown_ starts at -1, which equals neither state, so the first call writes the text and
    // colour.
    if (on == shown_) return;
    shown_ = on;
    if (face) face->text = on ? onText : offText;
    if (back) back->color = on ? onColour : offColour;
}

}  // namespace sk
