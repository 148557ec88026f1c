// A short message over everything, in a strip at the top of the screen, for the simulated
// services ("Signed in as Player", "Copied to the clipboard: ..."): the desktop's stand-in for
// the system's own notices. One at a time: a new one replaces the one shown. Its text wraps and
// its box grows to hold every line, at any screen size. It takes no pointer and hides itself
// after its time.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "platform/ui.h"

namespace sk {

class Toast {
  public:
    static constexpr int kSortOrder = 1100;
    static constexpr float kWidth = 1000.f;   // reference pixels, at most
    static constexpr float kFontSize = 38.f;  // reference pixels
    static constexpr float kPadding = 14.f;   // reference pixels around the text

    explicit Toast(Engine& engine) : engine_(engine) {}
    // Shows `text` for `seconds` of real time, replacing what is shown.
    void show(const std::string& text, double seconds = 2.5);
    // Hides the toast once its time is up (every frame).
    void update(double now);
    bool visible() const;
    // The text shown (or last shown).
    const std::string& text() const { return text_; }
    // When it hides itself (real time; -1: not due to), and setting a toast back as it was:
    // built (`built`), showing `text` until `until` or hidden.
    double until() const { return until_; }
    bool built() const { return bool(root_); }
    void restore(const std::string& text, double until, bool visible);

  private:
    void build();
    void fit();  // sizes the box to the text for the screen's size
    vec2 fittedFor_{0.f};
    Engine& engine_;
    Ref<SceneObject> root_;
    Ref<Label> label_;
    Ref<UIRect> pill_;
    std::string text_;
    double until_ = -1;
};

}  // namespace sk
