// Registers the archery duel's scenes and templates.

// ---- Includes -------------------------------------------------------------------------------
#include "content/archery/archery_scenes.h"

#include "content/archery/archery_parts.h"
#include "platform/engine.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void registerArcheryContent(Engine& engine) {
    // Nothing is built here: the engine receives builders under resource paths and scene numbers.
    // Templates are registered before the scenes that belong with them, and menu and match are
    // told apart by the numbers 1 and 2.
    archery_content::registerFieldTemplates(engine);
    archery_content::registerArcherTemplates(engine);
    archery_content::registerEffectTemplates(engine);
    engine.scenes.add(1, "main", archery_content::buildMenuScene);
    engine.scenes.add(2, "gameMission", archery_content::buildMissionScene);
}

}  // namespace sk
