// MovePlatform: sliding platforms.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/play/MovePlatform.h"

#include "runner/play/BallBehavior.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void MovePlatform::firstRun() {
    // Replaces whatever speed the scene gave this component.
    moveSpeed = 1.5f;
    startRoutine("waitAndStart", waitAndStart());
}

Routine MovePlatform::waitAndStart() {
    co_await waitSeconds(0.15);
    const BallBehavior* bb = BallBehavior::BB;
    // The draw runs from 0 to 99 and 21 of those values pass, a chance of 21%. Below 100 tiles the
    // test stops early and no random number is used.
    if (bb && bb->tilesCount >= 100 && engine().random.range(0, 100) <= 20) moveThisObject = true;
}

void MovePlatform::physicsStep() {
    if (!moveThisObject) return;
    SceneObject& self = object();
    const float step = moveSpeed * engine().time.deltaTime();
    self.translate({dirRight ? step : -step, 0, 0}, Space::Self);
    const float x = self.position().x;
    // The direction is set rather than flipped, so a platform still past the bound on the next
    // step keeps heading back instead of jittering.
    if (x >= xValue) dirRight = false;
    if (x <= -xValue) dirRight = true;
}

}  // namespace sk
