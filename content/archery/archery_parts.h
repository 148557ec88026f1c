// What the archery content's source files share: resource paths, the look helpers, and the
// builders of templates, animations, the match screen and the scenes. Only content/archery/
// includes this header.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace sk {
class gameManage;
}

namespace sk::archery_content {

// ---- Resource paths -------------------------------------------------------------------------
inline constexpr const char* kArrow = "archery/arrow";
inline constexpr const char* kPlatforms[] = {"archery/platform00", "archery/platform01",
                                             "archery/platform02"};
inline constexpr const char* kEnemies[] = {"archery/enemy00", "archery/enemy01", "archery/enemy02",
                                           "archery/enemy03"};
inline constexpr const char* kProjectiles[] = {"archery/dagger", "archery/stone", "archery/axe",
                                               "archery/fireball"};
inline constexpr const char* kTargets[] = {"archery/target00", "archery/target01",
                                           "archery/target02", "archery/target03",
                                           "archery/target04", "archery/target05"};

// ---- Look helpers (looks.cpp) ---------------------------------------------------------------
vec4 rgb(int hex, float alpha = 1.f);
// One tinted part of a merged figure.
MeshPart part(const MeshPtr& mesh, vec3 position, vec3 scale, vec4 colour,
              vec3 rotation = vec3(0.f));
// Gives `obj` a renderer of the merged `parts` with `material` (the shared lit white material
// when none: the parts' colours tint it).
MeshRenderer& show(SceneObject& obj, std::initializer_list<MeshPart> parts,
                   MaterialPtr material = nullptr);
MaterialPtr litWhite();
MaterialPtr glow(vec4 colour);  // unlit, for effects and indicators

// ---- Animations (anims.cpp) -----------------------------------------------------------------
// The player's body ("body/charters"): idle, aimU/M/D, shoot, jump, happy, angry, dead.
ControllerRef playerBodyController();
// An enemy's body: idle, aim, shoot, happy, angry, dead.
ControllerRef enemyBodyController();
// The archers' own animator, on the root, moving the child "body": hit and jump.
ControllerRef archerOwnController();
// A pickup that bobs and turns (child "model").
ControllerRef bobController();
// An effect's one-shot burst of the children "p0".."p<n-1>" flying out along `directions`.
ControllerRef burstController(const std::vector<vec3>& directions, float seconds, float startScale);

// ---- Figures (figures.cpp) ------------------------------------------------------------------
struct FigureStyle {
    vec4 skin, shirt, trousers, accent;
    int headgear = 0;  // 0 hood, 1 cap, 2 horned helmet, 3 crown, 4 feathered hat
    bool facesLeft = false;
    float bulk = 1;  // body width factor
};
// The parts of an archer made by buildFigure.
struct Figure {
    SceneObject* body = nullptr;         // "body"
    SceneObject* charters = nullptr;     // "body/charters" (the body animator's object)
    SceneObject* torso = nullptr;        // "body/charters/Bip001"
    SceneObject* fireForward = nullptr;  // the bow pivot, under the torso
    SceneObject* firePoint = nullptr;
    SceneObject* jiantou = nullptr;  // the aim indicator
};
// Builds the body, the bow and the indicator of an archer under `root` (its feet at the origin).
Figure buildFigure(SceneObject& root, const FigureStyle& style, const ControllerRef& body);

// ---- Templates (field.cpp, archers.cpp, effects.cpp) ----------------------------------------
void registerFieldTemplates(Engine& engine);   // platforms, targets, heart, wind, projectiles
void registerArcherTemplates(Engine& engine);  // the arrow and the four enemy archers
void registerEffectTemplates(Engine& engine);  // "FX/..."
// Builds the player's archer (tag "Player", with control) as a root object of the scene.
SceneObject& buildPlayerArcher(Engine& engine, SceneObject& heartIcon);
// A platform's look and collider on `root` (top at its origin), for templates and the start.
void buildPlatform(SceneObject& root, float width, vec4 top, vec4 side);

// ---- The match screen (hud.cpp) -------------------------------------------------------------
struct MatchScreen {
    SceneObject* heartIcon = nullptr;  // the hidden heart icon template in the hearts row
    SceneObject* gameOverUI = nullptr;
    Label* gameOverText = nullptr;
    SceneObject* reliveUI = nullptr;
    SceneObject* btnReliveObj = nullptr;
    SceneObject* btnNextObj = nullptr;
    Image* reliveTime = nullptr;
    SceneObject* topBar = nullptr;  // the lowest rect of the HUD's top band (the mission card)
};
// The canvas of the match: hearts, level and mission, pause, relive, game over, hint, and the
// opening card that names the level, its place (`placeName`) and its mission.
MatchScreen buildMatchScreen(Engine& engine, gameManage& gm, int level, const char* placeName);

// ---- Sounds (sounds.cpp) --------------------------------------------------------------------
// The music's volume, as the runner's: the mix leaves the effects and the click room above it.
inline constexpr float kDuelMusicVolume = 0.5f;
// The scene's music loop ("sounds/duel_music", from its first run) and the buttons' click.
void buildDuelSounds(Engine& engine);

// ---- The levels' looks (themes.cpp) ---------------------------------------------------------
// One look per ten levels: the sky (also the fog), the sea and the far hills, a tint of the
// islands, the sun and the ambient light, the clouds.
struct DuelTheme {
    const char* name;
    vec4 sky;
    int sea, hills;
    vec4 islandTint;
    float sunIntensity;
    vec3 sunAngles;  // degrees
    vec3 ambient;
    vec4 cloud;
};
// The look of a level (1..100; others are clamped).
const DuelTheme& themeForLevel(int level);

// ---- Scenes ---------------------------------------------------------------------------------
void buildMissionScene(Engine& engine);  // mission_scene.cpp
void buildMenuScene(Engine& engine);     // menu_scene.cpp

}  // namespace sk::archery_content
