// The runner game's scene (scene 0) and its parts, built in code.
//
// The scene: a stick-figure runner on a start pad, a chain of platforms laid ahead by the
// runner, scenery segments along the track, a camera that follows, and the menu's panels.
// Units: the track runs along +z, platforms every 6 units in five lanes (x = -3 .. 3).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace sk {

class BallBehavior;
class GameManager;
class MenuScript;

// Registers scene 0 ("runner") and the runner game's templates.
void registerRunnerContent(Engine& engine);
// The runner's ad manager on an object of its own, with the ad identifiers of the settings file
// (the scene makes one; it keeps itself across loads).
class AdManager;
AdManager& makeAdManager(Engine& e);

namespace runner_content {

// Ground level: the runner's feet on the start pad and on a landed platform's top.
inline constexpr float kGroundY = 0.75f;
// The skins' colours, by skin index (the runner's head, the shop's skin buttons); skin 0 is the
// figure's own ink.
inline constexpr vec4 kSkinColours[9] = {
    {0.08f, 0.08f, 0.1f, 1}, {0.9f, 0.25f, 0.25f, 1},  {0.25f, 0.55f, 0.95f, 1},
    {0.25f, 0.75f, 0.4f, 1}, {0.98f, 0.75f, 0.15f, 1}, {0.6f, 0.35f, 0.85f, 1},
    {0.95f, 0.5f, 0.15f, 1}, {0.95f, 0.45f, 0.7f, 1},  {0.2f, 0.75f, 0.75f, 1},
};
// Names of objects that scripts, autoplay and tests address.
inline constexpr const char* kStartButton = "StartButton";
inline constexpr const char* kRestartButton = "RestartButton";

// The runner and the parts of it the components point at.
struct RunnerParts {
    SceneObject* root = nullptr;     // tag "Player": BallBehavior, trigger, kinematic body
    SceneObject* figure = nullptr;   // turned by the menu; its child Tilt leans with the bounce
    SceneObject* body = nullptr;     // the stick figure's renderer (black or red)
    MeshRenderer* head = nullptr;    // the head, in the chosen skin's colour
    std::vector<MaterialPtr> skins;  // by skin index
    std::vector<Ref<SceneObject>> props;  // by the wardrobe's entries
    MaterialPtr black, red;
    std::vector<ClipRef> clips;  // bounce clips; the animator has a state of each name
};
RunnerParts buildRunner(Engine& e);

// The platform templates (colour variants, some sliding), the coin and the effects.
struct TrackParts {
    std::vector<Ref<SceneObject>> platforms;
    SceneObject* coin = nullptr;
    SceneObject* coinEffect = nullptr;
    SceneObject* bonusHitEffect = nullptr;
};
TrackParts buildTrackTemplates(Engine& e);
// The start pad under the runner (scores nothing) and the platforms' parent.
SceneObject& buildStartPad(Engine& e);

// The scenery generator with its segment templates.
SceneObject& buildScenery(Engine& e);

// Shared look.
MaterialPtr flat(vec4 colour);
MaterialPtr glow(vec4 colour);
SceneObject& meshObject(SceneObject& parent, std::string name, MeshPtr mesh, MaterialPtr m,
                        vec3 position, vec3 scale, vec3 euler = vec3(0.f));

}  // namespace runner_content
}  // namespace sk
