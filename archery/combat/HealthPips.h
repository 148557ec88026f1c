// HealthPips: an enemy archer's hit points over its head, one pip per hit point it starts with:
// a full pip for each point left, a spent one for each point lost, and no row once it is dead.
//
// Every frame it reads its enemy's public state (HP, dieDO) and, when that changed, switches
// the pips' objects on and off. It changes nothing of the enemy's; the match does not depend on
// it. Pips beyond the starting hit points (the template's) are simply never lit.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "archery/combat/enemy.h"
#include "platform/engine.h"

namespace sk {

class HealthPips : public ComponentOf<HealthPips> {
  public:
    SK_COMPONENT(HealthPips)
    Ref<enemy> owner;                     // the enemy whose hit points it shows (template)
    std::vector<Ref<SceneObject>> full;   // pip i lit while HP > i (template)
    std::vector<Ref<SceneObject>> spent;  // pip i spent once HP ≤ i (template)

    void frame() override;

  private:
    int shownHP_ = -1;
    bool shownDead_ = false;
};

}  // namespace sk
