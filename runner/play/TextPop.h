// TextPop: a label that pops when its text changes.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

// Pops its object (a UI element) whenever the label's text changes: scaled up at once, eased
// back over `duration` seconds of real time.
class TextPop : public ComponentOf<TextPop> {
  public:
    SK_COMPONENT(TextPop)
    Ref<Label> label;
    float peak = 1.35f;
    float duration = 0.25f;

    void frame() override;

  private:
    std::string last_;
    bool seen_ = false;
    float age_ = 1e9f;
};

}  // namespace sk
