// Building UIs in code: rect definitions and the canvas, group, panel, image, label, button and
// slider helpers that content uses to make its screens.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/ui.h"

namespace sk::ui {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The shared first step of the helpers that make a child object: the new object has its UIRect,
// filled from def, before the caller adds an Image, Label, Button or Slider to it.
SceneObject& child(SceneObject& parent, std::string name, const RectDef& def) {
    SceneObject& obj = parent.addChild(std::move(name));
    rect(obj, def);
    return obj;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

RectDef fill(float inset) {
    // With the anchors on opposite corners, size is the difference from the parent's size, so it
    // is negative to shrink. fill(8) gives {-16, -16}: centred by the pivot, that leaves 8 free on
    // each side.
    return {.anchorMin = {0, 0},
            .anchorMax = {1, 1},
            .pivot = {0.5f, 0.5f},
            .position = {0, 0},
            .size = {-2 * inset, -2 * inset}};
}

RectDef centred(vec2 position, vec2 size) {
    return {.anchorMin = {0.5f, 0.5f},
            .anchorMax = {0.5f, 0.5f},
            .pivot = {0.5f, 0.5f},
            .position = position,
            .size = size};
}

RectDef anchored(vec2 anchor, vec2 position, vec2 size) {
    // The pivot equals the anchor, so position moves the matching point of the element itself.
    // With anchor {1, 0.5} and position {-10, 0}, the right edge sits 10 inside the parent's right
    // edge.
    return {.anchorMin = anchor,
            .anchorMax = anchor,
            .pivot = anchor,
            .position = position,
            .size = size};
}

RectDef rows(float yMin, float yMax, float inset) {
    // The inset narrows the width only; the height is exactly the share between yMin and yMax.
    // rows(0.5, 0.75, 10) takes a quarter of the parent's height and is 20 narrower than the
    // parent.
    return {.anchorMin = {0, yMin},
            .anchorMax = {1, yMax},
            .pivot = {0.5f, 0.5f},
            .position = {0, 0},
            .size = {-2 * inset, 0}};
}

Canvas& canvas(Engine& engine, std::string name, ScaleMode mode, int sortOrder) {
    SceneObject& obj = engine.createObject(std::move(name));
    Canvas& c = obj.add<Canvas>();
    // Set after add, so code that runs while the component is being added still sees the default
    // mode and order.
    c.scaleMode = mode;
    c.sortOrder = sortOrder;
    return c;
}

UIRect& rect(SceneObject& obj, const RectDef& def) {
    UIRect* r = obj.get<UIRect>();
    // An existing UIRect is reused, so calling this again on an object replaces its layout. All
    // five values are overwritten, including those the caller left at their defaults in def.
    if (!r) r = &obj.add<UIRect>();
    r->anchorMin = def.anchorMin;
    r->anchorMax = def.anchorMax;
    r->pivot = def.pivot;
    r->position = def.position;
    r->size = def.size;
    return *r;
}

SceneObject& group(SceneObject& parent, std::string name, const RectDef& def) {
    return child(parent, std::move(name), def);
}

SceneObject& panel(SceneObject& parent, std::string name, const RectDef& def, vec4 color,
                   Sprite sprite) {
    // Returns the object, not its Image, so that callers can pass it on as the parent of further
    // elements.
    SceneObject& obj = child(parent, std::move(name), def);
    Image& im = obj.add<Image>();
    im.color = color;
    im.sprite = sprite;
    return obj;
}

Image& image(SceneObject& parent, std::string name, const RectDef& def, Sprite sprite, vec4 color) {
    Image& im = child(parent, std::move(name), def).add<Image>();
    im.sprite = sprite;
    im.color = color;
    return im;
}

Label& label(SceneObject& parent, std::string name, std::string text, const RectDef& def,
             const TextStyle& style) {
    // The style's values are copied into the label, so one TextStyle can serve many labels and
    // later changes to it do not reach them.
    Label& l = child(parent, std::move(name), def).add<Label>();
    l.text = std::move(text);
    l.fontSize = style.fontSize;
    l.color = style.color;
    l.align = style.align;
    l.valign = style.valign;
    l.bold = style.bold;
    l.outlineColor = style.outlineColor;
    l.outlineWidth = style.outlineWidth;
    return l;
}

Button& button(SceneObject& parent, std::string name, std::string text, Ref<Component> target,
               std::string operation, const RectDef& def, const ButtonStyle& style) {
    SceneObject& obj = child(parent, std::move(name), def);
    Image& im = obj.add<Image>();
    im.sprite = style.sprite;
    im.color = style.color;
    Button& b = obj.add<Button>();
    // With no target or no operation nothing is bound, which avoids the error fire() logs for an
    // unset target. The caller can still add to onClick on the returned button.
    if (target && !operation.empty()) b.onClick.bind(std::move(target), std::move(operation));
    // The text is a child object inset by 8, so a 100 by 40 button leaves it 84 by 24.
    label(obj, "Text", std::move(text), fill(8), style.text);
    return b;
}

Button& iconButton(SceneObject& parent, std::string name, Sprite icon, Ref<Component> target,
                   std::string operation, const RectDef& def, const ButtonStyle& style) {
    SceneObject& obj = child(parent, std::move(name), def);
    Image& im = obj.add<Image>();
    im.sprite = style.sprite;
    im.color = style.color;
    Button& b = obj.add<Button>();
    if (target && !operation.empty()) b.onClick.bind(std::move(target), std::move(operation));
    // The icon takes the style's text colour, so icon and text buttons of one style match.
    Image& ic = image(obj, "Icon", fill(12), icon, style.text.color);
    ic.preserveAspect = true;
    // The icon lies over the button's own Image, which is left to receive the pointer.
    ic.raycastTarget = false;
    return b;
}

Slider& slider(SceneObject& parent, std::string name, const RectDef& def, SliderDirection direction,
               float minValue, float maxValue) {
    SceneObject& obj = child(parent, std::move(name), def);
    Image& track = obj.add<Image>();
    track.sprite = Sprite::Rounded;
    track.color = {0.f, 0.f, 0.f, 0.35f};
    Slider& s = obj.add<Slider>();
    s.direction = direction;
    s.minValue = minValue;
    s.maxValue = maxValue;
    // Must follow the two limits, because the value is clamped against them. The variant without
    // notification is used since this is setup, not a change of value.
    s.setValueWithoutNotify(minValue);
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    Image& fillImage = image(obj, "Fill", {.size = {0, 0}}, Sprite::Rounded, {1.f, 1.f, 1.f, 0.6f});
    fillImage.raycastTarget = false;
    // child() has already put a UIRect on the new object, so this lookup finds one; the same holds
    // for the handle.
    s.fillRect = fillImage.object().get<UIRect>();
    // The handle spans the track across the direction (plus 20) and is 60 long along it.
    Image& handle = image(obj, "Handle", {.size = vertical ? vec2{20, 60} : vec2{60, 20}},
                          Sprite::Circle, {1.f, 1.f, 1.f, 1.f});
    s.handleRect = handle.object().get<UIRect>();
    return s;
}

}  // namespace sk::ui
