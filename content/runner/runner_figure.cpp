// The runner: a stick figure built from simple shapes, its props and its bounce clips.

// ---- Includes -------------------------------------------------------------------------------
#include "common/vocabulary.h"
#include "content/runner/runner_content.h"
#include "platform/physics.h"
#include "runner/play/CharacterPhysics.h"

namespace sk::runner_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

const vec4 kInk{0.08f, 0.08f, 0.1f, 1.f};

// The stick figure's body and limbs as one mesh: feet at y = -0.6 of its frame (its frame sits
// at the hips). The head is an object of its own, coloured by the skin.
MeshPtr stickFigureMesh() {
    return Mesh::merge({
        {Mesh::cylinder(), {0, 0.12f, 0}, {}, {0.11f, 0.5f, 0.11f}},             // torso
        {Mesh::capsule(), {-0.1f, -0.33f, 0}, {0, 0, -8}, {0.1f, 0.27f, 0.1f}},  // legs
        {Mesh::capsule(), {0.1f, -0.33f, 0}, {0, 0, 8}, {0.1f, 0.27f, 0.1f}},
        {Mesh::capsule(), {-0.2f, 0.2f, 0}, {0, 0, -40}, {0.08f, 0.22f, 0.08f}},  // arms
        {Mesh::capsule(), {0.2f, 0.2f, 0}, {0, 0, 40}, {0.08f, 0.22f, 0.08f}},
    });
}

SceneObject& prop(SceneObject& parent, const char* name, MeshPtr mesh, vec3 pos, vec3 scale,
                  vec3 euler = vec3(0.f)) {
    SceneObject& p = parent.addChild(name);
    p.setLocalPosition(pos);
    p.setLocalEulerAngles(euler);
    p.setLocalScale(scale);
    p.add<MeshRenderer>().mesh = std::move(mesh);
    p.setActive(false);
    return p;
}

// The eight props, as the wardrobe numbers them: 0 hammer, 1 guitar, 2 glasses, 3 moustache,
// 4 sword, 5 gun, 6 hat (the red body is a material, not a model).
std::vector<Ref<SceneObject>> buildProps(SceneObject& spin) {
    const vec4 wood{0.55f, 0.35f, 0.18f, 1}, steel{0.75f, 0.78f, 0.82f, 1},
        red{0.85f, 0.15f, 0.15f, 1}, gold{0.95f, 0.75f, 0.2f, 1}, dark{0.15f, 0.15f, 0.18f, 1},
        brown{0.36f, 0.2f, 0.08f, 1};
    std::vector<Ref<SceneObject>> props(7);
    props[0] = &prop(spin, "Hammer",
                     Mesh::merge({{Mesh::cylinder(), {0, 0, 0}, {}, {0.05f, 0.6f, 0.05f}, wood},
                                  {Mesh::box(), {0, 0.3f, 0}, {}, {0.26f, 0.14f, 0.14f}, steel}}),
                     {0.32f, 0.3f, 0.05f}, vec3(1.f), {0, 0, -20});
    props[1] = &prop(spin, "Guitar",
                     Mesh::merge({{Mesh::sphere(), {0, -0.1f, 0}, {}, {0.3f, 0.34f, 0.1f}, red},
                                  {Mesh::box(), {0, 0.22f, 0}, {}, {0.05f, 0.42f, 0.04f}, wood}}),
                     {0, 0.05f, -0.12f}, vec3(1.f), {0, 0, 35});
    // Glasses and moustache read on every skin, the black one included: each is two-toned, a
    // pale rim around a dark middle, and stands out in front of the face (+z: the way the
    // runner faces, which the camera sees in the shop, where the figure turns round).
    const vec4 rim{0.96f, 0.96f, 0.92f, 1};
    props[2] =
        &prop(spin, "Glasses",
              Mesh::merge(
                  {{Mesh::cylinder(), {-0.085f, 0, -0.01f}, {90, 0, 0}, {0.16f, 0.02f, 0.16f}, rim},
                   {Mesh::cylinder(), {0.085f, 0, -0.01f}, {90, 0, 0}, {0.16f, 0.02f, 0.16f}, rim},
                   {Mesh::cylinder(), {-0.085f, 0, 0}, {90, 0, 0}, {0.11f, 0.02f, 0.11f}, dark},
                   {Mesh::cylinder(), {0.085f, 0, 0}, {90, 0, 0}, {0.11f, 0.02f, 0.11f}, dark},
                   {Mesh::box(), {0, 0.01f, -0.005f}, {}, {0.06f, 0.025f, 0.02f}, rim}}),
              {0, 0.52f, 0.2f}, vec3(1.f));
    props[3] = &prop(
        spin, "Moustache",
        Mesh::merge({{Mesh::capsule(), {-0.06f, 0, -0.01f}, {0, 0, 70}, {0.06f, 0.08f, 0.03f}, rim},
                     {Mesh::capsule(), {0.06f, 0, -0.01f}, {0, 0, -70}, {0.06f, 0.08f, 0.03f}, rim},
                     {Mesh::capsule(), {-0.06f, 0, 0}, {0, 0, 70}, {0.04f, 0.065f, 0.03f}, brown},
                     {Mesh::capsule(), {0.06f, 0, 0}, {0, 0, -70}, {0.04f, 0.065f, 0.03f}, brown}}),
        {0, 0.41f, 0.19f}, vec3(1.f));
    props[4] =
        &prop(spin, "Sword",
              Mesh::merge({{Mesh::box(), {0, 0.32f, 0}, {}, {0.05f, 0.6f, 0.015f}, steel},
                           {Mesh::box(), {0, 0.02f, 0}, {}, {0.2f, 0.04f, 0.04f}, gold},
                           {Mesh::cylinder(), {0, -0.06f, 0}, {}, {0.04f, 0.14f, 0.04f}, wood}}),
              {-0.33f, 0.25f, 0.02f}, vec3(1.f), {0, 0, 25});
    props[5] = &prop(spin, "Gun",
                     Mesh::merge({{Mesh::box(), {0, 0, 0.08f}, {}, {0.06f, 0.07f, 0.22f}, dark},
                                  {Mesh::box(), {0, -0.08f, 0}, {}, {0.05f, 0.14f, 0.06f}, dark}}),
                     {0.3f, 0.08f, -0.05f}, vec3(1.f));
    props[6] =
        &prop(spin, "Hat",
              Mesh::merge({{Mesh::cylinder(), {0, 0, 0}, {}, {0.42f, 0.03f, 0.42f}, dark},
                           {Mesh::cylinder(), {0, 0.1f, 0}, {}, {0.26f, 0.2f, 0.26f}, dark},
                           {Mesh::cylinder(), {0, 0.03f, 0}, {}, {0.27f, 0.04f, 0.27f}, red}}),
              {0, 0.66f, 0}, vec3(1.f));
    return props;
}

// Bounce clips on the figure's spinning joint "Figure/Tilt/Spin" (its frame at the hips).
std::vector<ClipRef> bounceClips() {
    const char* spin = "Figure/Tilt/Spin";
    auto squash = std::make_shared<AnimationClip>("Squash");
    squash->scale(spin,
                  {{0, {1, 1, 1}},
                   {0.08f, {1.2f, 0.75f, 1.2f}},
                   {0.25f, {0.9f, 1.15f, 0.9f}},
                   {0.5f, {1, 1, 1}}},
                  Interpolation::Smooth);
    auto flip = std::make_shared<AnimationClip>("Flip");
    flip->curve(spin, Channel::RotationX, {{0, 0}, {0.15f, 0}, {0.6f, 360}}, Interpolation::Smooth);
    auto twist = std::make_shared<AnimationClip>("Twist");
    twist->curve(spin, Channel::RotationY, {{0, 0}, {0.1f, 0}, {0.55f, 360}},
                 Interpolation::Smooth);
    auto wheel = std::make_shared<AnimationClip>("Cartwheel");
    wheel->curve(spin, Channel::RotationZ, {{0, 0}, {0.12f, 0}, {0.6f, -360}},
                 Interpolation::Smooth);
    return {squash, flip, twist, wheel};
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

RunnerParts buildRunner(Engine& e) {
    RunnerParts r;
    SceneObject& root = e.createObject("Runner");
    root.tag = std::string(tags::player);
    root.setPosition({0, kGroundY, 0});
    r.root = &root;

    // The trigger volume is the runner's feet: what it meets when it comes down decides the
    // landing; coins are caught on the way down.
    auto& feet = root.add<BoxCollider>();
    feet.isTrigger = true;
    feet.center = {0, 0.15f, 0};
    feet.size = {0.3f, 0.3f, 0.3f};
    auto& body = root.add<RigidBody>();
    body.isKinematic = true;
    body.useGravity = false;

    // Figure: turned by the menu (to face the shop camera); Tilt: leaned by the bounce phase;
    // Spin: played by the bounce clips. Each level has one owner.
    SceneObject& figure = root.addChild("Figure");
    r.figure = &figure;
    SceneObject& tiltJoint = figure.addChild("Tilt");
    auto& tilt = tiltJoint.add<CharacterPhysics>();
    tilt.up = -18;
    tilt.down = 14;
    tilt.speed = 8;

    SceneObject& spin = tiltJoint.addChild("Spin");
    spin.setLocalPosition({0, 0.6f, 0});
    r.black = flat(kInk);
    r.red = flat({0.86f, 0.12f, 0.1f, 1});
    SceneObject& stick =
        meshObject(spin, "Stickman", stickFigureMesh(), r.black, {0, 0, 0}, vec3(1.f));
    r.body = &stick;
    for (const vec4& c : kSkinColours) r.skins.push_back(flat(c));
    SceneObject& head =
        meshObject(spin, "Head", Mesh::sphere(), r.skins[0], {0, 0.48f, 0}, vec3(0.34f));
    r.head = head.get<MeshRenderer>();
    r.props = buildProps(spin);

    // The animator plays a bounce clip by its name at every bounce, then rests.
    r.clips = bounceClips();
    auto controller = std::make_shared<AnimatorController>();
    controller->state("Idle");
    for (const ClipRef& c : r.clips) controller->state(c->name, c).then("Idle");
    controller->entry("Idle");
    root.add<Animator>().controller = controller;
    return r;
}

}  // namespace sk::runner_content
