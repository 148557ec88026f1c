// The toast: one canvas kept across scene loads, shown and hidden by its clock.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sim/toast.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

void Toast::build() {
    Canvas& canvas = ui::canvas(engine_, "ServiceToast", ScaleMode::Fit, kSortOrder);
    engine_.keepAcrossLoads(canvas.object());
    // At the top, where the system's own notices come down; it takes no pointer, so nothing
    // under it stops working while it shows.
    SceneObject& pill =
        ui::panel(canvas.object(), "Pill", ui::anchored({0.5f, 1}, {0, -170}, {1000, 230}),
                  {0.1f, 0.1f, 0.12f, 0.9f}, Sprite::Rounded);
    pill.get<Image>()->raycastTarget = false;
    Label& text =
        ui::label(pill, "Text", "", ui::fill(20), {.fontSize = 36, .color = {1, 1, 1, 1}});
    text.wrap = true;
    label_ = &text;
    root_ = &canvas.object();
}

// ---- Public functions -----------------------------------------------------------------------

void Toast::show(const std::string& text, double seconds) {
    if (!root_) build();
    text_ = text;
    label_->text = text;
    root_->setActive(true);
    until_ = engine_.time.realTime() + seconds;
}

void Toast::update(double now) {
    if (until_ >= 0 && now >= until_) {
        until_ = -1;
        if (root_) root_->setActive(false);
    }
}

bool Toast::visible() const {
    return root_ && root_->activeSelf();
}

}  // namespace sk
