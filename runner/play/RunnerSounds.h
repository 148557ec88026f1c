// RunnerSounds: the runner scene's sounds beyond the runner's own four (coin, landing, bonus,
// death), each played when what it marks shows in the state it reads every frame:
//   jump      a bounce starts (the runner's landing z moved on);
//   tick, go  the countdown shows 3, 2 and 1, and reaches 0 as the run starts;
//   best      the run's score first passes the best score the scene started with (not on a
//             first game, whose every tile would be a best);
//   purchase  the stored balance falls (a prop, a skin);
//   reward    it rises by `rewardFrom` coins or more at once (a claim, the bonus, a video).
// It only reads: the runner (BallBehavior::BB), the game manager and the store.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/audio.h"
#include "platform/engine.h"

namespace sk {

class RunnerSounds : public ComponentOf<RunnerSounds> {
  public:
    SK_COMPONENT(RunnerSounds)
    Ref<AudioSource> jump, tick, go, best, purchase, reward;
    int rewardFrom = 10;  // coins

    void firstRun() override;
    void frame() override;

  private:
    int lastPosZ_ = 0;
    int lastCountDown_ = 0;
    int bestAtStart_ = 0;
    bool bestPlayed_ = false;
    int lastCoins_ = 0;
    bool coinsKnown_ = false;
};

}  // namespace sk
