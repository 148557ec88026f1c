// MoveUpDown: bobs its object up and down with a period of 3 seconds of game time.
//
// Every physics step the object's world y rises by sin(2π t / 3) × 0.05 × speed: the amount is
// per step, so the swing's height depends on the step length.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"

namespace sk {

class MoveUpDown : public ComponentOf<MoveUpDown> {
  public:
    SK_COMPONENT(MoveUpDown)
    float speed = 1;  // set to 1 at the first run
    float t = 0;      // phase time, seconds of game time

    void firstRun() override { speed = 1; }
    void physicsStep() override;
};

}  // namespace sk
