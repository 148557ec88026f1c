// A short message over everything, in a thin strip at the top of the screen, for the simulated
// services ("Signed in as Player", "Copied to the clipboard: ..."): the desktop's stand-in for
// the system's own notices. It takes no pointer and hides itself after its time.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "platform/ui.h"

namespace sk {

class Toast {
  public:
    static constexpr int kSortOrder = 1100;

    explicit Toast(Engine& engine) : engine_(engine) {}
    // Shows `text` for `seconds` of real time, replacing what is shown.
    void show(const std::string& text, double seconds = 2.5);
    // Hides the toast once its time is up (every frame).
    void update(double now);
    bool visible() const;
    // The text shown (or last shown).
    const std::string& text() const { return text_; }

  private:
    void build();
    Engine& engine_;
    Ref<SceneObject> root_;
    Ref<Label> label_;
    Ref<UIRect> pill_;
    std::string text_;
    double until_ = -1;
};

}  // namespace sk
