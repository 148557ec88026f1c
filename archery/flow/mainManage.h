// mainManage: the archery duel's level-select menu (scene "main"), on the object tagged
// "gameManage" (with the scene's clip player, soundResources).
//
// First run: the first finger guide is due 2 seconds of game time later; unLockNum becomes the
// highest level N (levelCount down to 1) whose "levelComplete<N>" reads 1, or 0; one copy of the
// template btnLevel per level is spawned at the template's place, given the template's parent
// (which lines the copies up), local scale 1, shown, given levelNum = j + 1 and unLockDO =
// (j + 1 <= unLockNum + 2), and begun (btncontrol::begin). levelHeight = 70 × the rows of ten
// buttons, a partial row counting whole (700 for 100 or 95 levels, 0 for none).
//
// Every frame, the finger guide that shows how to draw a wind zone:
//   1. when the game time is past timeTemp and the guide is on (guideDO): timeTemp = now +
//      fingerCD; a start and an end point are drawn at random from fingerPointBegin and
//      fingerPointEnd; the resource templates "wind" and "finger" are spawned at the start point;
//      fingerDO is set.
//   2. while fingerDO: the finger takes one smooth-damp step (velocity, smoothTime seconds)
//      towards the end point; the wind zone faces the finger and its local Z scale becomes the
//      finger's distance from the start point, as a drawn zone would; within 0.1 units of the
//      end point the finger and the zone are destroyed and fingerDO is cleared.
// The zone is a working one: it pushes the demonstration archer's arrows while it exists. A
// fingerCD longer than the glide keeps one guide from replacing a running one (whose finger and
// zone would then stay behind).
//
// Operations bound to the menu's controls: btnPlay (loading panel, then "gameMission" at the
// stored level), btnLevelSelect (shows the level-select panel), levelSliderMove (levelObj's
// local position becomes (its x, slider value × levelHeight, 0)), btnGuide (switches the guide
// and relabels its button "Guide\nclose" or "Guide\nopen"; a running guide is not stopped).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

class mainManage : public ComponentOf<mainManage> {
  public:
    SK_COMPONENT(mainManage)

    // ---- Fields, in declaration order ----
    Ref<SceneObject> levelSelectUI;  // the level-select panel (scene)
    Ref<SceneObject> btnLevel;       // template of a level button, with btncontrol (scene)
    int32_t levelCount = 0;          // level buttons to make (scene)
    Ref<Slider> levelSlider;         // scrolls the buttons (scene)
    Ref<SceneObject> levelObj;       // the buttons' container, moved by the slider (scene)
    Ref<Label> guideText;            // the guide toggle's label (scene)
    std::vector<Ref<SceneObject>> fingerPointBegin;  // possible guide start points (scene)
    std::vector<Ref<SceneObject>> fingerPointEnd;    // possible guide end points (scene)
    float fingerCD = 0;           // seconds from one guide's start to the next's (scene)
    Ref<SceneObject> loadingUI;   // shown just before the match scene loads (scene)
    bool fingerDO = false;        // a finger guide is running
    Ref<SceneObject> fingerTemp;  // the running guide's finger
    Ref<SceneObject> fingerPointBeginTemp;
    Ref<SceneObject> fingerPointEndTemp;
    float timeTemp = 0;        // game time (seconds) at which the next guide may start
    float levelHeight = 0;     // scroll range of levelObj, in its parent's units
    int32_t unLockNum = 0;     // the highest completed level, 0 when none
    Ref<SceneObject> windObj;  // the running guide's wind zone
    float smoothTime = 1;      // seconds of the finger's glide
    vec3 velocity{0.f};        // glide state, kept from one guide to the next
    bool guideDO = true;       // the guide is switched on

    // ---- Hooks ----
    void firstRun() override;
    void frame() override;
    void declareOperations() override;

    // ---- Operations bound to the menu's controls ----
    void btnPlay();          // loading panel, then the scene "gameMission"
    void btnLevelSelect();   // shows levelSelectUI
    void levelSliderMove();  // scrolls levelObj by the slider's value
    void btnGuide();         // toggles guideDO and relabels guideText

  private:
    void startGuide();
    void advanceGuide();
};

}  // namespace sk
