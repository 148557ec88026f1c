// btncontrol: one level button of the menu's level select (scene "main"). mainManage spawns a
// copy per level from its template, sets `levelNum` and `unLockDO`, then calls begin().
//
// begin() shows the number, the lock mark when the level is locked, and the completed mark when
// the store holds "levelComplete<N>" = 1. Pointer events on the button's UI element: a press
// and the pointer leaving do nothing; the release of a press that began on the button shows the
// menu's loading panel, writes "level" = levelNum and loads the scene "gameMission". The release
// does not look at `unLockDO`: the lock mark, drawn over the button, takes the pointer instead.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

class btncontrol : public ComponentOf<btncontrol>, public UIPointerReceiver {
  public:
    SK_COMPONENT(btncontrol)

    // ---- Fields, in declaration order ----
    int32_t levelNum = 0;         // the button's level, from 1 (mainManage)
    Ref<Label> levelNumText;      // shows the level number (template)
    Ref<SceneObject> completeUI;  // the completed mark (template)
    bool unLockDO = false;        // the level is unlocked (mainManage)
    Ref<SceneObject> lockObj;     // the lock mark (template)

    // Shows the number and the marks from the fields and the store.
    void begin();

    // ---- UI pointer events ----
    void pointerDown() override {}
    void pointerExit() override {}
    // Starts the button's level (see the top of this file).
    void pointerUp() override;
};

}  // namespace sk
