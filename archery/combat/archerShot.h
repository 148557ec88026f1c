// The aim and the shot both archers share (`control`, the player's, and `enemy`).
//
// An aim begins with the aim marker back at its parent's origin, an aim point picked at random
// and the power indicator shown empty. Every frame of the aim the marker glides smoothly to the
// point, the bow turns to it, and the shot's power grows with the distance up to its cap (the
// indicator shows it); when the marker arrives the archer goes on to shoot. The shot leaves as a
// copy of the projectile template from the fire point, its power spread at random around the
// aimed one, and the indicator hides. What differs stays with each archer: the body's triggers,
// the enemy's turn towards the player, the spread, and who is told that the shot is over.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>

#include "archery/combat/atkObjS.h"
#include "archery/combat/faceTowards.h"
#include "common/vocabulary.h"
#include "platform/engine.h"

namespace sk {

// World units: close enough to an aim point to count as arrived.
inline constexpr float kAimArrive = 0.05f;

// The functions below take an archer component (`control` or `enemy`), which has the fields
// target, point, pointTemp, velocity, smoothTime, fireForward, firePoint, atkObj, power,
// powerMaxDist, powerTemp, jiantou and stateNum.

// Begins an aim: the marker at its parent's origin, a random aim point in pointTemp (none when
// there are no points), the indicator shown with Z scale 0. The archer then sets stateAiming.
template <class Archer>
void beginAim(Archer& a) {
    if (a.target) a.target->setLocalPosition(vec3(0.f));
    a.pointTemp = a.point.empty()
                      ? nullptr
                      : a.point[size_t(a.engine().random.range(0, int(a.point.size())))];
    if (a.jiantou) {
        const vec3 s = a.jiantou->localScale();
        a.jiantou->setLocalScale({s.x, s.y, 0.f});
        a.jiantou->setActive(true);
    }
}

// One frame of the aim's glide; sets stateShoot when the marker has arrived.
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

// Shoots: a copy of atkObj leaves from firePoint (its world rotation) with power powerTemp ± up
// to `spread` × powerTemp (uniform); `prepare` sees the projectile before it begins its flight.
// Then the indicator hides. The archer then sets its triggers and stateWaiting.
template <class Archer, class Prepare>
void loose(Archer& a, float spread, Prepare&& prepare) {
    Engine& e = a.engine();
    if (a.atkObj && a.firePoint) {
        SceneObject& shot = e.spawn(*a.atkObj, a.firePoint->position(), a.firePoint->rotation());
        if (atkObjS* s = shot.get<atkObjS>()) {
            s->power = a.powerTemp + e.random.range(-spread * a.powerTemp, spread * a.powerTemp);
            prepare(*s);
            s->begin();
        }
    }
    if (a.jiantou) a.jiantou->setActive(false);
}

}  // namespace sk
