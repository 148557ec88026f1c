// The aim glide both archers share: the aim marker moves smoothly to the chosen aim point, the
// bow turns to it, and the shot's power grows with the distance up to its cap (the power
// indicator shows it). When the marker arrives the archer goes on to shoot.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>

#include "archery/combat/faceTowards.h"
#include "common/vocabulary.h"
#include "platform/engine.h"

namespace sk {

// World units: close enough to an aim point to count as arrived.
inline constexpr float kAimArrive = 0.05f;

// One frame of the glide for an archer component (`control` or `enemy`), which has the fields
// target, pointTemp, velocity, smoothTime, fireForward, power, powerMaxDist, powerTemp,
// jiantou and stateNum.
template <class Archer>
void glideAim(Archer& a) {
    if (!a.target || !a.pointTemp) return;
    const vec3 goal = a.pointTemp->position();
    a.target->setPosition(smoothDamp(a.target->position(), goal, a.velocity, a.smoothTime,
                                     a.engine().time.deltaTime()));
    if (distance(a.target->position(), goal) < kAimArrive) a.stateNum = stateShoot;
    if (!a.fireForward) return;
    faceTowards(*a.fireForward, a.target->position());
    const float d = distance(a.fireForward->position(), a.target->position());
    a.powerTemp = a.power * std::min(d, a.powerMaxDist);
    if (a.jiantou) {
        const vec3 s = a.jiantou->localScale();
        a.jiantou->setLocalScale({s.x, s.y, a.powerTemp / a.power * 0.5f});
    }
}

}  // namespace sk
