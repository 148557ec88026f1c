// FiveDayChallenge: raises the "PlayGameFor5Days" challenge in every physics step in which its
// wait since the last claimed reward is over. Its claim pays 50 coins and restarts the wait;
// the claim time is shared with DailyReward.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"
#include "platform/ui.h"
#include "runner/progress/RewardTimer.h"

namespace sk {

class FiveDayChallenge : public ComponentOf<FiveDayChallenge> {
  public:
    SK_COMPONENT(FiveDayChallenge)
    RewardTimerState timer;    // secondsToWait (scene), canGetReward and the computed fields
    Ref<Button> rewardButton;  // not used

    void firstRun() override;
    void physicsStep() override;
    void declareOperations() override {
        addOperation("GetReward", [this] { GetReward(); });
    }
    // Claims the reward when the wait is over.
    void GetReward();
};

}  // namespace sk
