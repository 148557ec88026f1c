// The UI's pointer layer: hit testing in draw order, the element a press goes to, down / enter
// / exit / up / click events, slider drags, and the script's button locator.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>

#include "platform/ui.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// True when the component receives UI pointer events (enabled Button, Slider, UIEvents or a
// UIPointerReceiver).
bool receives(Component* c) {
    // Interactable is not tested here: a button or slider with it off still takes the press, which
    // keeps the press from going on to an ancestor.
    if (c->state.destroyPending || !c->enabled) return false;
    // Tested apart from the UI kinds, so any component that implements the interface qualifies,
    // whether or not it is a UIComponent.
    if (dynamic_cast<UIPointerReceiver*>(c)) return true;
    if (auto* u = dynamic_cast<UIComponent*>(c)) {
        const UIComponent::Kind k = u->uiKind();
        return k == UIComponent::Kind::Button || k == UIComponent::Kind::Slider ||
               k == UIComponent::Kind::Events;
    }
    return false;
}

// Returns null for a component of another kind. T must be the class that goes with the kind passed
// in, because the static_cast is unchecked.
template <class T>
T* asKind(Component* c, UIComponent::Kind kind) {
    auto* u = dynamic_cast<UIComponent*>(c);
    return u && u->uiKind() == kind ? static_cast<T*>(u) : nullptr;
}

// Where along a slider's rect a screen point lies, as a fraction in its direction.
float sliderFraction(const Slider& s, const ScreenRect& r, vec2 p) {
    // The result is not clamped: a point beyond either end gives a value below 0 or above 1, and
    // dragSlider clamps after applying the grab offset. A rect without extent along the direction
    // gives 0.
    float t = 0;
    switch (s.direction) {
        case SliderDirection::LeftToRight:
            // With r.x = 100 and r.w = 200, a point at x = 150 gives 0.25 here and 0.75 for
            // RightToLeft.
            t = r.w > 0 ? (p.x - r.x) / r.w : 0;
            break;
        case SliderDirection::RightToLeft:
            t = r.w > 0 ? 1 - (p.x - r.x) / r.w : 0;
            break;
        case SliderDirection::BottomToTop:
            // Screen y points down, so the distance is taken from the bottom edge: r.y = 100, r.h
            // = 200 and p.y = 250 give 0.25.
            t = r.h > 0 ? (r.y + r.h - p.y) / r.h : 0;
            break;
        case SliderDirection::TopToBottom:
            t = r.h > 0 ? (p.y - r.y) / r.h : 0;
            break;
    }
    return t;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

SceneObject* UISystem::elementAt(vec2 screen) {
    // Refreshes the hit list first, so the answer matches the current scene. This is the topmost
    // element itself, not the ancestor that would handle a press on it.
    updateLayout();
    const HitEntry* hit = topHit(screen);
    return hit ? hit->object : nullptr;
}

SceneObject* UISystem::pointerTargetAt(vec2 screen) {
    updateLayout();
    return targetAt(screen);
}

std::optional<vec2> UISystem::locateButton(std::string_view name) {
    updateLayout();
    // Goes from the last drawn to the first, so among several matching buttons the topmost
    // reachable one wins.
    for (size_t i = buttons_.size(); i-- > 0;) {
        const ButtonEntry& e = buttons_[i];
        Button& b = *e.button;
        SceneObject& obj = b.object();
        if (!b.interactable) continue;
        if (obj.name != name && !b.onClick.bindsOperation(name)) continue;
        // The centre of the visible part, so a half-clipped button still gives a point that can be
        // pressed.
        const vec2 centre = e.visible.centre();
        if (targetAt(centre) == &obj) return centre;  // not covered by another element
    }
    return std::nullopt;
}

bool UISystem::press(Engine&, vec2 screen) {
    updateLayout();
    // The return value says whether the UI takes the press. A plain panel without any receiver
    // still returns true and so blocks the scene behind it.
    if (!topHit(screen)) return false;  // nothing of the UI here: the 3D scene may take it
    // Drops any earlier press without up or click events. It has to come before pressed_ is set
    // below, since it clears that field.
    cancel();
    if (SceneObject* target = targetAt(screen)) {
        pressed_ = target;
        inside_ = true;
        fireDown();
        // Runs after the down callbacks and reads pressed_ again, because a callback may have
        // ended the press.
        dragSlider(screen, true);
    }
    return true;
}

void UISystem::drag(Engine&, vec2 screen) {
    // Also covers a pressed object that has been destroyed since the press, as the reference is
    // then empty.
    if (!pressed_) return;
    updateLayout();
    // Inside means the pressed element is still what a press here would go to, so another element
    // covering it counts as leaving.
    const bool in = targetAt(screen) == pressed_.get();
    if (in != inside_) setInside(in);
    // Called whether or not the pointer is inside, so a slider keeps following once it has been
    // grabbed.
    dragSlider(screen, false);
}

void UISystem::release(Engine&, vec2 screen) {
    if (!pressed_) return;
    updateLayout();
    const bool in = targetAt(screen) == pressed_.get();
    // Must run before pressed_ is cleared, because fireUp takes its target from there.
    fireUp(in);
    pressed_ = nullptr;
    inside_ = false;
}

void UISystem::cancel() {
    // Resets the button's pressed look but fires no callbacks.
    if (SceneObject* obj = pressed_.get())
        if (Button* b = obj->get<Button>()) b->pressed_ = false;
    pressed_ = nullptr;
    inside_ = false;
}

// ---- Internal members -----------------------------------------------------------------------

const UISystem::HitEntry* UISystem::topHit(vec2 screen) const {
    for (size_t i = hits_.size(); i-- > 0;)
        if (hits_[i].rect.contains(screen)) return &hits_[i];
    return nullptr;
}

SceneObject* UISystem::targetAt(vec2 screen) const {
    const HitEntry* hit = topHit(screen);
    // An entry that keeps the pointer has no target, yet topHit still finds it, so press()
    // consumes the press without sending events.
    return hit && !hit->keeps ? handlerFor(hit->object) : nullptr;
}

SceneObject* UISystem::handlerFor(SceneObject* hit) const {
    // Climbs from the hit element to the nearest object with a receiver: a press on a label inside
    // a button goes to the button.
    for (SceneObject* o = hit; o; o = o->parent()) {
        for (const auto& c : o->components())
            if (receives(c.get())) return o;
        // Checked after the components, so a receiver on the canvas object itself can still take
        // the press.
        if (o->get<Canvas>()) break;  // the pointer does not leave its canvas
    }
    return nullptr;
}

void UISystem::collectReceivers(SceneObject& obj) {
    // The callers loop over this copy rather than obj.components(), which a callback may change
    // while the loop runs.
    receivers_.clear();
    for (const auto& c : obj.components())
        if (receives(c.get())) receivers_.push_back(c.get());
}

void UISystem::fireDown() {
    SceneObject& obj = *pressed_;
    collectReceivers(obj);
    for (Component* c : receivers_) {
        if (auto* b = asKind<Button>(c, UIComponent::Kind::Button)) {
            b->pressed_ = b->interactable;
        } else if (auto* ev = asKind<UIEvents>(c, UIComponent::Kind::Events)) {
            ev->onDown.fire(obj);
        }
        // A separate test rather than another else: one component can be a Button or UIEvents and
        // a UIPointerReceiver too, and then gets both.
        if (auto* r = dynamic_cast<UIPointerReceiver*>(c))
            engine_.guarded(&obj, "pointerDown", [r] { r->pointerDown(); });
    }
}

void UISystem::setInside(bool in) {
    // Set before the callbacks run, so the same crossing is not reported again on the next drag. A
    // press starts with inside_ true, so the first crossing event is an exit.
    inside_ = in;
    SceneObject& obj = *pressed_;
    collectReceivers(obj);
    for (Component* c : receivers_) {
        if (auto* b = asKind<Button>(c, UIComponent::Kind::Button)) {
            b->pressed_ = in && b->interactable;
        } else if (auto* ev = asKind<UIEvents>(c, UIComponent::Kind::Events)) {
            (in ? ev->onEnter : ev->onExit).fire(obj);
        }
        if (auto* r = dynamic_cast<UIPointerReceiver*>(c)) {
            if (in)
                engine_.guarded(&obj, "pointerEnter", [r] { r->pointerEnter(); });
            else
                engine_.guarded(&obj, "pointerExit", [r] { r->pointerExit(); });
        }
    }
}

void UISystem::fireUp(bool in) {
    // A reference of its own, because a callback may clear pressed_ through cancel() or destroy
    // the object.
    Ref<SceneObject> target = pressed_;
    collectReceivers(*target);
    for (Component* c : receivers_) {
        if (auto* b = asKind<Button>(c, UIComponent::Kind::Button)) {
            b->pressed_ = false;
        } else if (auto* ev = asKind<UIEvents>(c, UIComponent::Kind::Events)) {
            ev->onUp.fire(*target);
        }
        if (auto* r = dynamic_cast<UIPointerReceiver*>(c))
            engine_.guarded(target.get(), "pointerUp", [r] { r->pointerUp(); });
    }
    // Releasing outside the element gives an up event but no click; an empty target means the up
    // callbacks destroyed it.
    if (!in || !target) return;
    // The click: the up callbacks may have changed the object; collect again.
    collectReceivers(*target);
    bool button = false;
    for (Component* c : receivers_) {
        if (auto* b = asKind<Button>(c, UIComponent::Kind::Button)) {
            // Checked again at click time, since an earlier callback may have turned the button
            // off or deactivated its object.
            const bool live = b->interactable && b->isActiveAndEnabled();
            if (live) b->onClick.fire(*target);
            button = button || live;
        } else if (auto* ev = asKind<UIEvents>(c, UIComponent::Kind::Events)) {
            ev->onClick.fire(*target);
        }
        if (auto* r = dynamic_cast<UIPointerReceiver*>(c)) {
            engine_.guarded(target.get(), "pointerClick", [r] { r->pointerClick(); });
            button = true;
        }
    }
    // Fires at most once per click, and only if a live button or a pointer receiver took it;
    // UIEvents alone does not count.
    if (button && buttonClicked && target)
        engine_.guarded(target.get(), "buttonClicked", [&] { buttonClicked(*target); });
}

void UISystem::dragSlider(vec2 screen, bool atPress) {
    SceneObject* obj = pressed_.get();
    if (!obj) return;
    Slider* s = obj->get<Slider>();
    UIRect* r = obj->get<UIRect>();
    // The slider and its rect must sit on the pressed object itself. A press on a child handle
    // gets here because handlerFor climbs to the slider.
    if (!s || !r || !s->enabled || !s->interactable) return;
    const float t = sliderFraction(*s, r->screenRect(), screen);
    if (atPress) {
        const UIRect* handle = s->handleRect.get();
        const bool onHandle = handle && handle->screenRect().contains(screen);
        // Keeps the handle from jumping when it is grabbed off centre: with value 0.5 and a press
        // at 0.53 the offset is 0.03, so the value stays 0.5 and a drag to 0.63 gives 0.6.
        // Pressing elsewhere on the track leaves offset 0, and the value jumps to the pointer.
        s->grabOffset_ = onHandle ? t - s->normalizedValue() : 0.f;
    }
    s->setNormalizedValue(std::clamp(t - s->grabOffset_, 0.f, 1.f));
}

}  // namespace sk
