// The field's templates: platforms, the six mission targets, the heart pickup and the wind zone.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/WindLook.h"
#include "archery/combat/wind.h"
#include "common/vocabulary.h"
#include "content/archery/archery_parts.h"
#include "content/archery/tuning.h"
#include "platform/physics.h"

namespace sk::archery_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

namespace tune = archery_tuning;

// One platform template's size and colours. The colours stay plain 0xRRGGBB integers here and
// become vec4 through rgb() only when the template is built.
struct PlatformLook {
    float width;
    int top, side;
};
// Rows pair by index with kPlatforms in registerFieldTemplates, so reordering them changes which
// look a template name gets.
constexpr PlatformLook kPlatformLooks[3] = {
    {3.2f, 0x7cb342, 0x8d6e4a},  // grass
    {3.6f, 0xb0bec5, 0x78909c},  // stone
    {2.8f, 0xffe082, 0xc8a165},  // sand
};

// A target's collider: a solid box or sphere on the root.
void targetBox(SceneObject& root, vec3 centre, vec3 size) {
    // isTrigger is left at its default here, while the heart and the wind set it explicitly.
    BoxCollider& c = root.add<BoxCollider>();
    c.center = centre;
    c.size = size;
}

// `kind` is the index into kTargets. The menu picks its targets by the same numbers (0 and 3), and
// the last six entries of the HUD's typeTexts and typeColours follow the same order, so a
// reordered case must be changed there too. The tag set here is only the default: the menu
// replaces it with objMain after spawning.
void buildTarget(SceneObject& root, int kind) {
    root.name = "target0" + std::to_string(kind);
    root.tag = std::string(tags::obj);
    SceneObject& model = root.addChild("model");
    const vec4 wood = rgb(0x8d6e63), white = rgb(0xfafafa), red = rgb(0xe53935);
    switch (kind) {
        // Each smaller disc sits 0.02 nearer the camera, on the -z side. All are 0.12 thick, so
        // without that step their front faces would share one plane and the rings would not show
        // cleanly.
        case 0:  // a bullseye board on a stand, facing the camera
            show(model,
                 {part(Mesh::box(), {-0.35f, 0.6f, 0.1f}, {0.1f, 1.2f, 0.1f}, wood, {0, 0, -12}),
                  part(Mesh::box(), {0.35f, 0.6f, 0.1f}, {0.1f, 1.2f, 0.1f}, wood, {0, 0, 12}),
                  part(Mesh::cylinder(), {0, 1.4f, 0}, {1.3f, 0.12f, 1.3f}, white, {90, 0, 0}),
                  part(Mesh::cylinder(), {0, 1.4f, -0.02f}, {1.0f, 0.12f, 1.0f}, red, {90, 0, 0}),
                  part(Mesh::cylinder(), {0, 1.4f, -0.04f}, {0.7f, 0.12f, 0.7f}, white, {90, 0, 0}),
                  part(Mesh::cylinder(), {0, 1.4f, -0.06f}, {0.4f, 0.12f, 0.4f}, red, {90, 0, 0}),
                  part(Mesh::cylinder(), {0, 1.4f, -0.08f}, {0.14f, 0.12f, 0.14f}, rgb(0xffd54f),
                       {90, 0, 0})});
            // Covers y 0.55 to 2.05, which ends level with the top of the board (1.4 + 0.65). The
            // lower part of the legs is outside it.
            targetBox(root, {0, 1.3f, 0}, {1.2f, 1.5f, 0.6f});
            break;
        // The hoops are 0.94 across against the body's 0.9, so they stand 0.02 proud of it all
        // round.
        case 1:  // a barrel
            show(model,
                 {part(Mesh::cylinder(), {0, 0.6f, 0}, {0.9f, 1.2f, 0.9f}, rgb(0xa1662f)),
                  part(Mesh::cylinder(), {0, 0.25f, 0}, {0.94f, 0.08f, 0.94f}, rgb(0x455a64)),
                  part(Mesh::cylinder(), {0, 0.95f, 0}, {0.94f, 0.08f, 0.94f}, rgb(0x455a64))});
            targetBox(root, {0, 0.6f, 0}, {0.9f, 1.2f, 0.9f});
            break;
        case 2:  // a pumpkin
            show(model,
                 {part(Mesh::sphere(), {0, 0.45f, 0}, {1.1f, 0.85f, 1.0f}, rgb(0xfb8c00)),
                  part(Mesh::sphere(), {0.22f, 0.45f, -0.1f}, {0.5f, 0.8f, 0.6f}, rgb(0xef6c00)),
                  part(Mesh::sphere(), {-0.22f, 0.45f, -0.1f}, {0.5f, 0.8f, 0.6f}, rgb(0xef6c00)),
                  part(Mesh::cylinder(), {0, 0.92f, 0}, {0.1f, 0.22f, 0.1f}, rgb(0x558b2f))});
            // Spans y 0 to 0.9, so the tip of the stalk, which reaches 1.03, is outside the
            // collider.
            targetBox(root, {0, 0.45f, 0}, {1.1f, 0.9f, 1.0f});
            break;
        case 3:  // a balloon on a string
            show(model, {part(Mesh::box(), {0, 0.8f, 0}, {0.02f, 1.6f, 0.02f}, white),
                         part(Mesh::sphere(), {0, 2.0f, 0}, {0.85f, 1.0f, 0.85f}, rgb(0xd81b60)),
                         part(Mesh::sphere(), {-0.15f, 2.2f, -0.3f}, vec3(0.18f), rgb(0xf48fb1)),
                         part(Mesh::cone(), {0, 1.45f, 0}, {0.16f, 0.14f, 0.16f}, rgb(0xd81b60),
                              {180, 0, 0})});
            // Only the balloon can be hit, not the string. The sphere covers y 1.5 to 2.5, the
            // balloon's full height, and is slightly wider than it: 0.5 to each side against
            // 0.425.
            root.add<SphereCollider>().center = {0, 2.0f, 0};
            root.get<SphereCollider>()->radius = 0.5f;
            break;
        case 4:  // a vase
            show(model,
                 {part(Mesh::sphere(), {0, 0.45f, 0}, {0.8f, 0.9f, 0.8f}, rgb(0x26a69a)),
                  part(Mesh::cylinder(), {0, 1.0f, 0}, {0.32f, 0.4f, 0.32f}, rgb(0x26a69a)),
                  part(Mesh::cylinder(), {0, 1.22f, 0}, {0.46f, 0.08f, 0.46f}, rgb(0x00796b)),
                  part(Mesh::cylinder(), {0, 0.45f, -0.02f}, {0.82f, 0.1f, 0.82f}, rgb(0xffd54f))});
            targetBox(root, {0, 0.62f, 0}, {0.8f, 1.25f, 0.8f});
            break;
        // Kind 5, and also where any other unlisted number ends up.
        default:  // a training dummy
            show(model, {part(Mesh::cylinder(), {0, 0.6f, 0}, {0.12f, 1.2f, 0.12f}, wood),
                         part(Mesh::capsule(), {0, 1.25f, 0}, {0.6f, 0.45f, 0.5f}, rgb(0xd7c27a)),
                         part(Mesh::sphere(), {0, 1.95f, 0}, vec3(0.45f), rgb(0xe6d48f)),
                         part(Mesh::box(), {0, 1.45f, 0}, {1.3f, 0.14f, 0.14f}, wood),
                         part(Mesh::cylinder(), {0, 1.25f, -0.26f}, {0.34f, 0.04f, 0.34f}, red,
                              {90, 0, 0})});
            // Covers the body and most of the head, x -0.35 to 0.35. The crossbar reaches 0.65 to
            // each side, so its ends are outside the collider.
            targetBox(root, {0, 1.3f, 0}, {0.7f, 1.6f, 0.6f});
            break;
    }
}

void buildHeart(SceneObject& root) {
    root.name = "heart";
    root.tag = std::string(tags::heart);
    SphereCollider& c = root.add<SphereCollider>();
    c.radius = 0.55f;
    // A trigger reports overlaps without acting as a solid obstacle.
    c.isTrigger = true;
    root.add<Animator>().controller = bobController();
    const vec4 red = rgb(0xff3b5c);
    show(root.addChild("model"),
         {part(Mesh::sphere(), {-0.17f, 0.1f, 0}, {0.42f, 0.42f, 0.3f}, red),
          part(Mesh::sphere(), {0.17f, 0.1f, 0}, {0.42f, 0.42f, 0.3f}, red),
          part(Mesh::cone(), {0, -0.18f, 0}, {0.66f, 0.42f, 0.3f}, red, {0, 0, 180}),
          part(Mesh::sphere(), {-0.2f, 0.2f, -0.12f}, vec3(0.1f), rgb(0xffcdd2))},
         glow({1, 1, 1, 1}));
}

// Built one unit long along local z, starting at the root's origin, with x as the thin depth and y
// as the width. Scaling the root's z by a length therefore stretches the collider, the band and
// the edges together, and carries the far-end marker with them.
void buildWind(SceneObject& root) {
    root.name = "wind";
    root.tag = "wind";
    BoxCollider& c = root.add<BoxCollider>();
    // Half a unit forward, so the box runs from z 0 to 1 rather than being centred on the root.
    c.center = {0, 0, 0.5f};
    c.size = {tune::windDepth, tune::windWidth, 1.f};
    c.isTrigger = true;
    wind& w = root.add<wind>();
    w.power = tune::windPower;
    SceneObject& marker = root.addChild("point");
    // The far end of the unit-long zone; `point` gives the wind component that end as an object.
    marker.setLocalPosition({0, 0, 1});
    w.point = &marker;
    // The look: a deep blue band along the stroke with navy edges, flowing white chevrons and
    // a white head at the far end: it reads on the pale sky, on the sea and over the islands.
    show(root.addChild("band"),
         {part(Mesh::box(), {0, 0, 0.5f}, {0.02f, tune::windWidth, 1.f}, {1, 1, 1, 1})},
         glow(rgb(0x01579b, 0.5f)));
    // Each strip is centred on the band's border, so half of its 0.1 width lies beyond the
    // collider. The -0.02 in x lifts the strips off the band's face; the chevrons and the head use
    // -0.03 to lie further out still.
    show(root.addChild("edges"),
         {part(Mesh::box(), {-0.02f, tune::windWidth * 0.5f, 0.5f}, {0.03f, 0.1f, 1.f},
               {1, 1, 1, 1}),
          part(Mesh::box(), {-0.02f, -tune::windWidth * 0.5f, 0.5f}, {0.03f, 0.1f, 1.f},
               {1, 1, 1, 1})},
         glow(rgb(0x002f6c, 0.95f)));
    WindLook& look = root.add<WindLook>();
    // Made once and handed to all ten chevrons.
    const MaterialPtr mark = glow(rgb(0xffffff));
    for (int i = 0; i < 10; ++i) {
        SceneObject& chev = root.addChild("c" + std::to_string(i));
        // Two mirrored bars form a V pointing along +z. Half a bar is 0.31 long; turned by 50
        // degrees it spans about 0.20 in y and 0.24 in z, which cancels the offsets, so the bars
        // meet at the chevron's own origin. Placing the object places its tip.
        show(chev,
             {part(Mesh::box(), {-0.03f, 0.2f, -0.24f}, {0.03f, 0.62f, 0.12f}, {1, 1, 1, 1},
                   {-50, 0, 0}),
              part(Mesh::box(), {-0.03f, -0.2f, -0.24f}, {0.03f, 0.62f, 0.12f}, {1, 1, 1, 1},
                   {50, 0, 0})},
             mark);
        // The chevrons get no position here; WindLook receives them through this list, in order
        // from c0 to c9.
        look.marks.push_back(&chev);
    }
    SceneObject& head = root.addChild("head");
    // The quarter turn about x lays the cone's axis along +z: 0.7 long, 1.0 across and nearly flat
    // in x.
    show(head,
         {part(Mesh::cone(), {-0.03f, 0, 0.15f}, {0.04f, 0.7f, 1.0f}, {1, 1, 1, 1}, {90, 0, 0})},
         glow(rgb(0xffffff, 0.95f)));
    look.head = &head;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void buildPlatform(SceneObject& root, float width, vec4 top, vec4 side) {
    // The root's name is left to the caller, since the menu also builds its own platforms with
    // this function.
    root.tag = std::string(tags::platform);
    BoxCollider& c = root.add<BoxCollider>();
    // Puts the top face at y 0 (-0.6 + 0.6), so an object placed at the platform's position stands
    // on its surface.
    c.center = {0, -0.6f, 0};
    c.size = {width, 1.2f, 2.4f};
    const vec4 rock = side * vec4(0.75f, 0.75f, 0.75f, 1.f);
    // The slab and the block below it fill the collider's height, y -1.2 to 0. The cone hangs
    // beneath, down to -2.6, and the small tuft rises 0.04 above the surface; neither has a
    // collider.
    show(root.addChild("model"),
         {part(Mesh::box(), {0, -0.15f, 0}, {width, 0.3f, 2.4f}, top),
          part(Mesh::box(), {0, -0.75f, 0}, {width * 0.92f, 0.9f, 2.2f}, side),
          part(Mesh::cone(), {0, -1.9f, 0}, {width * 0.85f, 1.4f, 2.0f}, rock, {180, 0, 0}),
          part(Mesh::box(), {width * 0.3f, -0.02f, -1.0f}, {0.3f, 0.12f, 0.3f},
               top * vec4(0.8f, 0.9f, 0.8f, 1.f))});
}

// The builders run when a template is made, not in these loops, so `i` is captured by value; a
// reference would outlive the loop variable.
void registerFieldTemplates(Engine& engine) {
    for (int i = 0; i < 3; ++i)
        engine.resources.addTemplate(kPlatforms[i], [i](Engine&, SceneObject& root) {
            root.name = "platform0" + std::to_string(i);
            const PlatformLook& l = kPlatformLooks[i];
            buildPlatform(root, l.width, rgb(l.top), rgb(l.side));
        });
    for (int i = 0; i < 6; ++i)
        engine.resources.addTemplate(kTargets[i],
                                     [i](Engine&, SceneObject& root) { buildTarget(root, i); });
    engine.resources.addTemplate("heart", [](Engine&, SceneObject& root) { buildHeart(root); });
    engine.resources.addTemplate("wind", [](Engine&, SceneObject& root) { buildWind(root); });
}

}  // namespace sk::archery_content
