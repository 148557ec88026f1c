// IslandTint: gives the match's islands the look of the level's place.
//
// The platform templates are shared by every level; this component, on the match's manager
// object, swaps the material of each new platform's "model" (and of `start`, on its first run)
// for `material`, a tint of the lit material, whenever gameManage::platformLast changes. It
// changes nothing of the match's.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"
#include "platform/render.h"

namespace sk {

class gameManage;

class IslandTint : public ComponentOf<IslandTint> {
  public:
    SK_COMPONENT(IslandTint)
    Ref<gameManage> gm;      // whose platformLast is watched (scene)
    Ref<SceneObject> start;  // the platform the course starts from (scene)
    MaterialPtr material;    // the islands' material (scene)

    void firstRun() override;
    void frame() override;

  private:
    void tint(SceneObject& platform) const;
    Ref<SceneObject> last_;
};

}  // namespace sk
