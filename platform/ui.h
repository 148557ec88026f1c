// The screen-space user interface: canvases, rectangles, labels, images, buttons, sliders, and
// the pointer events that reach them. Everything here runs headless; a renderer only draws the
// draw list that UISystem::drawList() hands it.
//
// Scene model. UI elements are components on scene objects. A `Canvas` on an object makes its
// subtree a screen-space UI: it covers the whole screen and scales a layout made for a reference
// resolution (1080×1920 by default) to `Engine::screenSize()`. Below it every object with a
// `UIRect` is a rectangle placed inside its parent's rectangle; an object without one takes its
// parent's rectangle (a plain group). An inactive object hides its whole subtree, and a disabled
// Label, Image or Canvas component is not drawn and takes no pointer.
//
// Layout space. Reference pixels, x to the right, y UP, anchors (0, 0) at the parent's
// bottom-left corner and (1, 1) at its top-right. A rect's corners are its anchor box (anchorMin
// to anchorMax of the parent) grown by `size`; `position` moves its pivot from the pivot's point
// in the anchor box. The object's own placement counts as well: its local position (x, y) adds to
// `position` and its local scale (x, y) scales the rect and its children about the pivot, so
// tweens and SceneObject::setLocalPosition move UI elements; rotation is ignored. The results
// (`UIRect::screenRect()`, the draw list) are in SCREEN pixels, origin top-left, y down, as Input
// reports the pointer.
//
// Draw order: canvases by `Canvas::sortOrder` (then in the order they were created); within a
// canvas depth first, a parent before its children, later siblings on top. On one object the
// Image is drawn before the Label. A `UIRect::clipChildren` rect clips the drawing and the
// pointer of everything below it (scrolling lists).
//
// Pointer. UISystem is an engine pointer layer of priority 100 (above the colliders' 0). A press
// that lands on a visible element that takes the pointer (an Image with raycastTarget, which is
// on by default, or a Label with it) is taken by the UI, and the 3D scene does not see it; a
// press elsewhere goes on to the lower layers. The element that receives the press is the nearest
// object, from the topmost hit element up through its parents, that carries a Button, a Slider,
// a UIEvents or a component implementing UIPointerReceiver; a hit without one (a panel) or on an
// image with keepsPointer (a lock mark over a button) is taken and goes nowhere. Events, all on the
// main thread at step 3 of the frame (pointer events), in this order:
//   down    the press lands on the element.
//   exit    the held pointer leaves the element (the topmost element under it is another one);
//   enter   it comes back.
//   up      the press that began on the element ends, wherever the pointer is.
//   click   after up, when the release is over the element. Button::onClick fires then, if the
//           button is interactable and enabled; a press dragged off and released elsewhere does
//           not click.
// A Slider follows the held pointer from the press to the release. Callbacks may show, hide,
// spawn and destroy objects and load scenes; an exception in one is logged with the object's
// name and the others still run.
//
// Caching. Layout is brought up to date on demand (drawList, hit tests, the press, the locator):
// each rect is recomputed only when its inputs or its parent's rect changed (a new screen size,
// a field set by code), and a label lays its text out again only when its text, font size, style
// or rect changed. Setting `Label::text` to the text it already has costs a string compare. A
// frame with no change allocates nothing.
//
// Script taps. The first Canvas to be created adds the UISystem to its engine (with the pointer
// layer), and sets `Engine::buttonLocator` unless one is set: `tap NAME` presses the centre of
// the topmost visible, interactable button whose object is named NAME or whose onClick binds the
// operation NAME, when that centre actually reaches the button (not covered by another element).
//
// Fonts and the renderer. Text is laid out here with stb_truetype (its implementation is compiled
// in platform/ui/font.cpp; do NOT define STB_TRUETYPE_IMPLEMENTATION elsewhere). A label's
// glyphs come laid out as screen-pixel quads (UIGlyph); the renderer rasterises each one with
// `Font::rasterize(codepoint, pixelSize, ...)`, whose bitmap has exactly the quad's size. Fonts
// are DejaVu Sans regular and bold (UISystem::regularFontFile / boldFontFile); a missing file
// gives one error line and the text is neither drawn nor measured (size zero).
//
// Ownership: components belong to their objects; the UISystem belongs to the engine. Draw items
// and glyph spans point into components and stay valid until the next layout update.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/object.h"

namespace sk {

class UISystem;
class Font;

// ---- Plain types ----------------------------------------------------------------------------

// A rectangle in screen pixels: top-left corner (x, y), y downwards, and its size.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool empty() const { return w <= 0 || h <= 0; }
    // The overlap of two rects (empty when they do not meet).
    ScreenRect intersect(const ScreenRect& o) const;
    bool operator==(const ScreenRect&) const = default;
};

// Shapes the renderer draws procedurally into an image's rect. None is a plain rectangle; any
// sprite a renderer does not know it may draw as Rounded.
// clang-format off
enum class Sprite : uint8_t {
    None, Rounded, Circle, Ring, Heart, Star, Coin, Lock, Check, Cross,
    ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Play, Pause, Restart, Home, Gear,
    Music, MusicOff, Speaker, SpeakerOff, Trophy, Gift, Video, Cart, Share, Finger, Target,
    Hat, Glasses, Moustache, Gun, Sword, Hammer, Guitar, Person, Moon, Podium,
    Count
};
// clang-format on
// The sprite's name in lower camel case ("heart", "musicOff"), and the sprite of a name.
const char* spriteName(Sprite s);
std::optional<Sprite> spriteByName(std::string_view name);

enum class ImageType : uint8_t { Simple, Filled };
// Filled images: Horizontal grows from the left (or the right with fillFromEnd), Vertical from
// the bottom (or the top), Radial sweeps from 12 o'clock, clockwise unless fillClockwise is off.
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial };
enum class HAlign : uint8_t { Left, Centre, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };
// Canvas scale: by the width ratio, the height ratio, or the smaller of the two (Fit: the whole
// reference layout stays on screen in any window shape). ShortSide fits the reference turned to
// the screen's orientation: the screen's short side against the reference's short side (and
// the long against the long where that is tighter), so a 1080×1920 layout on a 1280×720
// landscape screen scales by 720/1080 and gets a 1920×1080 area, not 0.375 of a tall one; on
// an upright screen it is the same as Fit.
enum class ScaleMode : uint8_t { MatchWidth, MatchHeight, Fit, ShortSide };
enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// ---- Actions: what a button press or a slider change calls ----------------------------------

// An operation of a component called by name (Component::invoke). Bindings inside a template
// point at the copy's own components when the template is spawned.
struct UIBinding {
    Ref<Component> target;
    std::string operation;
};

// A list of bindings and plain callbacks, fired in that order (bindings first).
class UIAction {
  public:
    std::vector<UIBinding> bindings;
    // Plain callbacks. A template copy keeps calling what the original's callbacks captured, so
    // prefer bindings in templates.
    std::vector<std::function<void()>> calls;

    // Adds a binding to operation `operation` of `target`.
    void bind(Ref<Component> target, std::string operation);
    // Adds a plain callback.
    void call(std::function<void()> fn);
    // True when some binding names this operation.
    bool bindsOperation(std::string_view operation) const;
    bool empty() const { return bindings.empty() && calls.empty(); }
    // Fires every binding and callback; a dead target or a throwing callback is logged (naming
    // `source`) and the rest still run.
    void fire(SceneObject& source) const;
};

// Implemented by a component (besides ComponentOf<Self>) to receive its object's UI pointer
// events (see the top of this file for when each fires).
class UIPointerReceiver {
  public:
    virtual ~UIPointerReceiver() = default;
    virtual void pointerDown() {}
    virtual void pointerUp() {}
    virtual void pointerEnter() {}
    virtual void pointerExit() {}
    virtual void pointerClick() {}
};

// ---- Components -----------------------------------------------------------------------------

// The common base of the UI components (lets the layout walk find them with one cast).
class UIComponent : public Component {
  public:
    enum class Kind : uint8_t { Canvas, Rect, Image, Label, Button, Slider, Events, Grid };
    virtual Kind uiKind() const = 0;
};

// The root of a screen-space UI (see the top of this file). A Canvas below another canvas is
// treated as a plain group.
class Canvas : public ComponentOf<Canvas, UIComponent> {
  public:
    SK_COMPONENT(Canvas)
    vec2 referenceSize{1080.f, 1920.f};  // reference pixels the layout is made for
    ScaleMode scaleMode = ScaleMode::Fit;
    int sortOrder = 0;  // higher draws on top and takes the pointer first
    // True: the layout fills the screen's safe area (Engine::safeInsets: clear of a notch,
    // rounded corners and a home bar), scaled to it; false: the whole screen.
    bool safeArea = true;

    // Screen pixels per reference pixel for a screen of `screen` pixels.
    float scaleFor(vec2 screen) const;

    Kind uiKind() const override { return Kind::Canvas; }
    void created() override;    // registers with the engine's UISystem (creating it)
    void destroyed() override;  // unregisters
};

// A rectangle placed in its parent's rectangle (see "Layout space" above).
class UIRect : public ComponentOf<UIRect, UIComponent> {
  public:
    SK_COMPONENT(UIRect)
    vec2 anchorMin{0.5f, 0.5f};  // 0..1 of the parent rect, (0, 0) bottom-left
    vec2 anchorMax{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};     // 0..1 of this rect, the point that `position` places
    vec2 position{0.f, 0.f};    // reference pixels from the pivot's point in the anchor box
    vec2 size{100.f, 100.f};    // reference pixels added to the anchor box's size
    bool clipChildren = false;  // children are drawn and hit only inside this rect

    // Sets both anchors to one point of the parent (a fixed-size rect).
    void setAnchor(vec2 a) { anchorMin = anchorMax = a; }

    // ---- Results of the last layout update ----
    // The rect in screen pixels.
    const ScreenRect& screenRect() const { return rect_; }
    // The part of the screen its drawing and pointer are clipped to (its ancestors' clips).
    const ScreenRect& clipRect() const { return clip_; }
    // True when the last layout update placed it: under an enabled canvas, active.
    bool laidOut() const;
    // Screen pixels per reference pixel at this rect (canvas scale × local scales).
    vec2 pixelScale() const { return scale_; }

    Kind uiKind() const override { return Kind::Rect; }

    // For the layout: what the rect was last placed from (it is placed again when they change).
    struct Inputs {
        vec2 anchorMin, anchorMax, pivot, position, size, local, localScale, parentScale;
        ScreenRect parent;
        bool operator==(const Inputs&) const = default;
    };

  private:
    friend class UISystem;
    ScreenRect rect_, clip_;
    vec2 scale_{1.f};
    uint64_t stamp_ = 0;  // layout pass that placed it
    Inputs cached_{};
};

// A coloured rectangle or sprite, optionally filled to a fraction.
class Image : public ComponentOf<Image, UIComponent> {
  public:
    SK_COMPONENT(Image)
    vec4 color{1.f, 1.f, 1.f, 1.f};  // RGBA 0..1 (multiplied by a button's tint)
    Sprite sprite = Sprite::None;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial;
    bool fillFromEnd = false;     // Horizontal: from the right; Vertical: from the top
    bool fillClockwise = true;    // Radial
    bool preserveAspect = false;  // draw the sprite square, centred in the rect
    // Sprite::Rounded: the corners' radius in reference pixels (at most half the shorter side);
    // below 0, a quarter of the shorter side.
    float cornerRadius = -1.f;
    bool raycastTarget = true;  // takes the pointer (and so blocks what lies beneath)
    // A press on it goes to no element, not even a button it is a child of (a lock mark drawn
    // over its button); otherwise a press on it goes to the nearest handler among its parents.
    bool keepsPointer = false;

    // The filled fraction, 0..1 (Filled images).
    float fillAmount() const { return fill_; }
    // Sets the fraction, clamped to 0..1.
    void setFillAmount(float f);

    Kind uiKind() const override { return Kind::Image; }

  private:
    float fill_ = 1.f;
};

// One laid-out glyph: a code point and its quad in screen pixels (whole pixels); the quad has
// the size of Font::rasterize's bitmap for the label's pixel size.
struct UIGlyph {
    uint32_t codepoint;
    ScreenRect quad;
};

// A text label: UTF-8 text, "\n" starts a new line.
class Label : public ComponentOf<Label, UIComponent> {
  public:
    SK_COMPONENT(Label)
    std::string text;
    float fontSize = 48.f;  // reference pixels (the em size)
    vec4 color{0.1f, 0.1f, 0.1f, 1.f};
    HAlign align = HAlign::Centre;
    VAlign valign = VAlign::Middle;
    bool bold = false;
    bool wrap = false;           // also break lines at spaces to fit the rect's width
    float lineSpacing = 1.f;     // multiple of the font's line height
    bool raycastTarget = false;  // a label normally lets the pointer through to what is below
    // Keeps text readable over a busy or pale background (the 3D scene): an outline of
    // `outlineWidth` reference pixels around every glyph, and a copy of the text moved by
    // `shadowOffset` reference pixels (x right, y down), both drawn under the text. Either is
    // off while its colour's alpha or its size is 0.
    vec4 outlineColor{0.f, 0.f, 0.f, 0.f};
    float outlineWidth = 0.f;
    vec4 shadowColor{0.f, 0.f, 0.f, 0.f};
    vec2 shadowOffset{0.f, 0.f};

    // ---- Results of the last layout update ----
    std::span<const UIGlyph> glyphs() const { return glyphs_; }
    // Size of the laid-out text block in screen pixels (0, 0 without a font).
    vec2 textSize() const { return textSize_; }
    int lineCount() const { return lines_; }
    // The font pixel size the glyphs were laid out at (fontSize × scale, rounded; at least 1).
    int pixelSize() const { return pixelSize_; }

    Kind uiKind() const override { return Kind::Label; }

  private:
    friend class UISystem;
    std::vector<UIGlyph> glyphs_;
    vec2 textSize_{0.f};
    int lines_ = 0;
    int pixelSize_ = 0;
    const Font* font_ = nullptr;
    struct Key {
        std::string text;
        int pixelSize = 0;
        bool bold = false, wrap = false;
        HAlign align = HAlign::Centre;
        VAlign valign = VAlign::Middle;
        float lineSpacing = 1.f;
        ScreenRect rect;
        const Font* font = nullptr;
    } key_;
    bool keyValid_ = false;
};

// A pressable button; tints the Image on its own object by its state.
class Button : public ComponentOf<Button, UIComponent> {
  public:
    SK_COMPONENT(Button)
    bool interactable = true;
    vec4 normalColor{1.f, 1.f, 1.f, 1.f};
    vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    UIAction onClick;

    // Fires onClick now, as a click does (interactable or not; for code and tests).
    void click();
    // True while a press that began on it is held over it.
    bool isPressed() const { return pressed_; }
    // The colour its image is multiplied by now.
    vec4 tint() const;

    Kind uiKind() const override { return Kind::Button; }

  private:
    friend class UISystem;
    bool pressed_ = false;
};

// A value dragged by the pointer along the slider's rect, between minValue and maxValue.
// Its optional fill rect is stretched to the value and its handle rect placed at it (both
// should be its children; their anchors are set by the layout along the direction).
class Slider : public ComponentOf<Slider, UIComponent> {
  public:
    SK_COMPONENT(Slider)
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;  // the value snaps to whole numbers
    SliderDirection direction = SliderDirection::LeftToRight;
    bool interactable = true;
    Ref<UIRect> fillRect;
    Ref<UIRect> handleRect;
    // Fired after the value changed (by the pointer or setValue); read value() in it.
    UIAction onValueChanged;

    // The value, within the range (0 until set, or the minimum when that is above 0).
    float value() const { return clampValue(value_); }
    // Sets the value (clamped, snapped); fires onValueChanged when it changed.
    void setValue(float v);
    // Sets the value without firing onValueChanged.
    void setValueWithoutNotify(float v);
    // The value as a fraction 0..1 of the range, and setting it that way (fires like setValue).
    float normalizedValue() const;
    void setNormalizedValue(float t);

    Kind uiKind() const override { return Kind::Slider; }

  private:
    friend class UISystem;
    float clampValue(float v) const;
    float value_ = 0.f;
    float grabOffset_ = 0.f;  // fraction between the press point and the handle's centre
};

// Pointer events of its object as bindable actions (see the top of this file for when each
// fires), for elements that react to down, up or exit themselves.
class UIEvents : public ComponentOf<UIEvents, UIComponent> {
  public:
    SK_COMPONENT(UIEvents)
    UIAction onDown, onUp, onEnter, onExit, onClick;

    Kind uiKind() const override { return Kind::Events; }
};

// Lines its active children up in a grid from its top-left corner, row by row: each child's
// UIRect gets a top-left anchor, the cell size and its cell's position. Inactive children (a
// template kept hidden beside its copies) take no cell.
class GridLayout : public ComponentOf<GridLayout, UIComponent> {
  public:
    SK_COMPONENT(GridLayout)
    vec2 cellSize{100.f, 100.f};  // reference pixels
    vec2 spacing{0.f, 0.f};       // reference pixels between cells
    vec2 padding{0.f, 0.f};       // reference pixels from the left and the top edge
    int columns = 1;              // cells per row (at least 1)

    Kind uiKind() const override { return Kind::Grid; }
};

// ---- Fonts ----------------------------------------------------------------------------------

// A TrueType face, loaded once per process and kept. Pixel sizes are em sizes in pixels.
// Main thread only (it caches glyph metrics).
class Font {
  public:
    struct Metrics {
        float ascent;   // pixels above the baseline
        float descent;  // pixels below the baseline (positive)
        float lineGap;  // extra pixels between lines
    };
    struct Glyph {
        float advance;       // pixels the pen moves
        int x0, y0, x1, y1;  // bitmap box relative to the pen on the baseline, y down
    };

    // The face in a TrueType file, loaded on first use; nullptr when it cannot be read or parsed.
    static const Font* load(const std::string& path);

    Metrics metrics(int pixelSize) const;
    Glyph glyph(uint32_t codepoint, int pixelSize) const;
    // Kerning adjustment in pixels between two code points.
    float kerning(uint32_t a, uint32_t b, int pixelSize) const;
    // Rasterises a glyph: `out` gets w × h coverage bytes (0..255, rows top to bottom), w and
    // h the glyph box's size (0 for blanks such as a space).
    void rasterize(uint32_t codepoint, int pixelSize, std::vector<uint8_t>& out, int& w,
                   int& h) const;
    const std::string& path() const { return path_; }

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

  private:
    struct Impl;
    explicit Font(std::string path);
    std::string path_;
    Impl* impl_;
};

// ---- Draw list (what the renderer draws) ----------------------------------------------------

struct UIDrawItem {
    enum class Kind : uint8_t { Image, Text } kind;
    ScreenRect rect;  // screen pixels (Image: after preserveAspect; Text: the label's rect)
    ScreenRect clip;  // draw only inside this (the whole screen when nothing clips)
    vec4 color;       // final RGBA 0..1 (a button's tint applied)
    // Image
    Sprite sprite = Sprite::None;
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial;
    bool fillFromEnd = false;
    bool fillClockwise = true;
    float fillAmount = 1.f;
    float cornerPx = -1.f;  // Rounded: corner radius in screen pixels (below 0: the default)
    // Text
    const Font* font = nullptr;
    int pixelSize = 0;
    std::span<const UIGlyph> glyphs;
    vec4 outlineColor{0.f};  // drawn under the glyphs, `outlinePx` screen pixels around them
    float outlinePx = 0.f;
    vec4 shadowColor{0.f};  // a copy of the glyphs moved by `shadowPx` screen pixels
    vec2 shadowPx{0.f};
    // The component drawn.
    const Component* source = nullptr;
};

// ---- The system -----------------------------------------------------------------------------

class UISystem final : public System, public PointerLayer {
  public:
    static constexpr int kPointerPriority = 100;

    explicit UISystem(Engine& engine);
    ~UISystem() override;
    // The engine's UI system, added (with its pointer layer and the button locator) on first use.
    static UISystem& of(Engine& engine);

    // Font files (set before the first label is laid out).
    std::string regularFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // The regular or bold face; nullptr (and one error line per file) when missing.
    const Font* font(bool bold);

    // Brings the layout up to date with the screen size and every rect's fields.
    void updateLayout();
    // Updates the layout and returns every visible image and label, in draw order.
    const std::vector<UIDrawItem>& drawList();
    // The topmost visible element taking the pointer at a screen point, or nullptr.
    SceneObject* elementAt(vec2 screen);
    // The object a press at a screen point goes to (see the top of this file), or nullptr.
    SceneObject* pointerTargetAt(vec2 screen);
    // The script locator: the screen centre of a visible, interactable, reachable button
    // named `name` or bound to the operation `name`.
    std::optional<vec2> locateButton(std::string_view name);
    // Size of a text at `fontSize` reference pixels in reference pixels (0, 0 without a font).
    vec2 measureText(std::string_view text, float fontSize, bool bold = false);
    // Called after every click on a button (an interactable Button, or an element whose own
    // component takes the pointer, like a level button), after the button's own callbacks:
    // the hook for a click sound. Kept across scene loads; empty by default.
    std::function<void(SceneObject& button)> buttonClicked;
    // Labels laid out again since the system was made (a label whose inputs did not change is
    // not laid out again).
    uint64_t textLayouts() const { return textLayouts_; }
    // Layout updates run so far (a rect placed by the latest one has this stamp).
    uint64_t layoutPass() const { return pass_; }

    // ---- For the Canvas component ----
    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);

    // ---- Engine interfaces ----
    const char* systemName() const override { return "ui"; }
    void sceneUnloading(Engine&) override;
    int priority() const override { return kPointerPriority; }
    bool press(Engine&, vec2 screen) override;
    void drag(Engine&, vec2 screen) override;
    void release(Engine&, vec2 screen) override;
    void cancel() override;

  private:
    struct HitEntry {
        ScreenRect rect;
        SceneObject* object;
        bool keeps;  // Image::keepsPointer
    };
    void layoutTree(SceneObject& obj, const ScreenRect& parent, vec2 scale, const ScreenRect& clip,
                    bool canvasRoot);
    void layoutLabel(Label& label, const ScreenRect& rect, vec2 scale);
    // From the last layout update: the topmost element at a point, and the object a press
    // there goes to.
    const HitEntry* topHit(vec2 screen) const;
    SceneObject* targetAt(vec2 screen) const;
    SceneObject* handlerFor(SceneObject* hit) const;
    void collectReceivers(SceneObject& obj);
    void fireDown();
    void fireUp(bool inside);
    void setInside(bool inside);
    void dragSlider(vec2 screen, bool atPress);

    Engine& engine_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<UIDrawItem> draw_;
    std::vector<HitEntry> hits_;  // raycast targets in draw order
    struct ButtonEntry {
        ScreenRect visible;  // rect ∩ clip
        Button* button;
    };
    std::vector<ButtonEntry> buttons_;  // buttons in draw order
    std::vector<UIGlyph> scratch_;      // measureText
    std::vector<Component*> receivers_;
    uint64_t pass_ = 0;
    uint64_t textLayouts_ = 0;
    vec2 screen_{0.f};
    Ref<SceneObject> pressed_;
    bool inside_ = false;
    const Font* fonts_[2] = {nullptr, nullptr};
    bool fontTried_[2] = {false, false};
};

// ---- Building UIs in code -------------------------------------------------------------------
//
//     Canvas& c = ui::canvas(engine, "Menu");
//     SceneObject& start = ui::panel(c.object(), "StartPanel");           // full screen
//     ui::label(start, "Title", "Skarvel", ui::anchored({0.5f, 1}, {0, -200}, {900, 160}),
//               {.fontSize = 120, .bold = true});
//     ui::button(start, "Play", "Play", game, "OnClickStartButton",
//                ui::centred({0, -300}, {520, 160}));
namespace ui {

// The fields of a UIRect (see "Layout space" at the top of this file).
struct RectDef {
    vec2 anchorMin{0.5f, 0.5f};
    vec2 anchorMax{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};
    vec2 position{0.f, 0.f};
    vec2 size{100.f, 100.f};
};
// Stretched over the parent, `inset` reference pixels inside each edge.
RectDef fill(float inset = 0.f);
// A fixed size, its centre `position` reference pixels from the parent's centre.
RectDef centred(vec2 position, vec2 size);
// A fixed size at an anchor point of the parent ((0, 0) bottom-left … (1, 1) top-right); the
// pivot is the same point of the rect, so {0, 1} puts its top-left corner at the parent's.
RectDef anchored(vec2 anchor, vec2 position, vec2 size);
// A band across the parent between two heights (0..1), `inset` pixels in from the sides.
RectDef rows(float yMin, float yMax, float inset = 0.f);

struct TextStyle {
    float fontSize = 56.f;
    vec4 color{0.1f, 0.1f, 0.1f, 1.f};
    HAlign align = HAlign::Centre;
    VAlign valign = VAlign::Middle;
    bool bold = false;
    vec4 outlineColor{0.f, 0.f, 0.f, 0.f};  // Label::outlineColor, outlineWidth
    float outlineWidth = 0.f;
};
struct ButtonStyle {
    Sprite sprite = Sprite::Rounded;
    vec4 color{1.f, 1.f, 1.f, 1.f};
    TextStyle text{};
};

// A root object with a Canvas.
Canvas& canvas(Engine& engine, std::string name, ScaleMode mode = ScaleMode::Fit,
               int sortOrder = 0);
// Adds a UIRect to `obj` (or sets the one it has) from a definition.
UIRect& rect(SceneObject& obj, const RectDef& def);
// A child with only a rect: a group that children are placed in.
SceneObject& group(SceneObject& parent, std::string name, const RectDef& def = fill());
// A child with a rect and an image: a panel (transparent colours still take the pointer).
SceneObject& panel(SceneObject& parent, std::string name, const RectDef& def = fill(),
                   vec4 color = {0.f, 0.f, 0.f, 0.55f}, Sprite sprite = Sprite::None);
// A child image.
Image& image(SceneObject& parent, std::string name, const RectDef& def,
             Sprite sprite = Sprite::None, vec4 color = {1.f, 1.f, 1.f, 1.f});
// A child label.
Label& label(SceneObject& parent, std::string name, std::string text, const RectDef& def,
             const TextStyle& style = {});
// A child button (rect, image, button) with a label child named "Text"; a click invokes
// `operation` on `target` (no binding when the target is unset or the operation empty).
Button& button(SceneObject& parent, std::string name, std::string text, Ref<Component> target,
               std::string operation, const RectDef& def, const ButtonStyle& style = {});
// A button showing a sprite: an image child named "Icon" (not taking the pointer) instead of
// the label.
Button& iconButton(SceneObject& parent, std::string name, Sprite icon, Ref<Component> target,
                   std::string operation, const RectDef& def, const ButtonStyle& style = {});
// A child slider: a track image, a "Fill" image child and a round "Handle" image child.
Slider& slider(SceneObject& parent, std::string name, const RectDef& def,
               SliderDirection direction = SliderDirection::LeftToRight, float minValue = 0.f,
               float maxValue = 1.f);

}  // namespace ui

}  // namespace sk
