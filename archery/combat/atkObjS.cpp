// atkObjS: launch, facing, and what a projectile does when it meets something.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/atkObjS.h"

#include "archery/combat/control.h"
#include "archery/combat/enemy.h"
#include "archery/combat/faceTowards.h"
#include "archery/flow/gameManage.h"
#include "common/vocabulary.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The mission event of a target by its name before the first "(": 7..12, or 0 for none.
int targetMission(std::string_view name) {
    // Without a "(" find gives npos and substr keeps the whole name. "target03(Clone)" is cut to
    // "target03", matches at i = 3 and gives 10.
    const std::string_view kind = name.substr(0, name.find('('));
    static constexpr std::string_view kinds[] = {"target00", "target01", "target02",
                                                 "target03", "target04", "target05"};
    for (int i = 0; i < 6; ++i)
        if (kind == kinds[i]) return 7 + i;
    return 0;
}

}  // namespace

void atkObjS::stickIn(SceneObject& holder) {
    object().setParent(&holder, true);
    if (rig) {
        // Off at once, so that a second physics step in this frame no longer flies it; the
        // component itself goes at the end of the frame.
        rig->enabled = false;
        engine().destroy(*rig);
    }
    // With its collider off, the stuck arrow sets off no further contacts of its own.
    if (Collider* c = object().get<Collider>()) c->enabled = false;
}

void atkObjS::spawnEffect(std::string_view path, vec3 at, SceneObject* parent) {
    Engine& e = engine();
    SceneObject* templ = e.resources.loadTemplate(path);
    if (!templ) return;
    // The identity rotation (w first) keeps the effect upright in the world, whatever way the
    // projectile points.
    SceneObject& fx = e.spawn(*templ, at, quat(1, 0, 0, 0));
    if (parent) fx.setParent(parent, true);
}

Routine atkObjS::waitDestroy() {
    co_await waitSeconds(5);
    engine().destroy(object());
}

// ---- Public functions -----------------------------------------------------------------------

void atkObjS::declareOperations() {
    // The name must match the one that begin() starts and triggerEnter() stops.
    addRoutineOperation("waitDestroy", [this] { return waitDestroy(); });
}

SceneObject& atkObjS::FindUpParent(SceneObject& zi) {
    return zi.root();
}

void atkObjS::begin() {
    Engine& e = engine();
    rig = object().get<RigidBody>();
    Collider* col = object().get<Collider>();
    // power has to be set before begin(), since it is read here once and a later change no longer
    // alters the launch.
    if (rig) rig->addRelativeForce({0, 0, power}, ForceMode::Force);
    // The collider's kind decides which hook answers: a trigger leads to triggerEnter(), a solid
    // one to collisionEnter(), and each hook ignores the other mode.
    if (jianDO) {
        if (col) col->isTrigger = true;
    } else {
        if (rig) rig->addRelativeTorque({power, 0, 0}, ForceMode::Force);
        if (col) col->isTrigger = false;
    }
    // Without this the first frame() would turn the arrow towards the world origin, the field's
    // default.
    posLast = object().position();
    startRoutine("waitDestroy");
    // Either lookup may find nothing, so the contact hooks test gm and player before each use.
    if (SceneObject* g = e.findWithTag(tags::gameManage)) gm = g->get<gameManage>();
    if (SceneObject* p = e.findWithTag(tags::player)) player = p->get<control>();
}

void atkObjS::frame() {
    // The enabled test covers the time between stickIn() switching the body off and its removal;
    // turning the arrow then would spoil the placement it stuck with.
    if (!jianDO || !rig || !rig->enabled) return;
    faceTowards(object(), posLast);
}

void atkObjS::afterFrame() {
    if (!jianDO) return;
    posLast = object().position();
}

void atkObjS::triggerEnter(Collider& other) {
    if (!jianDO) return;
    Engine& e = engine();
    SceneObject& obj = other.object();
    if (obj.tag == tags::enemy) {
        SceneObject* bone = obj.find("body/charters/Bip001");
        // An enemy without that bone still holds the arrow, on its own object.
        stickIn(bone ? *bone : obj);
        if (enemy* en = obj.get<enemy>()) en->hit();
        if (player) player->happy();
        // Looked up after sticking, which keeps the world placement, so the effect appears where
        // the tip came to rest.
        if (SceneObject* tip = object().find("hitPoint"))
            spawnEffect("FX/enemy_hit", tip->position(), &object());
    } else if (obj.tag == tags::platform) {
        stickIn(FindUpParent(obj));
        if (player) player->angry();
    } else if (obj.tag == tags::obj) {
        if (player) player->happy();
        // A target counts once: later arrows fly through it until it is removed.
        other.enabled = false;
        if (gm) gm->enemyDie(obj);
        // A name outside the table gives 0, which raises no mission event; the target has still
        // been reported to enemyDie().
        if (const int mission = targetMission(obj.name); mission && gm) gm->missionCheck(mission);
        stickIn(FindUpParent(obj));
    } else if (obj.tag == tags::heart) {
        // Spawned without a parent, so the effect does not go with the heart destroyed below.
        spawnEffect("FX/heart_hit", obj.position());
        if (player) player->addHeart();
        e.destroy(obj);
        if (player) player->happy();
        if (gm) gm->missionCheck(2);
    } else if (obj.tag == tags::objMain) {
        stickIn(obj);
        if (player) player->happy();
    }
    stopRoutine("waitDestroy");
}

void atkObjS::collisionEnter(const Collision& collision) {
    // Once hitDO is set this also drops platform contacts, so a projectile that hit the player and
    // then lands does not make its thrower angry.
    if (jianDO || hitDO || !collision.object) return;
    SceneObject& obj = *collision.object;
    if (obj.tag == tags::player) {
        if (control* c = obj.get<control>()) c->hit();
        if (enemyObj) enemyObj->happy();
        // A collision may carry no contact points; the effect then appears at the player's own
        // position.
        const vec3 at = collision.contactCount > 0 ? collision.contacts[0].point : obj.position();
        spawnEffect("FX/people_hit", at);
        hitDO = true;
    } else if (obj.tag == tags::platform) {
        if (enemyObj) enemyObj->angry();
    }
}

}  // namespace sk
