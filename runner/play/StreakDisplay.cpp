// StreakDisplay: the bonus streak on the gameplay screen.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/play/StreakDisplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runner/play/BallBehavior.h"
#include "runner/play/EffectBurst.h"
#include "runner/play/pop_scale.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void StreakDisplay::nextChime(int counter) {
    BallBehavior* bb = BallBehavior::BB;
    // Needs two sources to alternate and a third Sounds entry to replace; otherwise the runner
    // keeps the bonus source it has.
    if (!bb || chimes.empty() || chimeSources.size() < 2 || bb->Sounds.size() < 3) return;
    // The source that did not play last takes the next chime and becomes the bonus source.
    chimeTurn_ = (chimeTurn_ + 1) % chimeSources.size();
    Ref<AudioSource>& next = chimeSources[chimeTurn_];
    // An empty slot leaves Sounds[2] as it was, though the turn has already moved on.
    if (!next) return;
    // The count so far is the index of the next landing's chime: after two landings chimes[2] is
    // made ready. With four chimes a count of 7 stays at index 3. Negatives are raised to 0 before
    // the cast, which would turn them into huge indices.
    const size_t step = std::min(size_t(std::max(counter, 0)), chimes.size() - 1);
    if (next->clip != chimes[step]) next->clip = chimes[step];
    bb->Sounds[2] = next;
}

void StreakDisplay::frame() {
    BallBehavior* bb = BallBehavior::BB;
    const int counter = bb ? bb->bonusCounter : 0;
    // Everything below is driven by the change since the last frame. A missing runner reads as 0,
    // so losing it in mid-streak counts as a loss.
    if (counter > lastCounter_) {
        age_ = 0;
        lostAge_ = std::max(lostAge_, showFor);  // a new streak takes the loss's call-out away
        if (calloutText)
            calloutText->text = counter >= 2 ? "PERFECT x" + std::to_string(counter) : "PERFECT";
        // True only on crossing three: 2 to 3 starts a streak, 3 to 4 does not, and a new one can
        // start once the count has dropped below three.
        if (counter >= 3 && lastCounter_ < 3) {
            ++starts_;
            if (startBurst && bb) {
                SceneObject& burst =
                    engine().spawn(*startBurst, bb->object().position(), startBurst->rotation());
                if (auto* fx = burst.get<EffectBurst>()) fx->follow = &bb->object();
            }
        }
        nextChime(counter);
    } else if (counter < lastCounter_) {
        age_ = showFor;  // the streak broke: its call-out goes at once
        if (lastCounter_ >= 1) {
            lostAge_ = 0;
            ++losses_;
        }
        nextChime(counter);
    }
    lastCounter_ = counter;
    const float dt = engine().time.unscaledDeltaTime();
    // Both ages run on unscaled time and begin at 1e9, so neither call-out shows before its first
    // event.
    age_ += dt;
    lostAge_ += dt;
    if (lostCallout) {
        const bool on = lostAge_ < showFor;
        if (lostCallout->activeSelf() != on) lostCallout->setActive(on);
        if (on) {
            const float s = popScale(lostAge_ / 0.25f, 1.2f);
            lostCallout->setLocalScale({s, s, 1});
        }
    }
    if (callout) {
        const bool on = age_ < showFor;
        callout->setActive(on);
        if (on) {
            // Grows from 0.6 to 1.15 in 0.12 s, where popScale takes over at the same 1.15 and
            // settles to 1 by 0.32 s.
            const float s = age_ < 0.12f ? 0.6f + 0.55f * (age_ / 0.12f)
                                         : popScale((age_ - 0.12f) / 0.2f, 1.15f);
            callout->setLocalScale({s, s, 1});
        }
    }
    // Three flashes of 0.1 s, starting at 0, 0.2 and 0.4 s after the loss.
    const bool flash = lostAge_ < 0.5f && std::fmod(lostAge_, 0.2f) < 0.1f;
    for (size_t i = 0; i < pips.size(); ++i)
        if (pips[i]) pips[i]->color = flash ? pipLost : int(i) < counter ? pipOn : pipOff;
    if (streakText) {
        // The text is made again only for another streak length or pip count.
        if (counter != streakFor_ || pips.size() != streakPips_) {
            streakFor_ = counter;
            streakPips_ = pips.size();
            // With three pips a count of 3 gives no text and 4 gives "x4".
            streak_ = counter > int(pips.size()) ? "x" + std::to_string(counter) : "";
        }
        if (streakText->text != streak_) streakText->text = streak_;
    }
}

}  // namespace sk
