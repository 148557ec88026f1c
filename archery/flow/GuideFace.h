// GuideFace: what the menu's guide toggle button shows the player.
//
// mainManage relabels its guide label "Guide\nopen" or "Guide\nclose" as the guide switches;
// players read that as an instruction ("open the guide?") rather than a state. This component
// keeps that label on the button but hidden, and every frame, when mainManage::guideDO
// changed, shows the state in plain words on `face` (`onText` or `offText`) and tints the
// button (`onColour`, `offColour`). The menu does not depend on it.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

class mainManage;

class GuideFace : public ComponentOf<GuideFace> {
  public:
    SK_COMPONENT(GuideFace)
    Ref<mainManage> menu;  // whose guideDO and guideText (scene)
    Ref<Label> face;       // the label the player reads (scene)
    Ref<Image> back;       // the button's image (scene)
    std::string onText = "Hints\nON", offText = "Hints\nOFF";
    vec4 onColour{0.56f, 0.14f, 0.67f, 1.f}, offColour{0.38f, 0.42f, 0.48f, 1.f};

    void firstRun() override { frame(); }
    void frame() override;

  private:
    int shown_ = -1;
};

}  // namespace sk
