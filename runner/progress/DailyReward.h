// DailyReward: the bonus button. While the wait since the last claim runs, the button is
// inactive and its label counts down; then the label reads "Bonus Available!" and a press pays
// 50 coins and starts the wait again. The claim time is shared with FiveDayChallenge.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"
#include "platform/ui.h"
#include "runner/progress/RewardTimer.h"

namespace sk {

class DailyReward : public ComponentOf<DailyReward> {
  public:
    SK_COMPONENT(DailyReward)
    RewardTimerState timer;    // secondsToWait (scene), canGetReward and the computed fields
    Ref<Button> rewardButton;  // the bonus button (scene)
    Ref<Label> displayText;    // "Bonus Available!" or the countdown (scene)

    void firstRun() override;
    void physicsStep() override;
    void declareOperations() override {
        addOperation("GetReward", [this] { GetReward(); });
    }
    // Claims the reward when the wait is over.
    void GetReward();
};

}  // namespace sk
