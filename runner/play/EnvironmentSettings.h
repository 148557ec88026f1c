// EnvironmentSettings: the random dressing of one scenery segment of the runner game.
//
// Each of the four decoration spots holds alternatives that start switched off; dressing
// switches one random alternative of each spot on, and each of the first four bridges on with
// an even chance. Nothing is switched off, so a recycled segment keeps its earlier dressing.
// Runs as the segment copy's first run and again each time EnvirGenerator recycles it.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/engine.h"

namespace sk {

class EnvironmentSettings : public ComponentOf<EnvironmentSettings> {
  public:
    SK_COMPONENT(EnvironmentSettings)
    // Alternatives for each decoration spot (scene), at least one each.
    std::vector<Ref<SceneObject>> point1, point2, point3, point4;
    // At least four bridges (scene).
    std::vector<Ref<SceneObject>> Bridges;

    void firstRun() override { Dress(); }
    // Switches on one random alternative per spot and each bridge with an even chance.
    void Dress();
};

}  // namespace sk
