// atkObjS: every projectile an archer shoots, in one of two modes chosen by the template.
//
// Arrow mode (`jianDO` true, the player's arrows): a trigger collider, no spin, the arrow keeps
// pointing back along its path, wind zones push it. Tumbling mode (`jianDO` false, the enemies'
// projectiles): a solid collider, launched spinning, hurts the player's archer by collision.
//
// The shooter spawns a copy of its template, sets `power` (and, for an enemy, `enemyObj`) and
// calls begin(), which adds the launch force `power` along the projectile's local +Z for one
// physics step (it leaves at power × step ÷ mass), in tumbling mode also the torque `power`
// about local +X, and starts the routine "waitDestroy": the projectile is destroyed 5 seconds of
// game time after launch unless an arrow met something first.
//
// Hooks, arrow mode only unless stated:
//   frame        while flying (it still has its rigid body): turn to face `posLast`, the
//                position at the end of the previous frame (begin() sets it to the launch
//                point). A stuck arrow keeps the placement it took in its holder.
//   afterFrame   posLast = the world position.
//   triggerEnter by the other object's tag: "enemy" sticks in its "body/charters/Bip001", hits
//                the enemy, spawns "FX/enemy_hit" at the child "hitPoint" (parented to the
//                arrow); "platform" sticks in the platform's topmost ancestor, angers the
//                player's archer; "obj" (a mission target) reports enemyDie and the target's
//                mission event (name before its first "(": "target00".."target05" raise 7..12)
//                and sticks, and the target takes no second arrow (its collider is switched off);
//                "heart" spawns "FX/heart_hit", gives a hit point back, destroys the pickup,
//                raises mission event 2 and flies on; "objMain" (a menu target) sticks in the
//                object itself. Sticking means: re-parented keeping the world placement, rigid
//                body removed, collider off. Every trigger contact, matched or not, stops
//                "waitDestroy".
//   collisionEnter  tumbling mode, until it has hit the player once: "Player" takes one hit
//                (control.hit), the thrower is happy, "FX/people_hit" appears at the first
//                contact point, hitDO is set; "platform" makes the thrower angry (every time).
// The thrower may be gone by then; then it hears nothing.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/control.h"
#include "archery/combat/enemy.h"
#include "archery/flow/gameManage.h"
#include "platform/physics.h"

namespace sk {

class atkObjS : public ComponentOf<atkObjS> {
  public:
    SK_COMPONENT(atkObjS)
    float power = 0;      // launch force (newtons for one step) and spin torque
    bool jianDO = false;  // true: arrow mode; false: tumbling mode (template)
    Ref<RigidBody> rig;   // found by begin()
    vec3 posLast{0.f};    // arrow mode: world position at the end of the previous frame
    Ref<enemy> enemyObj;  // the enemy that threw it; unset for the player's arrows
    Ref<control> player;  // the player's archer, found by begin()
    Ref<gameManage> gm;   // the match manager, found by begin()
    bool hitDO = false;   // tumbling mode: it has hit the player's archer

    // Launches the projectile (see the top of this file).
    void begin();
    // The topmost ancestor of `zi` (`zi` itself when it has no parent).
    static SceneObject& FindUpParent(SceneObject& zi);

    void frame() override;
    void afterFrame() override;
    void triggerEnter(Collider& other) override;
    void collisionEnter(const Collision& collision) override;
    void declareOperations() override;

  private:
    Routine waitDestroy();
    // Re-parents the arrow under `holder` keeping its world placement, removes the rigid body
    // and switches the collider off.
    void stickIn(SceneObject& holder);
    void spawnEffect(std::string_view path, vec3 at, SceneObject* parent = nullptr);
};

}  // namespace sk
