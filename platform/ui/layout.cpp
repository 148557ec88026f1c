// Layout: the walk over every canvas tree that places rects (recomputing only those whose
// inputs changed), drives sliders' and grids' child rects, lays labels out when they changed,
// and records the draw list, the pointer targets and the buttons in draw order.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cmath>

#include "platform/ui.h"
#include "platform/ui/text_layout.h"

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

namespace {

// The UI components of one object (the first of each kind).
struct Parts {
    // These pointers borrow from the object's component list and own nothing, so they are meant
    // for one visit in the walk; null means the object has no such component.
    UIRect* rect = nullptr;
    Image* image = nullptr;
    Label* label = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    GridLayout* grid = nullptr;
    bool canvas = false;
};

// ---- Internal helpers -----------------------------------------------------------------------

Parts partsOf(const SceneObject& obj) {
    Parts p;
    for (const auto& owned : obj.components()) {
        Component* c = owned.get();
        // A component on its way out is passed over, so a replacement on the same object is picked
        // up instead of the dying one.
        if (c->state.destroyPending) continue;
        auto* u = dynamic_cast<UIComponent*>(c);
        if (!u) continue;
        switch (u->uiKind()) {
            case UIComponent::Kind::Canvas:
                p.canvas = true;
                break;
            case UIComponent::Kind::Rect:
                // The first rect wins and later ones are ignored. The enabled flag is not looked
                // at here; layoutTree tests it for images, labels, buttons and grids.
                if (!p.rect) p.rect = static_cast<UIRect*>(u);
                break;
            case UIComponent::Kind::Image:
                if (!p.image) p.image = static_cast<Image*>(u);
                break;
            case UIComponent::Kind::Label:
                if (!p.label) p.label = static_cast<Label*>(u);
                break;
            case UIComponent::Kind::Button:
                if (!p.button) p.button = static_cast<Button*>(u);
                break;
            case UIComponent::Kind::Slider:
                if (!p.slider) p.slider = static_cast<Slider*>(u);
                break;
            case UIComponent::Kind::Grid:
                if (!p.grid) p.grid = static_cast<GridLayout*>(u);
                break;
            case UIComponent::Kind::Events:
                break;
        }
    }
    return p;
}

bool hasCanvasAncestor(const SceneObject& obj) {
    // Starts at the parent, so an object's own canvas does not count as its ancestor.
    for (const SceneObject* p = obj.parent(); p; p = p->parent())
        if (p->get<Canvas>()) return true;
    return false;
}

// Sets the anchors of a slider's fill and handle rects for its value and direction.
void placeSliderParts(Slider& s) {
    // With a value of 0.25, LeftToRight fills x from 0 to 0.25 and RightToLeft fills x from 0.75
    // to 1; the handle sits at 0.25 or 0.75.
    const float t = s.normalizedValue();
    vec2 fillMin{0, 0}, fillMax{1, 1}, at{0.5f, 0.5f};  // `at`: the value's point of the track
    switch (s.direction) {
        case SliderDirection::LeftToRight:
            fillMax.x = at.x = t;
            break;
        case SliderDirection::RightToLeft:
            fillMin.x = at.x = 1 - t;
            break;
        case SliderDirection::BottomToTop:
            fillMax.y = at.y = t;
            break;
        case SliderDirection::TopToBottom:
            fillMin.y = at.y = 1 - t;
            break;
    }
    if (UIRect* fill = s.fillRect.get()) {
        // Only the anchors are written; the fill's own size and position still apply on top. The
        // anchors are part of UIRect::Inputs, so a changed value makes layoutTree place the rect
        // again.
        fill->anchorMin = fillMin;
        fill->anchorMax = fillMax;
    }
    if (UIRect* handle = s.handleRect.get()) {
        // Across the direction the handle spans the track; along it, it sits at the value.
        const bool horizontal = s.direction == SliderDirection::LeftToRight ||
                                s.direction == SliderDirection::RightToLeft;
        // Both anchors meet along the slider's direction, so there the handle's extent comes from
        // its size alone.
        handle->anchorMin = horizontal ? vec2{at.x, 0} : vec2{0, at.y};
        handle->anchorMax = horizontal ? vec2{at.x, 1} : vec2{1, at.y};
    }
}

// Gives a grid's active children their cells, row by row from the top-left corner.
void placeGridChildren(const SceneObject& obj, const GridLayout& g) {
    // At least one column, since the index is divided by this below.
    const int columns = std::max(1, g.columns);
    int index = 0;
    for (size_t i = 0; i < obj.childCount(); ++i) {
        SceneObject* child = obj.child(i);
        // Skipped children take no index, so the cells after them close up and leave no gap.
        if (!child->activeSelf() || child->isDestroyPending()) continue;
        UIRect* r = child->get<UIRect>();
        if (!r) continue;
        const int row = index / columns, col = index % columns;
        ++index;
        // Anchors are y up, so (0, 1) is the grid's top-left corner. With both anchors on one
        // point, the child's size is exactly the cell size.
        r->anchorMin = r->anchorMax = {0.f, 1.f};
        r->pivot = {0.5f, 0.5f};
        r->size = g.cellSize;
        // The centre of the cell, negative in y because rows go down. With 3 columns, cells of 100
        // by 50, spacing 10 and padding 20, index 4 is row 1, column 1: x = 20 + 110 + 50 = 180, y
        // = -(20 + 60 + 25) = -105.
        r->position = {
            g.padding.x + float(col) * (g.cellSize.x + g.spacing.x) + g.cellSize.x * 0.5f,
            -(g.padding.y + float(row) * (g.cellSize.y + g.spacing.y) + g.cellSize.y * 0.5f)};
    }
}

// Places a rect in its parent's screen rect (see "Layout space" in platform/ui.h).
void place(const UIRect::Inputs& in, ScreenRect& out, vec2& childScale) {
    const ScreenRect& P = in.parent;
    const vec2 k = in.parentScale;
    // Anchor box, measured from the parent's bottom-left corner, y up.
    const float ax0 = in.anchorMin.x * P.w, ax1 = in.anchorMax.x * P.w;
    const float ay0 = in.anchorMin.y * P.h, ay1 = in.anchorMax.y * P.h;
    // The sign is dropped, so a negative scale sizes the rect like a positive one.
    const vec2 ls = glm::abs(in.localScale);
    // Size adds to the span between the anchors: in a parent 800 wide, anchors 0 and 1 with size
    // -40 at scale 2 give 800 - 80 = 720. The local scale then multiplies the whole, the stretched
    // part included.
    const float w = std::max(0.f, (ax1 - ax0) + in.size.x * k.x) * ls.x;
    const float h = std::max(0.f, (ay1 - ay0) + in.size.y * k.y) * ls.y;
    // The pivot's point in the parent. The local scale plays no part in it, so scaling a rect
    // grows or shrinks it around its pivot.
    const float px = ax0 + (ax1 - ax0) * in.pivot.x + (in.position.x + in.local.x) * k.x;
    const float py = ay0 + (ay1 - ay0) * in.pivot.y + (in.position.y + in.local.y) * k.y;
    const float x0 = px - in.pivot.x * w, y0 = py - in.pivot.y * h;
    // Turns y up into the screen's y down: in a parent 600 high, a rect with its bottom at 100 and
    // height 50 starts 600 - 150 = 450 below the parent's top.
    out = {P.x + x0, P.y + P.h - (y0 + h), w, h};
    childScale = k * ls;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void UISystem::updateLayout() {
    // Raised before the walk, so a rect stamped in it never carries the 0 that layoutTree reads as
    // "not placed yet".
    ++pass_;
    screen_ = engine_.screenSize();
    draw_.clear();
    hits_.clear();
    buttons_.clear();
    // Dead references go first, because the sort and the walk below dereference every entry.
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    // Insertion sort by sort order keeps creation order for ties and allocates nothing.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j - 1]->sortOrder > canvases_[j]->sortOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    const ScreenRect screen{0.f, 0.f, screen_.x, screen_.y};
    // The safe area, kept at least a pixel wide and high whatever the insets say.
    const Engine::Insets in = engine_.safeInsets();
    const float left = std::clamp(in.left, 0.f, screen_.x - 1),
                top = std::clamp(in.top, 0.f, screen_.y - 1);
    // On a screen 1000 wide, insets of 50 left and 30 right leave 1000 - 50 - 30 = 920. A negative
    // right or bottom inset counts as 0.
    const ScreenRect safe{left, top, std::max(1.f, screen_.x - left - std::max(0.f, in.right)),
                          std::max(1.f, screen_.y - top - std::max(0.f, in.bottom))};
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas& c = *ref;
        SceneObject& obj = c.object();
        // The whole chain of parents is asked here, because the walk starts in the middle of the
        // scene; further down, layoutTree needs only each object's own flag.
        if (!c.enabled || !obj.activeInHierarchy() || obj.isDestroyPending()) continue;
        if (hasCanvasAncestor(obj)) continue;  // laid out as a group of the outer canvas
        const ScreenRect& area = c.safeArea ? safe : screen;
        const float s = c.scaleFor({area.w, area.h});
        // The clip is the full screen even for a safe-area canvas, so its content may still reach
        // out into the margins.
        layoutTree(obj, area, {s, s}, screen, true);
    }
}

const std::vector<UIDrawItem>& UISystem::drawList() {
    // Each call runs a full pass, and the list returned is the member itself, which the next pass
    // clears and refills.
    updateLayout();
    return draw_;
}

// Visits an object before its children, so children are recorded after their parent and siblings
// in child order.
void UISystem::layoutTree(SceneObject& obj, const ScreenRect& parent, vec2 scale,
                          const ScreenRect& clip, bool canvasRoot) {
    // Leaves the whole subtree out: nothing of it is recorded, and its rects keep the stamp of the
    // last pass that reached them.
    if (!obj.activeSelf() || obj.isDestroyPending()) return;
    const Parts parts = partsOf(obj);

    // This object's rect: the whole screen for the canvas, else placed in the parent's.
    ScreenRect rect = parent;
    vec2 childScale = scale;
    if (!canvasRoot) {
        UIRect::Inputs in{};
        if (parts.rect) {
            in.anchorMin = parts.rect->anchorMin;
            in.anchorMax = parts.rect->anchorMax;
            in.pivot = parts.rect->pivot;
            in.position = parts.rect->position;
            in.size = parts.rect->size;
        } else {  // a plain group: stretched over its parent
            in.anchorMin = {0, 0};
            in.anchorMax = {1, 1};
            in.pivot = {0.5f, 0.5f};
        }
        // The object's own transform still counts: its position is added to the rect's and its
        // scale multiplies the size. A plain group is moved and scaled by it too.
        const vec3 lp = obj.localPosition(), lsc = obj.localScale();
        in.local = {lp.x, lp.y};
        in.localScale = {lsc.x, lsc.y};
        in.parentScale = scale;
        in.parent = parent;
        if (parts.rect) {
            UIRect& r = *parts.rect;
            // The parent's rect and scale are among the inputs, so a change higher up reaches
            // every rect it affects. The stamp covers a new rect whose inputs happen to equal the
            // empty cache. Whatever else place() comes to read must go into Inputs, or changes to
            // it would be missed.
            if (r.stamp_ == 0 || !(r.cached_ == in)) {
                r.cached_ = in;
                place(in, r.rect_, r.scale_);
            }
            rect = r.rect_;
            childScale = r.scale_;
        } else {
            place(in, rect, childScale);
        }
    }
    if (parts.rect) {
        // Written outside the cache test, because the clip is not one of the inputs and can change
        // while the rect stays put.
        parts.rect->clip_ = clip;
        parts.rect->stamp_ = pass_;
    }
    // An empty result stops this object's own drawing and hits but not the walk, as children may
    // lie outside their parent's rect.
    const ScreenRect visible = rect.intersect(clip);

    if (parts.image && parts.image->enabled) {
        const Image& im = *parts.image;
        vec4 color = im.color;
        if (parts.button && parts.button->enabled) color *= parts.button->tint();
        ScreenRect drawn = rect;
        if (im.preserveAspect) {
            // The largest centred square: a rect of 200 by 100 draws 100 by 100, moved 50 to the
            // right. The pointer target below still uses the full visible rect.
            const float side = std::min(rect.w, rect.h);
            drawn = {rect.x + (rect.w - side) * 0.5f, rect.y + (rect.h - side) * 0.5f, side, side};
        }
        if (!visible.empty()) {
            UIDrawItem item{};
            item.kind = UIDrawItem::Kind::Image;
            item.rect = drawn;
            item.clip = clip;
            item.color = color;
            item.sprite = im.sprite;
            item.imageType = im.type;
            item.fillMethod = im.fillMethod;
            item.fillFromEnd = im.fillFromEnd;
            item.fillClockwise = im.fillClockwise;
            item.fillAmount = im.fillAmount();
            // Canvas units become pixels, so 8 at scale 1.5 is 12; any negative radius is passed
            // on as plain -1, unscaled.
            item.cornerPx = im.cornerRadius >= 0 ? im.cornerRadius * childScale.y : -1.f;
            item.source = &im;
            draw_.push_back(item);
            if (im.raycastTarget) hits_.push_back({visible, &obj, im.keepsPointer});
        }
    }
    if (parts.label && parts.label->enabled) {
        Label& label = *parts.label;
        // Runs before the visibility test, so the text size and line count stay current for a
        // label that is clipped away.
        layoutLabel(label, rect, childScale);
        if (!visible.empty() && label.font_ && !label.glyphs_.empty()) {
            UIDrawItem item{};
            item.kind = UIDrawItem::Kind::Text;
            item.rect = rect;
            item.clip = clip;
            item.color = label.color;
            item.font = label.font_;
            item.pixelSize = label.pixelSize_;
            item.glyphs = label.glyphs_;
            item.outlineColor = label.outlineColor;
            item.outlinePx = label.outlineWidth * childScale.y;
            item.shadowColor = label.shadowColor;
            item.shadowPx = label.shadowOffset * childScale;
            item.source = &label;
            draw_.push_back(item);
        }
        // Needs no glyphs, so an empty label can still be a pointer target.
        if (!visible.empty() && label.raycastTarget) hits_.push_back({visible, &obj, false});
    }
    if (parts.button && parts.button->enabled && !visible.empty())
        buttons_.push_back({visible, parts.button});

    // Children: a slider and a grid place theirs first.
    if (parts.slider) placeSliderParts(*parts.slider);
    // The children's rects are read in the loop below, so their cells must be set by now. A
    // disabled grid leaves them as they last were.
    if (parts.grid && parts.grid->enabled) placeGridChildren(obj, *parts.grid);
    // Built from the visible part, so nested clipping rects only ever narrow the area.
    const ScreenRect childClip = parts.rect && parts.rect->clipChildren ? visible : clip;
    for (size_t i = 0; i < obj.childCount(); ++i)
        layoutTree(*obj.child(i), rect, childScale, childClip, false);
}

void UISystem::layoutLabel(Label& label, const ScreenRect& rect, vec2 scale) {
    const Font* f = font(label.bold);
    // Rounded to a whole pixel, as Font caches its glyphs by integer size: 16 at scale 1.3 is
    // 20.8, so 21.
    const int px = std::max(1, int(std::lround(label.fontSize * scale.y)));
    Label::Key& k = label.key_;
    // Everything that shapes the glyphs is compared, the rect too, since the quads are in screen
    // pixels. Colours, outline and shadow are not, so changing them costs no new layout. A new
    // field that affects layout must be both compared here and stored below.
    if (label.keyValid_ && k.text == label.text && k.pixelSize == px && k.bold == label.bold &&
        k.wrap == label.wrap && k.align == label.align && k.valign == label.valign &&
        k.lineSpacing == label.lineSpacing && k.rect == rect && k.font == f)
        return;  // unchanged: keep the glyphs
    label.keyValid_ = true;
    k.text = label.text;
    k.pixelSize = px;
    k.bold = label.bold;
    k.wrap = label.wrap;
    k.align = label.align;
    k.valign = label.valign;
    k.lineSpacing = label.lineSpacing;
    k.rect = rect;
    k.font = f;
    ++textLayouts_;
    label.font_ = f;
    label.pixelSize_ = px;
    // Clears the old text so that nothing stale is drawn. The key is already stored, so this is
    // not repeated until an input or the font changes.
    if (!f) {
        label.glyphs_.clear();
        label.textSize_ = {0.f, 0.f};
        label.lines_ = 0;
        return;
    }
    uitext::TextParams p;
    p.pixelSize = px;
    p.align = label.align;
    p.valign = label.valign;
    p.wrap = label.wrap;
    p.lineSpacing = label.lineSpacing;
    // Refills the label's own glyph list, which lets its memory be reused from one layout to the
    // next.
    const uitext::TextBlock block = uitext::layoutText(*f, label.text, rect, p, label.glyphs_);
    label.textSize_ = block.size;
    label.lines_ = block.lines;
}

}  // namespace sk
