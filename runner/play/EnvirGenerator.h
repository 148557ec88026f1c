// EnvirGenerator: lays the runner game's scenery segments end to end along z and recycles the
// one furthest behind as the runner advances, so the world never ends and never grows.
//
// First run: finds the runner (tag "Player") and spawns `pltOnScreen` segments. Every physics
// step: once the runner's z is more than 200 past the start of the look-ahead, the next
// segment in turn moves to the far end and is dressed again (at most one per step).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/engine.h"

namespace sk {

class EnvirGenerator : public ComponentOf<EnvirGenerator> {
  public:
    SK_COMPONENT(EnvirGenerator)
    std::vector<Ref<SceneObject>> platformPrefab;  // segment templates (scene), at least one
    Ref<SceneObject> playerTransform;              // the runner, found at the first run
    float spawnZ = 0;                              // z of the next segment
    float platformSize = 250;                      // length of a segment along z
    int pltOnScreen = 2;                           // segments spawned at the first run
    std::vector<Ref<SceneObject>> go;              // spawned segments, oldest first
    int count = 0;                                 // index in `go` of the next to recycle

    void firstRun() override;
    void physicsStep() override;
    // Spawns a random segment at z = spawnZ under this object; keeps at most five.
    void spawnPlatform();
    // Moves segment `count` to z = spawnZ and dresses it again.
    void movePlatform();
};

}  // namespace sk
