// The archery duel's content: its scenes ("main" as number 1, "gameMission" as number 2) and
// its templates (by resource path: "wind", "heart", "FX/...", and the match's own under
// "archery/...").
#pragma once

namespace sk {

class Engine;

// Registers the archery scenes and templates with `engine` (scenes.add, resources.addTemplate).
void registerArcheryContent(Engine& engine);

}  // namespace sk
