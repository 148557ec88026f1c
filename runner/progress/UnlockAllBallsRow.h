// UnlockAllBallsRow: the row of the all-skins challenge, which the challenges panel leaves alone.
//
// Every physics step it shows the claim button while the challenge's flag is 1, and the lock
// marker until seven skins are unlocked (the flag is never given a first value, so 0 means
// "not yet" before the seventh unlock and "claimed" after it).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "common/keys.h"
#include "platform/engine.h"
#include "platform/store.h"

namespace sk {

class UnlockAllBallsRow : public ComponentOf<UnlockAllBallsRow> {
  public:
    SK_COMPONENT(UnlockAllBallsRow)
    Ref<SceneObject> lock, claim;

    void physicsStep() override {
        SaveStore& store = engine().store();
        const int flag = store.getInt(keys::UnlockAllBalls, 0);
        if (claim) claim->setActive(flag == 1);
        if (lock) lock->setActive(flag != 1 && store.getInt(keys::Allballunlock, 0) < 7);
    }
};

}  // namespace sk
