// ClaimedMarks: shows "claimed" on the challenge rows whose reward was taken.
//
// The challenges panel shows a lock marker while a challenge is locked and a claim button while
// it is claimable, and neither once it is claimed. Every physics step (after the panel's), a row
// that shows neither gets its claimed mark, so a claimed challenge reads as done, not as blank.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/engine.h"

namespace sk {

class ClaimedMarks : public ComponentOf<ClaimedMarks> {
  public:
    SK_COMPONENT(ClaimedMarks)
    struct Row {
        Ref<SceneObject> lock;  // may be unset (the starter challenges have no lock marker)
        Ref<SceneObject> claim;
        Ref<SceneObject> mark;
    };
    std::vector<Row> rows;

    void physicsStep() override {
        for (Row& r : rows) {
            if (!r.mark) continue;
            const bool locked = r.lock && r.lock->activeSelf();
            const bool claimable = r.claim && r.claim->activeSelf();
            const bool claimed = !locked && !claimable;
            if (r.mark->activeSelf() != claimed) r.mark->setActive(claimed);
        }
    }
};

}  // namespace sk
