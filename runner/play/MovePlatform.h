// MovePlatform: once the score has reached 100, about one new platform in five slides from side
// to side between world x = -xValue and xValue at 1.5 units per second of game time.
//
// The choice is made once, 0.15 seconds after the copy is spawned (after its drop into place).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"

namespace sk {

class MovePlatform : public ComponentOf<MovePlatform> {
  public:
    SK_COMPONENT(MovePlatform)
    bool dirRight = true;         // moving towards +x
    float moveSpeed = 0;          // units per second; 1.5 from the first run
    float xValue = 2;             // turning bound (scene)
    bool moveThisObject = false;  // decided by waitAndStart

    void firstRun() override;
    void physicsStep() override;

  private:
    Routine waitAndStart();
};

}  // namespace sk
