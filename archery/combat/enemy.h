// enemy: an enemy archer of the match. It waits for its turn, aims at the player's archer and
// throws a tumbling projectile; arrows that stick in it take its hit points.
//
// First run: finds the match manager (tag "gameManage") and the player's archer (tag "Player"),
// hides the indicator, waits (stateNum 3), takes its own animator (`ani`) and the one on
// "body/charters" (`bodyAni`).
//
// Every frame, unless dead (`dieDO`), the shot cycle by `stateNum`:
//   0  the aim target goes to its parent's origin, an aim point is picked at random, the
//      indicator shows with Z scale 0, the pivot `points` turns to face the player (the aim
//      points under it turn with it, once per aim), body "atk"; then 1.
//   1  the target glides towards the aim point; within 0.05 units the shot follows next frame;
//      the bow faces the target; powerTemp = power × min(distance, powerMaxDist); indicator Z
//      scale = powerTemp ÷ power × 0.5.
//   2  a copy of `atkObj` leaves from `firePoint` with power powerTemp ± up to 25 % (uniform),
//      `enemyObj` set to this enemy; indicator hidden, body "atk2", stateNum 3, and the manager's
//      enemyFireOver(1.5) gives the player the turn 1.5 seconds later.
//   3  nothing. Only the manager sets 0 again.
//
// hit(): trigger "hit" on `ani`, one hit point less. At 0: the manager's enemyDie(this object),
// the mission event of the name cut at its first "_" ("enemy00".."enemy03" raise 3..6, others
// none), then dead: indicator hidden, collider off (later arrows fly through), body "dead".
// happy() / angry(): body triggers, for the projectile that may outlive its thrower.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string_view>
#include <vector>

#include "archery/flow/gameManage.h"
#include "platform/animation.h"
#include "platform/engine.h"

namespace sk {

class enemy : public ComponentOf<enemy> {
  public:
    SK_COMPONENT(enemy)

    // ---- Fields, in declaration order ----
    int32_t HP = 1;                       // hit points: it survives HP − 1 arrows (template)
    float power = 1;                      // shot power per unit of aim distance, not 0 (template)
    Ref<SceneObject> fireForward;         // the bow pivot (template)
    Ref<SceneObject> firePoint;           // where projectiles leave, along its +Z (template)
    Ref<SceneObject> jiantou;             // the aim indicator (template)
    Ref<SceneObject> atkObj;              // the projectile template, in tumbling mode (template)
    std::vector<Ref<SceneObject>> point;  // the aim points (template)
    Ref<SceneObject> target;              // the aim target (template)
    float smoothTime = 1;                 // seconds of the target's glide
    Ref<SceneObject> points;     // the pivot turned towards the player every aim (template)
    Ref<SceneObject> pointTemp;  // the aim point of the current shot
    float powerTemp = 0;         // power of the shot being aimed
    static constexpr float powerMaxDist = 3;  // cap on the aim distance that counts
    int32_t stateNum = 0;                     // the shot cycle
    Ref<SceneObject> player;                  // the player's archer, found on the first run
    vec3 velocity{0.f};                       // glide state
    Ref<Animator> ani;                        // own animator, found on the first run
    Ref<gameManage> gm;                       // found on the first run
    bool dieDO = false;                       // dead: the frame does nothing
    Ref<Animator> bodyAni;  // the animator of "body/charters", found on the first run

    // ---- Hooks ----
    void firstRun() override;
    void frame() override;

    // ---- Operations ----
    // An arrow stuck in it: one hit point less; may die (see the top of this file).
    void hit();
    void happy();  // body trigger "happy", if the body animator still exists
    void angry();  // body trigger "angry", if the body animator still exists

    // The mission event raised by the death of an enemy of this name: 3..6, or 0 for none.
    static int missionOfName(std::string_view name);

  private:
    void bodyTrigger(std::string_view name);
    void beginAim();
    void aim();
    void shoot();
};

}  // namespace sk
