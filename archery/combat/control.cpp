// control: the player archer's shot cycle, jumps, hit points and heart icons.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/control.h"

#include <algorithm>

#include "archery/combat/archerShot.h"
#include "archery/combat/atkObjS.h"
#include "archery/combat/faceTowards.h"
#include "archery/flow/gameManage.h"
#include "common/vocabulary.h"
#include "platform/physics.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr float kArrive = 0.05f;  // world units: close enough to an aim point or platform
constexpr int32_t kMostHP = 3;    // a pickup or a relive gives at most this

}  // namespace

void control::setCollider(bool on) {
    if (Collider* c = object().get<Collider>()) c->enabled = on;
}

void control::bodyTrigger(std::string_view name) {
    if (bodyAni) bodyAni->setTrigger(name);
}

Routine control::waitNextShoot(float waitTime) {
    co_await waitSeconds(waitTime);
    // The state is overwritten whatever it is by then. frame() does not read it during a jump, so
    // an aim cannot begin before the landing.
    stateNum = stateBeginAim;
}

void control::createHeart(int hpTemp) {
    Engine& e = engine();
    for (auto& h : hearts)
        if (h) e.destroy(*h);
    // The count is clamped before the cast, since a negative one would turn into a huge size_t.
    // Without a template the slots stay null.
    hearts.assign(size_t(std::max(0, hpTemp)), nullptr);
    if (!heart) return;
    for (size_t i = 0; i < hearts.size(); ++i) {
        SceneObject& copy = e.spawn(*heart, heart->position(), quat(1, 0, 0, 0));
        copy.setParent(heart->parent(), true);
        copy.setLocalScale(vec3(1.f));
        copy.setActive(true);
        hearts[i] = &copy;
    }
}

void control::beginAim() {
    // The sk:: prefix picks the shared helper; without it the name would find this member function
    // first.
    sk::beginAim(*this);
    if (pointTemp) {
        const std::string& n = pointTemp->name;
        if (n == "pointD")
            bodyTrigger("atkD");
        else if (n == "pointM")
            bodyTrigger("atkM");
        else if (n == "pointU")
            bodyTrigger("atkU");
    }
    stateNum = stateAiming;
}

void control::aim() {
    glideAim(*this);
}

void control::shoot() {
    // With a spread of 0.5, a powerTemp of 2 leaves as anything from 1 to 3. The callback is empty
    // because no thrower is recorded here, unlike on the enemy's projectile.
    loose(*this, 0.5f, [](atkObjS&) {});
    bodyTrigger("atk");
    // Set before the hand-over, so that a state playerFireOver() may set is not overwritten here.
    stateNum = stateWaiting;
    if (mainDO) {
        startRoutine("waitNextShoot", waitNextShoot(fireCD));
    } else if (gm) {
        gm->playerFireOver();
    }
}

// ---- Public functions -----------------------------------------------------------------------

void control::firstRun() {
    Engine& e = engine();
    if (SceneObject* g = e.findWithTag(tags::gameManage)) gm = g->get<gameManage>();
    if (jiantou) jiantou->setActive(false);
    // stateNum starts at 0, which would begin an aim on the first frame; waiting holds the cycle
    // until the routine's second is over.
    stateNum = stateWaiting;
    startRoutine("waitNextShoot", waitNextShoot(1));
    if (!mainDO) {
        hearts.assign(size_t(std::max(0, HP)), nullptr);
        createHeart(HP);
    }
    if (SceneObject* body = object().find("body/charters")) bodyAni = body->get<Animator>();
}

void control::frame() {
    if (gameOverDO) return;
    Engine& e = engine();
    if (jumpDO) {
        if (targetJump) {
            const vec3 goal = targetJump->position();
            // The goal is read again each frame, so a moving platform is followed, and
            // velocityJump carries the speed from one step to the next.
            object().setPosition(smoothDamp(object().position(), goal, velocityJump,
                                            smoothTime_jump, e.time.deltaTime()));
            // Smooth damping closes in on its goal ever more slowly, so arrival is a matter of
            // distance: 0.04 units away counts as landed, 0.06 does not.
            if (distance(object().position(), goal) < kArrive) {
                jumpDO = false;
                setCollider(true);
                startRoutine("waitNextShoot", waitNextShoot(0.3f));
            }
        }
    } else {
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
    if (e.input.keyDown(Key::Delete)) e.store().deleteAll();
}

void control::hit() {
    if (gameOverDO) return;
    if (ani) ani->setTrigger("hit");
    --HP;
    // With HP 1, a hit brings it to 0: the manager hears of the loss, frame() and further hits
    // stop, and createHeart(0) clears the last icon.
    if (HP <= 0) {
        HP = 0;
        if (gm) gm->gameOver();
        gameOverDO = true;
    }
    createHeart(HP);
}

void control::addHeart() {
    HP = std::min(HP + 1, kMostHP);
    createHeart(HP);
}

void control::jump(SceneObject& targetPoint) {
    targetJump = &targetPoint;
    jumpDO = true;
    if (ani) ani->setTrigger("jump");
    bodyTrigger("jump");
    setCollider(false);
}

void control::relive() {
    Engine& e = engine();
    gameOverDO = false;
    HP = kMostHP;
    createHeart(kMostHP);
    stateNum = stateBeginAim;
    bodyTrigger("happy");
    if (SceneObject* fx = e.resources.loadTemplate("FX/FXrelive"))
        e.spawn(*fx, object().position(), quat(1, 0, 0, 0));
}

void control::gameWin() {
    // The flag also serves a win: it stops frame(), and hit() then takes no hit points.
    gameOverDO = true;
    bodyTrigger("happy");
    setCollider(false);
}

void control::die() {
    bodyTrigger("dead");
}
void control::happy() {
    bodyTrigger("happy");
}
void control::angry() {
    bodyTrigger("angry");
}

}  // namespace sk
