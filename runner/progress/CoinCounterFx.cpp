// CoinCounterFx: flying coins and a count-up on a coin counter.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/progress/CoinCounterFx.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/tween.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void CoinCounterFx::launch(long long gained) {
    flying_ = gained >= flyFrom && !flyers.empty();
    const double now = engine().time.realTime();
    const vec2 screen = engine().screenSize();
    source_ = (pressTime_ >= 0 && now - pressTime_ < 1.5) ? pressAt_ : screen * 0.5f;
    const float flights = flying_ ? flySeconds + stagger * float(flyers.size() - 1) : 0.f;
    total_ = std::max(countSeconds, flights);
    t_ = 0;
}

void CoinCounterFx::frame() {
    Engine& e = engine();
    if (e.input.pointerPressed()) {
        pressTime_ = e.time.realTime();
        pressAt_ = e.input.pointerPosition();
    }
    if (!amount || !shown) return;
    // A counter that was off screen (its panel closed) shows the balance at once when it comes
    // back, rather than celebrating coins paid while it was away.
    const double now = e.time.realTime();
    if (lastFrame_ >= 0 && now - lastFrame_ > 0.25) known_ = false;
    lastFrame_ = now;
    int value = 0;
    const std::string& text = amount->text;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size() && (value != target_ || !known_)) {
        if (!known_ || value < target_) {
            displayed_ = value;
            t_ = total_ = 0;
            flying_ = false;
        } else {
            from_ = displayed_;
            launch((long long)value - displayed_);
        }
        target_ = value;
        known_ = true;
    }
    if (!known_) return;  // no balance written yet: nothing to show or celebrate
    if (t_ < total_) {
        t_ = std::min(total_, t_ + e.time.unscaledDeltaTime());
        // The count runs while the coins arrive: it ends with the last one.
        const float k = total_ > 0 ? ease(Ease::OutQuad, std::min(1.f, t_ / total_)) : 1.f;
        displayed_ = from_ + int(std::lround((double(target_) - double(from_)) * double(k)));
    } else {
        displayed_ = target_;
        t_ = total_;
    }
    const std::string show = std::to_string(displayed_);
    if (shown->text != show) {
        shown->text = show;
        // Fits the number into the label's width (its rect's size, reference pixels).
        const float room =
            shown->object().get<UIRect>() ? shown->object().get<UIRect>()->size.x : 0.f;
        const float wide = UISystem::of(e).measureText(show, fontSize, shown->bold).x;
        const float size = (room > 0 && wide > room) ? fontSize * room / wide : fontSize;
        shown->fontSize = std::max(minFontSize, std::floor(size));
    }

    // The coins, from the source to the icon, each on its own start; the counter's pulse.
    UIRect* to = icon ? icon.get() : nullptr;
    // The icon's place on screen (brought up to date: without a renderer nothing else asks).
    if (flying_ && t_ < total_ && to) UISystem::of(e).updateLayout();
    const bool fly = flying_ && t_ < total_ && to && to->laidOut();
    for (size_t i = 0; i < flyers.size(); ++i) {
        if (!flyers[i]) continue;
        SceneObject& f = flyers[i]->object();
        const float local = (t_ - stagger * float(i)) / flySeconds;
        const bool on = fly && local > 0.f && local < 1.f;
        if (f.activeSelf() != on) f.setActive(on);
        if (!on) continue;
        const ScreenRect target = to->screenRect();
        const vec2 scale = to->pixelScale();
        const float k = ease(Ease::OutQuad, local);
        // Screen pixels from the icon's centre, turned into reference pixels (y up); a small
        // arc lifts the middle of the flight.
        vec2 d = (source_ - target.centre()) * (1.f - k);
        d.y -= std::sin(k * 3.14159f) * 120.f * scale.y;
        flyers[i]->position = {d.x / scale.x, -d.y / scale.y};
    }
    const float pulse = (flying_ && t_ < total_ && t_ > flySeconds)
                            ? 1.f + 0.12f * std::sin((t_ - flySeconds) * 20.f)
                            : 1.f;
    object().setLocalScale({pulse, pulse, 1.f});
}

}  // namespace sk
