// The toast: one canvas kept across scene loads, shown and hidden by its clock.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sim/toast.h"

#include <algorithm>
#include <cmath>

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

void Toast::build() {
    Canvas& canvas = ui::canvas(engine_, "ServiceToast", ScaleMode::Fit, kSortOrder);
    engine_.keepAcrossLoads(canvas.object());
    // A thin strip along the top edge, where the system's own notices come down: above the
    // games' counters and titles, so it covers nothing a player needs; it takes no pointer.
    SceneObject& pill =
        ui::panel(canvas.object(), "Pill", ui::anchored({0.5f, 1}, {0, -8}, {1000, 84}),
                  {0.1f, 0.1f, 0.12f, 0.9f}, Sprite::Rounded);
    pill.get<Image>()->raycastTarget = false;
    Label& text =
        ui::label(pill, "Text", "", ui::fill(12), {.fontSize = 34, .color = {1, 1, 1, 1}});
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
    // Taller for a text that needs more than one line.
    const float width = UISystem::of(engine_).measureText(text, 34).x;
    const int lines = std::max(1, int(std::ceil(width / 950.f)));
    if (pill_) pill_->size.y = 84.f + float(lines - 1) * 42.f;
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
