// SkinDisplay: dresses the runner in the chosen skin and marks that skin in the shop.
//
// The selection itself is only stored ("lastSelectedCharacter", written by the skin buttons
// through GameManager.showNewProp); this component reads it when it first runs and in every
// physics step, like the labels do, and when it changed gives the runner's head the skin's
// material and shows the shop's mark on that skin's button alone. So the start screen, the
// shop's preview and the run all show the same skin, from the first frame on, after every
// restart too. A stored index outside the skins shows skin 0, with one error line.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace sk {

class SkinDisplay : public ComponentOf<SkinDisplay> {
  public:
    SK_COMPONENT(SkinDisplay)
    Ref<MeshRenderer> head;               // the part of the runner the skin colours (scene)
    std::vector<MaterialPtr> skins;       // by skin index (scene)
    std::vector<Ref<SceneObject>> marks;  // the shop's "selected" mark of each skin (scene)

    // The skin shown now (-1 before the first run).
    int shown() const { return shown_; }

    void firstRun() override { apply(); }
    void physicsStep() override { apply(); }

  private:
    void apply();
    int shown_ = -1;
    uint64_t readVersion_ = 0;     // the store's at the last look-up (no store has version 0)
    size_t readSkins_ = 0;         // the number of skins then
    std::optional<int> reported_;  // the bad stored value last reported (any int may be one)
};

}  // namespace sk
