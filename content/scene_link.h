// SceneLink: an app-level button target that opens another scene by name — the way between
// the two games (no game operation loads the other game's scenes).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "platform/engine.h"

namespace sk {

class SceneLink : public ComponentOf<SceneLink> {
  public:
    SK_COMPONENT(SceneLink)
    std::string sceneName;  // the scene "Open" loads (scene)
    float timeScale = 1;    // the time scale set before loading (games leave their own behind)

    void declareOperations() override {
        addOperation("Open", [this] {
            engine().time.setTimeScale(timeScale);
            engine().scenes.load(sceneName);
        });
    }
};

}  // namespace sk
