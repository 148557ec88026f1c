// The scene list: which builder makes which scene.

// ---- Includes -------------------------------------------------------------------------------
#include "content/scenes.h"

#include "content/archery/archery_scenes.h"
#include "content/runner/runner_content.h"
#include "platform/engine.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void registerContent(Engine& engine) {
    registerRunnerContent(engine);
    registerArcheryContent(engine);
}

}  // namespace sk
