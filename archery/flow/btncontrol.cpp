// btncontrol: a level button's number and marks, and its release starting the level.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/flow/btncontrol.h"

#include <string>

#include "archery/flow/mainManage.h"
#include "common/keys.h"
#include "common/vocabulary.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void btncontrol::begin() {
    if (levelNumText) levelNumText->text = std::to_string(levelNum);
    if (lockObj) lockObj->setActive(!unLockDO);
    // A level with no stored entry reads as 0, so its completed mark stays hidden.
    if (completeUI)
        completeUI->setActive(engine().store().getInt(keys::levelComplete(levelNum), 0) == 1);
}

void btncontrol::pointerUp() {
    Engine& e = engine();
    // A missing menu object, component or panel only skips the loading panel; the level still
    // starts.
    if (SceneObject* g = e.findWithTag(tags::gameManage))
        if (mainManage* menu = g->get<mainManage>(); menu && menu->loadingUI)
            menu->loadingUI->setActive(true);
    // The level is stored before the scene is loaded because gameManage::firstRun reads this key
    // to choose the mission.
    e.store().setInt(keys::level, levelNum);
    e.scenes.load("gameMission");
}

}  // namespace sk
