// The archers' figures: bodies merged from primitive meshes, a bow pivot with the bow, the
// arms, the fire point and the aim indicator. A figure faces +X (the player) or −X (enemies).

// ---- Includes -------------------------------------------------------------------------------
#include <cmath>

#include "content/archery/archery_parts.h"
#include "content/archery/tuning.h"

namespace sk::archery_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Assembles an archer as a small tree: the body holds the animated figure, the figure holds legs
// and torso, and the torso carries the headgear and the bow pivot. Whatever moves the torso
// therefore takes the bow, the fire point and the indicator along, while turning the pivot aims
// these three and leaves the torso still. Everything is modelled facing +X, and one half turn of
// the body makes it face left. The returned pointers refer to objects owned by that tree.
constexpr float kPi = 3.14159265f;
const vec4 kDark = {0.12f, 0.1f, 0.1f, 1.f};

// Values other than 0 to 3 give the feathered hat.
void buildHeadgear(SceneObject& torso, const FigureStyle& s) {
    // Laid out for a head of diameter 0.42 at 0.98 above the hips, then grown to the head's 0.52.
    const float k = 1.24f, headY = 0.99f;
    // Offsets are measured from the head's centre, so headY must equal the height of the head
    // sphere in buildFigure. The factor 1.24 is 0.52 / 0.42: the cap's y of 0.17 becomes 0.99 +
    // 0.21 = 1.20.
    auto at = [&](float x, float y, float z) { return vec3(x * k, headY + y * k, z * k); };
    auto sized = [&](vec3 v) { return v * k; };
    const vec4 bone = {0.95f, 0.93f, 0.85f, 1};
    SceneObject& gear = torso.addChild("headgear");
    switch (s.headgear) {
        case 0:  // hood
            // Wider than the head but shifted back by 0.05, so the face still shows in front.
            show(gear, {part(Mesh::sphere(), at(-0.04f, 0.04f, 0), sized(vec3(0.47f)), s.accent),
                        part(Mesh::cone(), at(-0.16f, 0.22f, 0), sized({0.2f, 0.3f, 0.2f}),
                             s.accent, {0, 0, 40})});
            break;
        case 1:  // cap with a visor
            show(gear,
                 {part(Mesh::cylinder(), at(0, 0.17f, 0), sized({0.44f, 0.14f, 0.44f}), s.accent),
                  part(Mesh::box(), at(0.2f, 0.12f, 0), sized({0.22f, 0.04f, 0.3f}), s.accent)});
            break;
        case 2:  // horned helmet
            show(gear,
                 {part(Mesh::sphere(), at(0, 0.08f, 0), sized({0.46f, 0.36f, 0.46f}), s.accent),
                  part(Mesh::cone(), at(0, 0.22f, 0.22f), sized({0.1f, 0.3f, 0.1f}), bone,
                       {45, 0, 0}),
                  part(Mesh::cone(), at(0, 0.22f, -0.22f), sized({0.1f, 0.3f, 0.1f}), bone,
                       {-45, 0, 0})});
            break;
        case 3:  // crown
            show(
                gear,
                {part(Mesh::cylinder(), at(0, 0.2f, 0), sized({0.36f, 0.12f, 0.36f}), s.accent),
                 part(Mesh::cone(), at(0.14f, 0.32f, 0), sized(vec3(0.1f, 0.14f, 0.1f)), s.accent),
                 part(Mesh::cone(), at(-0.14f, 0.32f, 0), sized(vec3(0.1f, 0.14f, 0.1f)), s.accent),
                 part(Mesh::cone(), at(0, 0.32f, 0.14f), sized(vec3(0.1f, 0.14f, 0.1f)), s.accent),
                 part(Mesh::cone(), at(0, 0.32f, -0.14f), sized(vec3(0.1f, 0.14f, 0.1f)),
                      s.accent)});
            break;
        default:  // feathered hat
            show(gear,
                 {part(Mesh::cylinder(), at(0, 0.16f, 0), sized({0.6f, 0.04f, 0.6f}), s.accent),
                  part(Mesh::cylinder(), at(0, 0.26f, 0), sized({0.36f, 0.2f, 0.36f}), s.accent),
                  part(Mesh::box(), at(-0.16f, 0.4f, 0.05f), sized({0.05f, 0.34f, 0.08f}),
                       rgb(0xe53935), {0, 0, 30})});
            break;
    }
}

// Works in the pivot's own space, where +Z is the shooting direction. The arms belong to the same
// mesh as the bow, so they follow the aim without any joints of their own.
void buildBow(SceneObject& pivot, const FigureStyle& s) {
    const vec4 wood = rgb(0x8d5a2b);
    const float r = 0.55f;
    std::vector<MeshPart> parts;
    for (int i = 0; i < 6; ++i) {
        // Six pieces at -50, -30, -10, 10, 30 and 50 degrees form an arc around the pivot.
        // Neighbours are about 0.19 apart along it and each is 0.2 long, so they just overlap. The
        // opposite angle in the rotation lays each piece along the arc.
        const float phi = (-50.f + 20.f * float(i)) * kPi / 180.f;
        parts.push_back(part(Mesh::box(), {0, r * std::sin(phi), r * std::cos(phi)},
                             {0.05f, 0.2f, 0.06f}, wood, {-phi * 180.f / kPi, 0, 0}));
    }
    // The limbs end 10 degrees past the last centres, at 60. That gives a tip height of about 0.48
    // and a depth of r * cos(60) = 0.275, where the string runs straight between the tips.
    const float tipY = r * std::sin(60.f * kPi / 180.f), tipZ = r * 0.5f;
    parts.push_back(part(Mesh::box(), {0, 0, tipZ}, {0.015f, 2 * tipY, 0.015f}, {1, 1, 1, 1}));
    // The arms: the bow arm reaches the grip, the draw arm holds the string.
    parts.push_back(
        part(Mesh::capsule(), {0.08f, 0, 0.27f}, {0.19f, 0.27f, 0.19f}, s.shirt, {90, 0, 0}));
    parts.push_back(
        part(Mesh::capsule(), {-0.08f, -0.02f, 0.15f}, {0.19f, 0.17f, 0.19f}, s.shirt, {90, 0, 0}));
    parts.push_back(part(Mesh::sphere(), {0.08f, 0, r}, vec3(0.16f), s.skin));
    MeshRenderer& mr = pivot.addChild("bow").add<MeshRenderer>();
    // Merged directly because the parts are collected in a vector, while show takes an initializer
    // list; the material is the one show would use by default.
    mr.mesh = Mesh::merge(std::span<const MeshPart>(parts));
    mr.material = litWhite();
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

Figure buildFigure(SceneObject& root, const FigureStyle& s, const ControllerRef& bodyController) {
    Figure f;
    // The names "body", "charters" and "Bip001" form the paths by which the animations find these
    // objects, so renaming one breaks the link.
    f.body = &root.addChild("body");
    if (s.facesLeft) f.body->setLocalEulerAngles({0, 180, 0});
    f.charters = &f.body->addChild("charters");
    // The soles are at y = 0, so scaling here changes the size without lifting the feet off the
    // ground. The bow, fire point and indicator distances below are scaled too.
    f.charters->setLocalScale(vec3(archery_tuning::figureScale));
    f.charters->add<Animator>().controller = bodyController;

    show(f.charters->addChild("legs"),
         {part(Mesh::capsule(), {0.07f, 0.47f, 0.1f}, {0.27f, 0.45f, 0.27f}, s.trousers, {0, 0, 6}),
          part(Mesh::capsule(), {-0.07f, 0.47f, -0.1f}, {0.27f, 0.45f, 0.27f}, s.trousers,
               {0, 0, -6}),
          part(Mesh::box(), {0.16f, 0.05f, 0.1f}, {0.34f, 0.1f, 0.2f}, kDark),
          part(Mesh::box(), {-0.02f, 0.05f, -0.1f}, {0.34f, 0.1f, 0.2f}, kDark)});

    f.torso = &f.charters->addChild("Bip001");
    f.torso->setLocalPosition({0, 0.95f, 0});
    // Bulk widens the torso and belt in X and Z, not the height, head or legs: 1.2 gives a width
    // of 0.67.
    const float w = 0.56f * s.bulk;
    show(*f.torso, {part(Mesh::capsule(), {0, 0.36f, 0}, {w, 0.37f, 0.42f * s.bulk}, s.shirt),
                    part(Mesh::box(), {0, 0.1f, 0}, {w * 0.98f, 0.09f, 0.42f * s.bulk}, kDark),
                    part(Mesh::sphere(), {0, 0.99f, 0}, vec3(0.52f), s.skin),
                    part(Mesh::sphere(), {0.23f, 1.03f, 0.1f}, vec3(0.08f), kDark),
                    part(Mesh::sphere(), {0.23f, 1.03f, -0.1f}, vec3(0.08f), kDark),
                    part(Mesh::box(), {0.24f, 0.9f, 0}, {0.04f, 0.04f, 0.16f}, rgb(0x8a3b2e))});
    buildHeadgear(*f.torso, s);

    // The bow pivot at the shoulder, looking ahead (+X of the body) until the first aim.
    f.fireForward = &f.torso->addChild("fireForward");
    f.fireForward->setLocalPosition({0.12f, 0.6f, 0});
    // A quarter turn about Y takes the pivot's +Z to the body's +X.
    f.fireForward->setLocalEulerAngles({0, 90, 0});
    buildBow(*f.fireForward, s);
    f.firePoint = &f.fireForward->addChild("firePoint");
    // Ahead of the bow hand, which is at 0.55, so this point is clear of the bow and the arms.
    f.firePoint->setLocalPosition({0, 0, 0.9f});
    f.jiantou = &f.fireForward->addChild("jiantou");
    // Moves the shaft's start away from the shoulder: it runs from 0.3 to 1.3 along the aim.
    f.jiantou->setLocalPosition({0, 0, 0.3f});
    show(*f.jiantou,
         {part(Mesh::box(), {0, 0, 0.5f}, {0.03f, 0.09f, 1.f}, {1, 1, 1, 1}),
          part(Mesh::cone(), {0, 0, 1.f}, {0.05f, 0.2f, 0.26f}, {1, 1, 1, 1}, {90, 0, 0})},
         glow(rgb(0xffd54a, 0.85f)));
    return f;
}

}  // namespace sk::archery_content
