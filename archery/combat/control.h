// control: the player's archer. It aims and shoots by itself; the player steers its arrows with
// wind zones. It owns the hit points and their heart icons, jumps from platform to platform when
// the match manager advances it, and sets the triggers of its two animators.
//
// The shot cycle `stateNum` (common/vocabulary.h): 0 begin an aim, 1 aiming, 2 shoot, 3 waiting.
// The match manager gives the turn by setting 0; the routine waitNextShoot does the same after a
// delay (1 s after the first run, 0.3 s after a landing, `fireCD` after a demonstration shot).
//
// First run: finds the match manager (tag "gameManage"), hides the indicator `jiantou`, waits
// (stateNum 3) and starts waitNextShoot(1); in a match (`mainDO` false) builds `HP` heart icons;
// finds the body animator on the child "body/charters".
//
// Every frame, in this order: nothing at all while out of play (`gameOverDO`). While jumping, one
// smooth-damp step towards `targetJump`; within 0.05 units it lands (collider back on,
// waitNextShoot(0.3)). Otherwise the shot cycle:
//   0  the aim target goes to its parent's origin, an aim point is picked at random, the
//      indicator shows with Z scale 0, the body gets "atkD"/"atkM"/"atkU" by the point's name
//      ("pointD", "pointM", "pointU"; none for another name); then 1.
//   1  the target glides (smooth-damp, `smoothTime`) towards the aim point; within 0.05 units
//      the shot follows next frame (2). The bow `fireForward` faces the target, powerTemp =
//      power × min(distance bow–target, powerMaxDist), indicator Z scale = powerTemp ÷ power × 0.5.
//   2  a copy of `atkObj` leaves from `firePoint` (its world rotation) with power powerTemp ± up
//      to 50 % (uniform); indicator hidden, body "atk", stateNum 3; then the demonstration
//      archer waits `fireCD`, the match archer tells the manager playerFireOver().
//   3  nothing.
// Last in the frame, the Delete key erases the whole store (both games' progress).
//
// Hit points: hit() takes one (trigger "hit" on `ani`); at 0 the archer is out of play and
// the manager's gameOver() runs; an archer already out of play takes no further hits (a second
// projectile on a fallen archer must not start a second losing sequence). addHeart() gives one
// back, up to 3. Every change rebuilds the heart icons whole: copies of `heart` under its
// parent, lined up by that parent.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string_view>
#include <vector>

#include "archery/flow/gameManage.h"
#include "platform/animation.h"
#include "platform/engine.h"

namespace sk {

class control : public ComponentOf<control> {
  public:
    SK_COMPONENT(control)

    // ---- Fields, in declaration order ----
    bool mainDO = false;                      // true: the menu's demonstration archer (scene)
    int32_t HP = 3;                           // hit points (the start value is set in the scene)
    Ref<SceneObject> heart;                   // template of one heart icon (scene)
    float power = 1;                          // shot power per unit of aim distance, not 0 (scene)
    Ref<SceneObject> fireForward;             // the bow pivot (scene)
    Ref<SceneObject> firePoint;               // where arrows leave, along its +Z (scene)
    Ref<SceneObject> jiantou;                 // the aim indicator (scene)
    Ref<SceneObject> atkObj;                  // the arrow template, in arrow mode (scene)
    Ref<SceneObject> targetJump;              // the platform being jumped to
    Ref<Animator> ani;                        // the archer's own animator: "hit", "jump" (scene)
    float powerTemp = 0;                      // power of the shot being aimed
    static constexpr float powerMaxDist = 3;  // cap on the aim distance that counts
    std::vector<Ref<SceneObject>> hearts;     // the heart icons shown
    bool jumpDO = false;                      // a jump is in progress
    float smoothTime_jump = 0.3f;             // seconds
    vec3 velocityJump{0.f};
    std::vector<Ref<SceneObject>> point;  // the aim points "pointU", "pointM", "pointD" (scene)
    Ref<SceneObject> target;     // the aim target, a child whose parent's origin starts an aim
    float fireCD = 2;            // demonstration archer: seconds after a shot (scene)
    float smoothTime = 1;        // seconds of the target's glide
    Ref<SceneObject> pointTemp;  // the aim point of the current shot
    bool gameOverDO = false;     // out of play: won, or hit points gone
    int32_t stateNum = 0;        // the shot cycle
    vec3 velocity{0.f};          // glide state, kept from one aim to the next
    Ref<gameManage> gm;          // found on the first run
    Ref<Animator> bodyAni;       // the animator of "body/charters", found on the first run

    // ---- Hooks ----
    void firstRun() override;
    void frame() override;

    // ---- Operations ----
    // An enemy projectile struck the archer: one hit point less (see the top of this file).
    void hit();
    // A heart pickup: one hit point more, at most 3; the icons are rebuilt.
    void addHeart();
    // Starts a jump onto `targetPoint` (a platform); the collider is off until the landing.
    void jump(SceneObject& targetPoint);
    // Back in play with 3 hit points; a new aim begins on the next frame.
    void relive();
    // Out of play in triumph (the level is won); the collider goes off.
    void gameWin();
    void die();    // body trigger "dead"
    void happy();  // body trigger "happy"
    void angry();  // body trigger "angry"

  private:
    void createHeart(int hpTemp);
    Routine waitNextShoot(float waitTime);
    void setCollider(bool on);
    void bodyTrigger(std::string_view name);
    void beginAim();
    void aim();
    void shoot();
};

}  // namespace sk
