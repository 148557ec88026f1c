// The scene "main": the archery duel's level-select menu over a backdrop in which the
// demonstration archer shoots at targets while the finger guide draws wind zones for it.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/control.h"
#include "archery/flow/mainManage.h"
#include "archery/flow/soundResources.h"
#include "common/vocabulary.h"
#include "content/archery/archery_parts.h"
#include "content/archery/menu_parts.h"

namespace sk::archery_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr int kLevelCount = 100;
// Seconds from one finger guide's start to the next: longer than the finger's glide (about
// 3.5 s with a smoothing time of 1 s over the guide's strokes), so that guides never overlap.
constexpr float kFingerCD = 6.f;

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void buildMenuScene(Engine& e) {
    registerMenuTemplates(e);
    // The menu component and the scene's clip player share the object tagged "gameManage".
    SceneObject& manager = e.createObject("mainManage");
    manager.tag = std::string(tags::gameManage);
    mainManage& menu = manager.add<mainManage>();
    manager.add<soundResources>();
    menu.levelCount = kLevelCount;
    menu.fingerCD = kFingerCD;

    const MenuField field = buildMenuField(e);
    menu.fingerPointBegin = field.begins;
    menu.fingerPointEnd = field.ends;
    buildMenuScreen(e, menu);
    buildDuelSounds(e);
}

}  // namespace sk::archery_content
