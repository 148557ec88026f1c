// existTime: removes its scene object a set time after it first runs (effects, hints). Both
// games' self-removing objects use it: the duel's effects and opening hint, the runner's bursts.
//
// First run: schedules the destruction of the object `eTime` seconds of game time later. Nothing
// else; a pause (time scale 0) holds the removal back, as it holds every game-time wait.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"

namespace sk {

class existTime : public ComponentOf<existTime> {
  public:
    SK_COMPONENT(existTime)
    float eTime = 2;  // seconds of game time from the first run to the removal

    void firstRun() override { engine().destroy(object(), eTime); }
};

}  // namespace sk
