// enemy: the enemy archer's turn, shot and death.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/enemy.h"

#include <algorithm>

#include "archery/combat/archerShot.h"
#include "archery/combat/atkObjS.h"
#include "archery/combat/faceTowards.h"
#include "archery/flow/gameManage.h"
#include "common/vocabulary.h"
#include "platform/physics.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {}  // namespace

void enemy::bodyTrigger(std::string_view name) {
    if (bodyAni) bodyAni->setTrigger(name);
}

void enemy::beginAim() {
    sk::beginAim(*this);
    // Turned here, before the first glide step on the next frame, so the whole aim works with the
    // points' new positions.
    if (points && player) faceTowards(*points, player->position());
    bodyTrigger("atk");
    stateNum = stateAiming;
}

void enemy::aim() {
    glideAim(*this);
}

void enemy::shoot() {
    // The callback records the thrower on the projectile. With a spread of 0.25, a powerTemp of 2
    // leaves as anything from 1.5 to 2.5.
    loose(*this, 0.25f, [this](atkObjS& s) { s.enemyObj = this; });
    bodyTrigger("atk2");
    stateNum = stateWaiting;
    if (gm) gm->enemyFireOver(1.5f);
}

// ---- Public functions -----------------------------------------------------------------------

int enemy::missionOfName(std::string_view name) {
    // Without a "_" find() gives npos and substr() keeps the whole name. "enemy02_1" is cut to
    // "enemy02", matches index 2 and returns 5; "enemy021" matches nothing and returns 0.
    const std::string_view kind = name.substr(0, name.find('_'));
    static constexpr std::string_view kinds[] = {"enemy00", "enemy01", "enemy02", "enemy03"};
    for (int i = 0; i < 4; ++i)
        if (kind == kinds[i]) return 3 + i;
    return 0;
}

void enemy::firstRun() {
    Engine& e = engine();
    if (SceneObject* g = e.findWithTag(tags::gameManage)) gm = g->get<gameManage>();
    player = e.findWithTag(tags::player);
    if (jiantou) jiantou->setActive(false);
    // Overrides the initial 0, which would start an aim on the first frame before the manager has
    // given the turn.
    stateNum = stateWaiting;
    ani = object().get<Animator>();
    if (SceneObject* body = object().find("body/charters")) bodyAni = body->get<Animator>();
}

void enemy::frame() {
    if (dieDO) return;
    switch (stateNum) {
        case stateBeginAim:
            beginAim();
            break;
        case stateAiming:
            aim();
            break;
        case stateShoot:
            shoot();
            break;
        default:
            break;
    }
}

void enemy::hit() {
    if (dieDO) return;  // a dead enemy is defeated once
    if (ani) ani->setTrigger("hit");
    --HP;
    if (HP > 0) return;
    HP = 0;
    if (gm) {
        gm->enemyDie(object());
        // missionOfName() returns 0 for a name that raises no event, and the check is then
        // skipped.
        if (const int mission = missionOfName(object().name)) gm->missionCheck(mission);
    }
    dieDO = true;
    // Death can come in the middle of an aim; shoot(), which would hide the indicator, no longer
    // runs once dieDO is set.
    if (jiantou) jiantou->setActive(false);
    if (Collider* c = object().get<Collider>()) c->enabled = false;
    bodyTrigger("dead");
}

void enemy::happy() {
    bodyTrigger("happy");
}
void enemy::angry() {
    bodyTrigger("angry");
}

}  // namespace sk
