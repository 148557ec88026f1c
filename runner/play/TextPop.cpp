// TextPop: a label that pops when its text changes.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/play/TextPop.h"

#include "runner/play/pop_scale.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void TextPop::frame() {
    if (!label) return;
    if (!seen_ || label->text != last_) {
        if (seen_) age_ = 0;
        last_ = label->text;
        seen_ = true;
    }
    age_ += engine().time.unscaledDeltaTime();
    const float s = popScale(duration > 0 ? age_ / duration : 1, peak);
    object().setLocalScale({s, s, 1});
}

}  // namespace sk
