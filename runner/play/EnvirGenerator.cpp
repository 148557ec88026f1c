// EnvirGenerator: spawning and recycling the scenery segments.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/play/EnvirGenerator.h"
#include "runner/play/EnvironmentSettings.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void EnvirGenerator::firstRun() {
    playerTransform = engine().findWithTag("Player");
    for (int i = 0; i < pltOnScreen; ++i) spawnPlatform();
}

void EnvirGenerator::physicsStep() {
    if (!playerTransform) return;
    // With two segments of 250 spawned, spawnZ is 500, so the first move comes once the runner
    // passes z = 200; that raises spawnZ to 750 and the next threshold to 450.
    if (playerTransform->position().z - 200 > spawnZ - platformSize * float(pltOnScreen))
        movePlatform();
}

void EnvirGenerator::spawnPlatform() {
    if (platformPrefab.empty()) return;
    Engine& e = engine();
    const Ref<SceneObject>& templ =
        platformPrefab[size_t(e.random.range(0, int(platformPrefab.size())))];
    if (!templ) return;
    SceneObject& copy = e.spawn(*templ);
    copy.setParent(&object(), true);
    copy.setPosition({0, 0, spawnZ});
    // Advances only after a copy is placed, so the early returns above use up no stretch of track.
    spawnZ += platformSize;
    go.emplace_back(&copy);
    if (go.size() == 6) {
        if (go.front()) e.destroy(*go.front());
        go.erase(go.begin());
    }
}

void EnvirGenerator::movePlatform() {
    if (go.empty()) return;
    // Wrapping here, just before the index is used, keeps it in range even if the list has changed
    // size since the last call; two segments take turns 0, 1, 0.
    if (count >= int(go.size())) count = 0;
    if (Ref<SceneObject>& segment = go[size_t(count)]) {
        segment->setPosition({0, 0, spawnZ});
        if (auto* dressing = segment->get<EnvironmentSettings>()) dressing->Dress();
    }
    spawnZ += platformSize;
    count += 1;
}

}  // namespace sk
