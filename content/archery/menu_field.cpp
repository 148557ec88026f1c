// The menu's backdrop field: the light, the camera, the demonstration archer on its platform,
// the targets it shoots at (tag "objMain"), the finger guide's start and end points, and the
// guide's "finger" template.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/control.h"
#include "common/vocabulary.h"
#include "content/archery/archery_parts.h"
#include "content/archery/menu_parts.h"
#include "platform/camera.h"

namespace sk::archery_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

const vec4 kSky = {0.58f, 0.82f, 0.98f, 1.f};
// Where the camera looks at the field from: the archer and the targets fill the band of the
// screen between the title and the menu's buttons.
constexpr vec3 kCameraAt{5.3f, 1.2f, -21.f};
// At least this much shows up and down (a landscape window) and across: the field from the
// archer's platform to the far target's, -2.1 to 12.7, with a margin, on every phone shape.
constexpr float kFieldOfView = 46.f;
constexpr float kHorizontalFieldOfView = 42.f;
constexpr float kDemoFireCD = 2.5f;  // seconds between the demonstration archer's shots

// The targets the demonstration archer shoots at: where they stand and which look they have.
struct MenuTarget {
    vec3 at;
    int kind;  // index into kTargets
};
constexpr MenuTarget kMenuTargets[] = {{{9.6f, -0.6f, 0}, 0}, {{11.4f, 3.f, 0}, 3}};

void buildFinger(SceneObject& root) {
    root.name = "finger";
    show(root,
         {part(Mesh::sphere(), {0, 0, -0.3f}, vec3(0.34f), rgb(0xffffff)),
          part(Mesh::cylinder(), {0.05f, -0.55f, -0.3f}, {0.26f, 0.8f, 0.26f}, rgb(0xffe0c4)),
          part(Mesh::sphere(), {0.1f, -1.05f, -0.3f}, {0.6f, 0.5f, 0.4f}, rgb(0xffe0c4))},
         glow({1, 1, 1, 0.95f}));
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void registerMenuTemplates(Engine& engine) {
    if (engine.resources.hasTemplate("finger")) return;
    engine.resources.addTemplate("finger", [](Engine&, SceneObject& root) { buildFinger(root); });
}

MenuField buildMenuField(Engine& e) {
    MenuField f;
    RenderSettings& look = renderSettings(e);
    look.ambient = {0.55f, 0.57f, 0.62f};
    SceneObject& sun = e.createObject("sun");
    sun.setEulerAngles({48, -35, 0});
    sun.add<Light>().intensity = 0.85f;

    SceneObject& cam = e.createObject("Main Camera");
    cam.tag = std::string(tags::mainCamera);
    Camera& camera = cam.add<Camera>();
    camera.fieldOfView = kFieldOfView;
    camera.minHorizontalFieldOfView = kHorizontalFieldOfView;
    camera.background = kSky;
    cam.setPosition(kCameraAt);

    SceneObject& start = e.createObject("startPlatform");
    buildPlatform(start, 4.2f, rgb(0x7cb342), rgb(0x8d6e4a));

    // The demonstration archer: the match's archer with mainDO set; it keeps no hearts.
    SceneObject& heartIcon = e.createObject("heartIcon");
    heartIcon.setActive(false);
    SceneObject& archer = buildPlayerArcher(e, heartIcon);
    archer.setPosition(start.position());
    control& demo = *archer.get<control>();
    demo.mainDO = true;
    demo.fireCD = kDemoFireCD;
    f.archer = &demo;

    for (const MenuTarget& t : kMenuTargets) {
        SceneObject& stand = e.createObject("targetPlatform");
        stand.setPosition(t.at);
        buildPlatform(stand, 2.6f, rgb(0xffe082), rgb(0xc8a165));
        if (SceneObject* tmpl = e.resources.loadTemplate(kTargets[t.kind])) {
            SceneObject& target = e.spawn(*tmpl, t.at, quat(1, 0, 0, 0));
            target.tag = std::string(tags::objMain);
            f.targets.push_back(&target);
        }
    }

    // The guide draws its zones in the arrows' path: from low and near the archer, up and on
    // towards the targets.
    const vec3 begins[] = {{2.5f, 0.8f, 0}, {3.2f, 2.4f, 0}, {2.8f, 4.0f, 0}};
    const vec3 ends[] = {{7.5f, 3.0f, 0}, {8.0f, 1.2f, 0}, {7.0f, 4.6f, 0}};
    SceneObject& points = e.createObject("fingerPoints");
    for (size_t i = 0; i < 3; ++i) {
        SceneObject& b = points.addChild("begin" + std::to_string(i));
        b.setPosition(begins[i]);
        f.begins.push_back(&b);
        SceneObject& en = points.addChild("end" + std::to_string(i));
        en.setPosition(ends[i]);
        f.ends.push_back(&en);
    }
    return f;
}

}  // namespace sk::archery_content
