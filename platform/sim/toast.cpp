// The toast: one canvas kept across scene loads, shown and hidden by its clock.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sim/toast.h"

#include <algorithm>
#include <cmath>

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

void Toast::build() {
    Canvas& canvas = ui::canvas(engine_, "ServiceToast", ScaleMode::ShortSide, kSortOrder);
    engine_.keepAcrossLoads(canvas.object());
    // A strip along the top edge, where the system's own notices come down: above the games'
    // counters and titles; it takes no pointer and grows downwards with its lines.
    SceneObject& pill =
        ui::panel(canvas.object(), "Pill", ui::anchored({0.5f, 1}, {0, -8}, {kWidth, 84}),
                  {0.1f, 0.1f, 0.12f, 0.92f}, Sprite::Rounded);
    pill.get<Image>()->raycastTarget = false;
    Label& text = ui::label(pill, "Text", "", ui::fill(kPadding),
                            {.fontSize = kFontSize, .color = {1, 1, 1, 1}});
    text.wrap = true;
    label_ = &text;
    pill_ = pill.get<UIRect>();
    root_ = &canvas.object();
}

// ---- Public functions -----------------------------------------------------------------------

void Toast::show(const std::string& text, double seconds) {
    if (!root_) build();
    text_ = text;
    label_->text = text;
    root_->setActive(true);
    fit();
    until_ = engine_.time.realTime() + seconds;
}

void Toast::restore(const std::string& text, double until, bool visible) {
    show(text, 0);
    until_ = until;
    root_->setActive(visible);
}

void Toast::fit() {
    if (!pill_ || !label_) return;
    // The box as wide as the screen allows, then as tall as the wrapped lines it holds.
    UISystem& ui = UISystem::of(engine_);
    const float scale = root_->get<Canvas>()->scaleFor(engine_.screenSize());
    const float areaWidth = scale > 0 ? engine_.screenSize().x / scale : kWidth;
    pill_->size = {std::min(kWidth, areaWidth - 24.f), 4000.f};
    ui.updateLayout();
    const float lines = scale > 0 ? label_->textSize().y / scale : 0.f;
    pill_->size.y = std::max(84.f, std::ceil(lines) + 2.f * kPadding + 8.f);
    fittedFor_ = engine_.screenSize();
}

void Toast::update(double now) {
    if (visible() && engine_.screenSize() != fittedFor_) fit();  // the window was resized
    if (until_ >= 0 && now >= until_) {
        until_ = -1;
        if (root_) root_->setActive(false);
    }
}

bool Toast::visible() const {
    return root_ && root_->activeSelf();
}

}  // namespace sk
