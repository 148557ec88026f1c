// The match scene "gameMission": the manager, the start platform, the player's archer, the
// camera that follows it with the touch plane and the kill volumes, the backdrop, the match
// screen, the stroke drawing and, for --autoplay, the autoplayer.

// ---- Includes -------------------------------------------------------------------------------
#include <cmath>
#include <vector>

#include "archery/combat/controlWind.h"
#include "archery/combat/destroyBox.h"
#include "archery/combat/smoothFollow.h"
#include "archery/flow/MatchAutoplay.h"
#include "archery/flow/gameManage.h"
#include "archery/flow/soundResources.h"
#include "common/vocabulary.h"
#include "content/archery/archery_parts.h"
#include "content/archery/tuning.h"
#include "platform/camera.h"
#include "platform/physics.h"

namespace sk::archery_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

namespace tune = archery_tuning;

// The camera trails the archer from here: ahead of it, so that the opponent ~12 units on is on
// screen, and above it, leaving the sky for the strokes.
constexpr vec3 kCameraOffset{6.f, 3.2f, -24.f};
// At least this much shows up and down (what a landscape window sees: the archers large) and
// across (what a portrait phone sees: both archers and the arrow's way between them, 15.6 units
// at the field, from 9:16 to 9:21).
constexpr float kFieldOfView = 38.f;
constexpr float kHorizontalFieldOfView = 36.f;
// The tallest and the widest screens the touch plane is made for (width ÷ height).
constexpr float kTallestAspect = 9.f / 21.f;
constexpr float kWidestAspect = 21.f / 9.f;
// The touch plane lies this far in front of the field (world z), so that the camera's ray meets
// it before any wind zone, arrow or archer, whose volumes reach at most 1 unit out of z = 0.
constexpr float kTouchPlaneZ = -1.5f;
// The top of the screen kept for the hearts, level and mission (as a fraction of its height):
// strokes there do not start.
constexpr float kHudBand = 0.14f;

const vec4 kSky = {0.58f, 0.82f, 0.98f, 1.f};

void addKillVolume(SceneObject& camera, const char* name, vec3 local, vec3 size) {
    SceneObject& v = camera.addChild(name);
    v.setLocalPosition(local);
    BoxCollider& c = v.add<BoxCollider>();
    c.size = size;
    c.isTrigger = true;
    v.add<destroyBox>();
}

void buildBackdrop(Engine& e, SceneObject& camera) {
    // The sea and the far hills move with the camera; the clouds stay, and drift past.
    // The sea is made of tiles so that every part of it has vertices near the eye: the fog's
    // distance is interpolated between vertices, and one huge face would read as all far.
    SceneObject& sea = camera.addChild("sea");
    sea.setLocalPosition({0, -12.f - kCameraOffset.y, 0});
    {
        std::vector<MeshPart> tiles;
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 14; ++j) {
                const vec4 tint = rgb(0x2b8fd6);
                tiles.push_back(part(Mesh::box(),
                                     {-110.f + 20.f * float(i), -0.5f, -10.f + 20.f * float(j)},
                                     {20, 1, 20}, tint));
            }
        MeshRenderer& r = sea.add<MeshRenderer>();
        r.mesh = Mesh::merge(std::span<const MeshPart>(tiles));
        r.material = litWhite();
    }
    SceneObject& hills = camera.addChild("hills");
    hills.setLocalPosition({0, -12.f - kCameraOffset.y, 210});
    show(hills, {part(Mesh::cone(), {-90, 14, 0}, {90, 34, 30}, rgb(0x7aa7c7)),
                 part(Mesh::cone(), {-20, 10, 12}, {70, 26, 30}, rgb(0x86b3cf)),
                 part(Mesh::cone(), {60, 16, 0}, {110, 38, 30}, rgb(0x739fbf)),
                 part(Mesh::cone(), {140, 11, 10}, {80, 28, 30}, rgb(0x86b3cf))});
    const MeshPtr cloud =
        Mesh::merge({part(Mesh::sphere(), {0, 0, 0}, {3.2f, 1.8f, 1.6f}, {1, 1, 1, 1}),
                     part(Mesh::sphere(), {1.6f, 0.5f, 0}, {2.4f, 2.0f, 1.6f}, {1, 1, 1, 1}),
                     part(Mesh::sphere(), {-1.5f, 0.2f, 0}, {2.2f, 1.5f, 1.4f}, {1, 1, 1, 1}),
                     part(Mesh::sphere(), {0.4f, -0.4f, 0}, {4.2f, 1.2f, 1.6f}, {1, 1, 1, 1})});
    const MaterialPtr white = Material::make({1, 1, 1, 0.92f}, true);
    for (int i = 0; i < 60; ++i) {
        SceneObject& c = e.createObject("cloud");
        const float x = -30.f + 9.5f * float(i) + float((i * 37) % 5);
        const float y = 7.f + float((i * 53) % 9);
        const float z = 25.f + float((i * 29) % 30);
        c.setPosition({x, y, z});
        c.setLocalScale(vec3(0.8f + 0.1f * float(i % 4)));
        MeshRenderer& r = c.add<MeshRenderer>();
        r.mesh = cloud;
        r.material = white;
    }
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void buildMissionScene(Engine& e) {
    RenderSettings& look = renderSettings(e);
    look.ambient = {0.55f, 0.57f, 0.62f};
    look.fog = true;
    look.fogColour = kSky;
    look.fogStart = 70;
    look.fogEnd = 260;
    SceneObject& sun = e.createObject("sun");
    sun.setEulerAngles({48, -35, 0});
    sun.add<Light>().intensity = 0.85f;

    SceneObject& manager = e.createObject("gameManage");
    manager.tag = std::string(tags::gameManage);
    gameManage& gm = manager.add<gameManage>();
    manager.add<soundResources>();  // the clip player of the animation states' sound cues

    SceneObject& start = e.createObject("startPlatform");
    buildPlatform(start, 4.2f, rgb(0x7cb342), rgb(0x8d6e4a));

    const MatchScreen screen = buildMatchScreen(e, gm);
    SceneObject& player = buildPlayerArcher(e, *screen.heartIcon);
    player.setPosition(start.position());

    for (const char* p : kPlatforms) gm.platform.push_back(e.resources.loadTemplate(p));
    for (const char* p : kEnemies) gm.enemyObj.push_back(e.resources.loadTemplate(p));
    gm.missionObj.assign(13, nullptr);
    for (int t = 3; t <= 6; ++t)
        gm.missionObj[size_t(t)] = e.resources.loadTemplate(kEnemies[t - 3]);
    for (int t = 7; t <= 12; ++t)
        gm.missionObj[size_t(t)] = e.resources.loadTemplate(kTargets[t - 7]);
    gm.player = &player;
    gm.platformLast = &start;
    gm.glHeart = tune::glHeart;
    gm.gameOverUI = screen.gameOverUI;
    gm.gameOverText = screen.gameOverText;
    gm.reliveUI = screen.reliveUI;
    gm.btnReliveObj = screen.btnReliveObj;
    gm.btnNextObj = screen.btnNextObj;
    gm.reliveTime = screen.reliveTime;

    // ---- Camera, touch plane, kill volumes ----
    SceneObject& cam = e.createObject("Main Camera");
    cam.tag = std::string(tags::mainCamera);
    Camera& camera = cam.add<Camera>();
    camera.fieldOfView = kFieldOfView;
    camera.minHorizontalFieldOfView = kHorizontalFieldOfView;
    camera.background = kSky;
    cam.setPosition(player.position() + kCameraOffset);
    smoothFollow& follow = cam.add<smoothFollow>();
    follow.target = &player;
    follow.smoothTime = 0.45f;

    // The plane reaches past the bottom and the sides of every screen shape; its top stays
    // below the HUD band of a 9:16 phone (taller phones keep more sky above it; in a landscape
    // window it reaches the top, where the HUD's own panels take the presses on them).
    const float depth = kTouchPlaneZ - kCameraOffset.z;  // from the camera
    auto halfHeight = [&](float aspect) {
        const vec2 screen{aspect * 1000.f, 1000.f};
        return depth * std::tan(glm::radians(camera.verticalFieldOfView(screen) * 0.5f));
    };
    const float top = halfHeight(9.f / 16.f) * (1 - 2 * kHudBand);
    const float bottom = -halfHeight(kTallestAspect) * 1.2f;
    const float halfWidest = halfHeight(kWidestAspect) * kWidestAspect;
    SceneObject& touch = cam.addChild("touchPlane");
    touch.tag = std::string(tags::touchPlane);
    touch.setLocalPosition({0, (top + bottom) * 0.5f, depth});
    BoxCollider& touchBox = touch.add<BoxCollider>();
    touchBox.size = {halfWidest * 2.4f, top - bottom, 0.05f};
    touchBox.isTrigger = true;

    addKillVolume(cam, "killFloor", {0, -24, 24}, {140, 4, 60});
    addKillVolume(cam, "killCeiling", {0, 42, 24}, {140, 4, 60});
    addKillVolume(cam, "killBehind", {-34, 8, 24}, {4, 70, 60});
    addKillVolume(cam, "killAhead", {44, 8, 24}, {4, 70, 60});

    buildBackdrop(e, cam);

    e.createObject("windControl").add<controlWind>();
    buildDuelSounds(e);

    if (e.app.autoplay && !e.app.replaying) {
        // Last, so that it looks at the camera after the follower has moved it.
        SceneObject& player = e.createObject("autoplay");
        player.tag = "autoplay";  // not part of the game's state: a replay plays its input alone
        MatchAutoplay& bot = player.add<MatchAutoplay>();
        bot.gm = &gm;
        bot.camera = &camera;
        bot.touchPlane = &touch;
    }
}

}  // namespace sk::archery_content
