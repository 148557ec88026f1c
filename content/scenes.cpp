// The scene list: which builder makes which scene.

// ---- Includes -------------------------------------------------------------------------------
#include "content/scenes.h"
#include "platform/engine.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void registerContent(Engine& engine) {
    // Scene 0 is the runner game. Until its content lands it is an empty stage with its camera.
    engine.scenes.add(0, "runner", [](Engine& e) {
        SceneObject& camera = e.createObject("Main Camera");
        camera.tag = "MainCamera";
        camera.setPosition({0, 8, -10});
    });
}

}  // namespace sk
