// StreakDisplay: the bonus streak on the gameplay screen.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/play/StreakDisplay.h"

#include <string>

#include "runner/play/BallBehavior.h"
#include "runner/play/pop_scale.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void StreakDisplay::frame() {
    const BallBehavior* bb = BallBehavior::BB;
    const int counter = bb ? bb->bonusCounter : 0;
    if (counter > lastCounter_) {
        age_ = 0;
        if (calloutText)
            calloutText->text = counter >= 2 ? "PERFECT x" + std::to_string(counter) : "PERFECT";
    } else if (counter < lastCounter_) {
        age_ = showFor;  // the streak broke: its call-out goes at once
    }
    lastCounter_ = counter;
    age_ += engine().time.unscaledDeltaTime();
    if (callout) {
        const bool on = age_ < showFor;
        callout->setActive(on);
        if (on) {
            const float s = age_ < 0.12f ? 0.6f + 0.55f * (age_ / 0.12f)
                                         : popScale((age_ - 0.12f) / 0.2f, 1.15f);
            callout->setLocalScale({s, s, 1});
        }
    }
    for (size_t i = 0; i < pips.size(); ++i)
        if (pips[i]) pips[i]->color = int(i) < counter ? pipOn : pipOff;
    if (streakText) {
        // The text is made again only for another streak length or pip count.
        if (counter != streakFor_ || pips.size() != streakPips_) {
            streakFor_ = counter;
            streakPips_ = pips.size();
            streak_ = counter > int(pips.size()) ? "x" + std::to_string(counter) : "";
        }
        if (streakText->text != streak_) streakText->text = streak_;
    }
}

}  // namespace sk
