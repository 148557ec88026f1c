// The scene list: which builder makes which scene.

// ---- Includes -------------------------------------------------------------------------------
#include "content/scenes.h"

#include "content/runner/runner_content.h"
#include "platform/engine.h"
#ifdef SKARVEL_HAS_ARCHERY
#include "content/archery/archery_scenes.h"
#endif

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void registerContent(Engine& engine) {
    registerRunnerContent(engine);
#ifdef SKARVEL_HAS_ARCHERY
    registerArcheryContent(engine);
#endif
}

}  // namespace sk
