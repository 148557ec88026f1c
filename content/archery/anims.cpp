// The archery content's animations: the archers' body poses, their own hit and jump reactions,
// the pickups' bobbing and the effects' bursts. Clips key every channel a state may have changed,
// so that each state starts from a known pose.

// ---- Includes -------------------------------------------------------------------------------
#include <memory>

#include "archery/flow/sound.h"
#include "content/archery/archery_parts.h"

namespace sk::archery_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr float kTorsoY = 0.95f;  // the torso's pivot (the hips) above the feet

// One key of a body pose: the whole figure's tilt and lift (charters), and the torso's lean.
struct PoseKey {
    float time;
    float tilt;        // degrees about z of the whole figure (falling over)
    float lift;        // world units the whole figure rises
    float lean;        // degrees about z of the torso (positive: back, away from the target)
    float breath = 0;  // world units the torso rises
};

ClipRef poseClip(const char* name, std::initializer_list<PoseKey> keys) {
    auto clip = std::make_shared<AnimationClip>(name);
    std::vector<Keyframe> tilt, lift, lean, breath;
    for (const PoseKey& k : keys) {
        tilt.push_back({k.time, k.tilt});
        lift.push_back({k.time, k.lift});
        lean.push_back({k.time, k.lean});
        breath.push_back({k.time, kTorsoY + k.breath});
    }
    clip->curve("", Channel::RotationZ, tilt, Interpolation::Smooth);
    clip->curve("", Channel::PositionY, lift, Interpolation::Smooth);
    clip->curve("Bip001", Channel::RotationZ, lean, Interpolation::Smooth);
    clip->curve("Bip001", Channel::PositionY, breath, Interpolation::Smooth);
    return clip;
}

// The poses both kinds of archer share.
struct CommonPoses {
    ClipRef idle = poseClip("idle", {{0, 0, 0, 0, 0}, {0.8f, 0, 0, 0, 0.03f}, {1.6f, 0, 0, 0, 0}});
    ClipRef jump = poseClip("jump", {{0, 0, 0, 0}, {0.15f, 0, 0.3f, -12}, {0.5f, 0, 0, 0}});
    ClipRef happy = poseClip("happy", {{0, 0, 0, 0},
                                       {0.18f, 0, 0.4f, 6},
                                       {0.36f, 0, 0, 0},
                                       {0.54f, 0, 0.3f, 6},
                                       {0.8f, 0, 0, 0}});
    ClipRef angry = poseClip("angry", {{0, 0, 0, 0},
                                       {0.1f, 0, 0, 10},
                                       {0.22f, 0, 0, -10},
                                       {0.34f, 0, 0, 10},
                                       {0.46f, 0, 0, -8},
                                       {0.6f, 0, 0, 0}});
    ClipRef dead = poseClip("dead", {{0, 0, 0, 0}, {0.25f, 30, 0.1f, 10}, {0.6f, 82, 0.22f, 0}});
};

const CommonPoses& poses() {
    static const CommonPoses p;
    return p;
}

// The chance (percent) of a cue on the states both kinds of archer share. A joyful or angry
// shout on every reaction would grate; the fall is heard every time.
struct CommonCues {
    float jump, happy, angry, dead;
};

void addCommonStates(AnimatorController& c, const CommonCues& cues) {
    const CommonPoses& p = poses();
    c.state("idle", p.idle).loop();
    c.state("jump", p.jump).then("idle").addBehaviour<sound>("jump", cues.jump);
    c.state("happy", p.happy).then("idle").addBehaviour<sound>("happy", cues.happy);
    c.state("angry", p.angry).then("idle").addBehaviour<sound>("angry", cues.angry);
    c.state("dead", p.dead).addBehaviour<sound>("dead", cues.dead);
    c.anyStateOnTrigger("jump", "jump");
    c.anyStateOnTrigger("happy", "happy");
    c.anyStateOnTrigger("angry", "angry");
    c.anyStateOnTrigger("dead", "dead");
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

ControllerRef playerBodyController() {
    static const ControllerRef controller = [] {
        auto c = std::make_shared<AnimatorController>();
        addCommonStates(*c, {.jump = 100, .happy = 70, .angry = 50, .dead = 100});
        c->state("aimU", poseClip("aimU", {{0, 0, 0, 0}, {0.3f, 0, 0, 12}}));
        c->state("aimM", poseClip("aimM", {{0, 0, 0, 0}, {0.3f, 0, 0, 5}}));
        c->state("aimD", poseClip("aimD", {{0, 0, 0, 0}, {0.3f, 0, 0, -4}}));
        c->state("shoot", poseClip("shoot", {{0, 0, 0, 6}, {0.08f, 0, 0, 14}, {0.35f, 0, 0, 0}}))
            .then("idle")
            .addBehaviour<sound>("bow", 100);
        c->anyStateOnTrigger("atkU", "aimU");
        c->anyStateOnTrigger("atkM", "aimM");
        c->anyStateOnTrigger("atkD", "aimD");
        c->anyStateOnTrigger("atk", "shoot");
        return ControllerRef(c);
    }();
    return controller;
}

ControllerRef enemyBodyController() {
    static const ControllerRef controller = [] {
        auto c = std::make_shared<AnimatorController>();
        addCommonStates(*c, {.jump = 100, .happy = 40, .angry = 40, .dead = 100});
        c->state("aim", poseClip("aim", {{0, 0, 0, 0}, {0.3f, 0, 0, 8}}));
        c->state("shoot",
                 poseClip("throw",
                          {{0, 0, 0, 8}, {0.1f, 0, 0, 16}, {0.22f, 0, 0, -14}, {0.45f, 0, 0, 0}}))
            .then("idle")
            .addBehaviour<sound>("bow", 80);
        c->anyStateOnTrigger("atk", "aim");
        c->anyStateOnTrigger("atk2", "shoot");
        return ControllerRef(c);
    }();
    return controller;
}

ControllerRef archerOwnController() {
    static const ControllerRef controller = [] {
        auto hit = std::make_shared<AnimationClip>("hit");
        hit->scale("body",
                   {{0, vec3(1)},
                    {0.07f, vec3(1.18f, 0.8f, 1.18f)},
                    {0.2f, vec3(0.94f, 1.08f, 0.94f)},
                    {0.35f, vec3(1)}},
                   Interpolation::Smooth);
        auto jump = std::make_shared<AnimationClip>("jump");
        jump->scale("body",
                    {{0, vec3(1)},
                     {0.1f, vec3(1.12f, 0.82f, 1.12f)},
                     {0.3f, vec3(0.9f, 1.14f, 0.9f)},
                     {0.55f, vec3(1)}},
                    Interpolation::Smooth);
        auto c = std::make_shared<AnimatorController>();
        c->state("still");
        c->state("hit", hit).then("still").addBehaviour<sound>("hurt", 100);
        c->state("jump", jump).then("still");
        c->anyStateOnTrigger("hit", "hit");
        c->anyStateOnTrigger("jump", "jump");
        return ControllerRef(c);
    }();
    return controller;
}

ControllerRef bobController() {
    static const ControllerRef controller = [] {
        auto clip = std::make_shared<AnimationClip>("bob");
        clip->curve("model", Channel::RotationY, {{0, 0}, {2.4f, 360}});
        clip->curve("model", Channel::PositionY, {{0, 0}, {1.2f, 0.25f}, {2.4f, 0}},
                    Interpolation::Smooth);
        auto c = std::make_shared<AnimatorController>();
        c->state("bob", clip).loop();
        return ControllerRef(c);
    }();
    return controller;
}

ControllerRef burstController(const std::vector<vec3>& directions, float seconds,
                              float startScale) {
    auto clip = std::make_shared<AnimationClip>("burst");
    for (size_t i = 0; i < directions.size(); ++i) {
        const std::string path = "p" + std::to_string(i);
        const vec3 d = directions[i];
        clip->position(path, {{0, vec3(0)}, {seconds * 0.35f, d * 0.7f}, {seconds, d}},
                       Interpolation::Smooth);
        clip->scale(
            path,
            {{0, vec3(startScale)}, {seconds * 0.3f, vec3(startScale * 1.2f)}, {seconds, vec3(0)}},
            Interpolation::Smooth);
    }
    auto c = std::make_shared<AnimatorController>();
    c->state("burst", clip);
    return ControllerRef(c);
}

}  // namespace sk::archery_content
