// The UI components' own behaviour: actions, canvas registration, fill amount, button state,
// slider values, and the sprite names.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cmath>

#include "platform/ui.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// clang-format off
constexpr const char* kSpriteNames[] = {
    "none",     "rounded",  "circle",     "ring",    "heart",     "star",   "coin",
    "lock",     "check",    "cross",      "arrowLeft", "arrowRight", "arrowUp", "arrowDown",
    "play",     "pause",    "restart",    "home",    "gear",      "music",  "musicOff",
    "speaker",  "speakerOff", "trophy",   "gift",    "video",     "cart",   "share",
    "finger",   "target",   "hat",        "glasses", "moustache", "gun",    "sword",
    "hammer",   "guitar",   "person",     "moon",    "podium",
};
// clang-format on
static_assert(std::size(kSpriteNames) == size_t(Sprite::Count), "a name for every sprite");

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

ScreenRect ScreenRect::intersect(const ScreenRect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // The two corners are the inner edges of the overlap. Where the rects do not meet, the
    // difference goes negative and is raised to 0: spans 0..100 and 150..200 give x0 = 150, x1 =
    // 100 and a width of 0.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// The enum value is the index into kSpriteNames, so a new sprite must take the same place in both
// lists; the static_assert compares only their lengths. Count and values beyond it give "none".
const char* spriteName(Sprite s) {
    return size_t(s) < size_t(Sprite::Count) ? kSpriteNames[size_t(s)] : "none";
}

// The match is exact, including case. "none" finds Sprite::None, while an unknown name gives
// nullopt, so callers can tell the two apart.
std::optional<Sprite> spriteByName(std::string_view name) {
    for (size_t i = 0; i < size_t(Sprite::Count); ++i)
        if (name == kSpriteNames[i]) return Sprite(i);
    return std::nullopt;
}

// ---- UIAction ----

void UIAction::bind(Ref<Component> target, std::string operation) {
    bindings.push_back({std::move(target), std::move(operation)});
}

void UIAction::call(std::function<void()> fn) {
    calls.push_back(std::move(fn));
}

bool UIAction::bindsOperation(std::string_view operation) const {
    for (const UIBinding& b : bindings)
        if (b.operation == operation) return true;
    return false;
}

void UIAction::fire(SceneObject& source) const {
    // Without an engine nothing is logged or guarded: a dead target is skipped silently and an
    // exception reaches the caller.
    Engine* e = source.engine();
    // By index: a callback may add to this action; the additions run too.
    for (size_t i = 0; i < bindings.size(); ++i) {
        const UIBinding& b = bindings[i];
        Component* target = b.target.get();
        if (!target) {
            if (e)
                e->log.error(source.name + ": the target of the binding to \"" + b.operation +
                             "\" is gone or unset; bind a live component");
            continue;
        }
        if (e) {
            const std::string op = b.operation;  // the binding may go away during the call
            e->guarded(&source, "UI binding", [&] { target->invoke(op); });
        } else {
            target->invoke(b.operation);
        }
    }
    for (size_t i = 0; i < calls.size(); ++i) {
        // Calling an empty std::function would throw std::bad_function_call.
        if (!calls[i]) continue;
        if (e) {
            // A copy, because the callback may add to `calls`, and a reallocation would destroy
            // the function while it runs.
            const std::function<void()> fn = calls[i];
            e->guarded(&source, "UI callback", fn);
        } else {
            calls[i]();
        }
    }
}

// ---- Canvas ----

float Canvas::scaleFor(vec2 screen) const {
    // A reference side of 0 or less counts as scale 1 on that axis, which avoids a division by
    // zero.
    const float sx = referenceSize.x > 0 ? screen.x / referenceSize.x : 1.f;
    const float sy = referenceSize.y > 0 ? screen.y / referenceSize.y : 1.f;
    switch (scaleMode) {
        case ScaleMode::MatchWidth:
            return sx;
        case ScaleMode::MatchHeight:
            return sy;
        case ScaleMode::Fit:
            break;
        case ScaleMode::ShortSide: {
            // The reference turned to the screen's orientation, fitted: the short sides are
            // matched unless the long side is the tighter one.
            const float refShort = std::min(referenceSize.x, referenceSize.y);
            const float refLong = std::max(referenceSize.x, referenceSize.y);
            if (refShort <= 0) return 1.f;
            const float shortSide = std::min(screen.x, screen.y);
            const float longSide = std::max(screen.x, screen.y);
            // Example: 1080×1920 on a 1000×1200 screen gives 1000/1080 = 0.93 for the short sides
            // and 1200/1920 = 0.625 for the long ones, so the scale is 0.625.
            return std::min(shortSide / refShort, longSide / refLong);
        }
    }
    return std::min(sx, sy);
}

void Canvas::created() {
    UISystem::of(engine()).addCanvas(*this);
}

void Canvas::destroyed() {
    // Looks the system up instead of calling UISystem::of, which would add one just to unregister
    // from it.
    if (Engine* e = object().engine())
        if (UISystem* ui = e->system<UISystem>()) ui->removeCanvas(*this);
}

// ---- UIRect ----

bool UIRect::laidOut() const {
    Engine* e = object().engine();
    const UISystem* ui = e ? e->system<UISystem>() : nullptr;
    // A rect placed in pass 7 but hidden in pass 8 keeps stamp 7 and so reports false. The test
    // against 0 covers the time before the first pass, when both numbers are 0.
    return ui && stamp_ != 0 && stamp_ == ui->layoutPass();
}

// ---- Image ----

void Image::setFillAmount(float f) {
    // NaN needs its own case, since std::clamp would pass it through.
    fill_ = std::isnan(f) ? 0.f : std::clamp(f, 0.f, 1.f);
}

// ---- Button ----

void Button::click() {
    onClick.fire(object());
}

vec4 Button::tint() const {
    // Disabled wins over pressed, so a button switched off while held shows disabledColor.
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

// ---- Slider ----

float Slider::clampValue(float v) const {
    // The limits are sorted because std::clamp requires lo <= hi, and minValue may be set above
    // maxValue.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
}

void Slider::setValue(float v) {
    const float next = clampValue(v);
    if (next == value_) return;
    // Stored before firing, so callbacks read the new value, and one that sets the same value
    // again returns above without firing a second time.
    value_ = next;
    onValueChanged.fire(object());
}

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    // The signed range also works for reversed limits: from 10 to 0, a value of 7.5 gives -2.5 /
    // -10 = 0.25.
    return range == 0 ? 0.f : std::clamp((value_ - minValue) / range, 0.f, 1.f);
}

void Slider::setNormalizedValue(float t) {
    // A fraction outside 0..1 is limited by setValue's clamp. With whole numbers from 0 to 10, t =
    // 0.26 gives 2.6, stored as 3.
    setValue(minValue + (maxValue - minValue) * t);
}

}  // namespace sk
