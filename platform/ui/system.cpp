// The UI system's set-up: joining the engine (pointer layer, button locator), the canvas
// registry, fonts and text measuring.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <memory>

#include "platform/ui.h"
#include "platform/ui/text_layout.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

UISystem::UISystem(Engine& engine) : engine_(engine) {
    canvases_.reserve(8);
    draw_.reserve(256);
    hits_.reserve(256);
    buttons_.reserve(64);
    receivers_.reserve(8);
}

UISystem::~UISystem() = default;

UISystem& UISystem::of(Engine& engine) {
    // Finds the engine's UI system or creates it on first use, so repeated calls share one
    // instance.
    if (UISystem* s = engine.system<UISystem>()) return *s;
    auto owned = std::make_unique<UISystem>(engine);
    // Taken before the move, which leaves `owned` empty; the object itself stays where it is.
    UISystem& s = *owned;
    engine.addSystem(std::move(owned));
    engine.addPointerLayer(&s);
    // A locator that is already installed is left in place.
    if (!engine.buttonLocator) {
        // Captures nothing and looks the system up on each call, so it gives no result rather than
        // using a stale pointer when the system is absent.
        engine.buttonLocator = [](Engine& e, std::string_view name) -> std::optional<vec2> {
            UISystem* ui = e.system<UISystem>();
            return ui ? ui->locateButton(name) : std::nullopt;
        };
    }
    return s;
}

const Font* UISystem::font(bool bold) {
    const int i = bold ? 1 : 0;
    if (!fontTried_[i]) {
        // Set before loading, so a file that fails is tried and logged only once. Changing the
        // path after the first use of a face therefore has no effect.
        fontTried_[i] = true;
        const std::string& path = bold ? boldFontFile : regularFontFile;
        fonts_[i] = Font::load(path);
        if (!fonts_[i])
            engine_.log.error(
                "UI font \"" + path + "\" cannot be read; " +
                (bold ? "bold labels fall back to the regular face" : "labels are not drawn") +
                " (install fonts-dejavu-core with scripts/deps.sh, or set "
                "UISystem::" +
                (bold ? "boldFontFile" : "regularFontFile") + ")");
    }
    // The nested call passes false and cannot come back here, so the recursion is one level deep.
    // The result is null when the regular face is missing too.
    if (bold && !fonts_[1]) return font(false);
    return fonts_[i];
}

vec2 UISystem::measureText(std::string_view text, float fontSize, bool bold) {
    const Font* f = font(bold);
    if (!f || text.empty()) return {0.f, 0.f};
    uitext::TextParams p;
    // Rounds as layoutLabel does but applies no canvas scale, so the result is in pixels at
    // exactly this font size.
    p.pixelSize = std::max(1, int(std::lround(fontSize)));
    p.align = HAlign::Left;
    p.valign = VAlign::Top;
    // The empty rect does not affect the size because wrapping is off by default; the glyphs left
    // in scratch_ are not used.
    return uitext::layoutText(*f, text, {}, p, scratch_).size;
}

void UISystem::addCanvas(Canvas& c) {
    // Adding a canvas twice has no effect; a duplicate entry would be laid out and drawn twice.
    for (const Ref<Canvas>& r : canvases_)
        if (r.get() == &c) return;
    canvases_.emplace_back(&c);
}

void UISystem::removeCanvas(Canvas& c) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == &c; });
}

void UISystem::sceneUnloading(Engine&) {
    // Ends a press in progress without up or click events, so it does not carry over the unload.
    cancel();
}

}  // namespace sk
