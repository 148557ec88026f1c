// What the menu scene's source files share: the backdrop field (menu_field.cpp) and the menu's
// screen (menu_screen.cpp), assembled by buildMenuScene (menu_scene.cpp). Only content/archery/
// includes this header.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/engine.h"

namespace sk {
class control;
class mainManage;
}  // namespace sk

namespace sk::archery_content {

// ---- The field (menu_field.cpp) -------------------------------------------------------------
struct MenuField {
    Ref<control> archer;                    // the demonstration archer (mainDO set)
    std::vector<Ref<SceneObject>> targets;  // tagged "objMain"
    std::vector<Ref<SceneObject>> begins;   // the finger guide's start points
    std::vector<Ref<SceneObject>> ends;     // and its end points
};
// Registers the resource template "finger" (once per engine).
void registerMenuTemplates(Engine& engine);
// Builds the light, camera, demonstration archer, targets and guide points.
MenuField buildMenuField(Engine& engine);

// ---- The screen (menu_screen.cpp) -----------------------------------------------------------
// Builds the menu's canvas (title, play, levels, guide toggle, the way to the runner game, the
// level-select panel with its button template, the loading panel) and sets the UI fields of
// `menu`: levelSelectUI, btnLevel, levelSlider, levelObj, guideText, loadingUI.
void buildMenuScreen(Engine& engine, mainManage& menu);

}  // namespace sk::archery_content
