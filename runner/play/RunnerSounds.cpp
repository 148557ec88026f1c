// RunnerSounds: the jump, the countdown, a new best and the coins spent or paid.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/play/RunnerSounds.h"

#include "common/keys.h"
#include "runner/play/BallBehavior.h"
#include "runner/progress/GameManager.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// An unassigned source is skipped, so a scene may leave out some of the sounds.
void play(Ref<AudioSource>& s) {
    if (s) s->play();
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void RunnerSounds::firstRun() {
    bestAtStart_ = GameManager::tilesCount;
    // Starting from the present values keeps the first frame from taking them for a change and
    // playing a jump or a tick.
    if (const BallBehavior* bb = BallBehavior::BB) lastPosZ_ = bb->ballPosZ;
    if (const GameManager* gm = GameManager::_instance) lastCountDown_ = gm->CountDown;
}

void RunnerSounds::frame() {
    if (const BallBehavior* bb = BallBehavior::BB) {
        if (bb->ballPosZ > lastPosZ_ && !bb->isDead) play(jump);
        lastPosZ_ = bb->ballPosZ;
        // Latched by bestPlayed_, because the score stays above the old best for the rest of the
        // run.
        if (!bestPlayed_ && bestAtStart_ > 0 && bb->tilesCount > bestAtStart_) {
            bestPlayed_ = true;
            play(best);
        }
    }
    if (const GameManager* gm = GameManager::_instance) {
        const int count = gm->CountDown;
        // Only a falling count sounds: 2 to 1 ticks, 1 to 0 plays go, and a rise or a negative
        // count is silent.
        if (count < lastCountDown_ && count >= 0) play(count == 0 ? go : tick);
        lastCountDown_ = count;
    }
    const int coins = engine().store().getInt(keys::coinsAmount, 0);
    if (coinsKnown_) {
        // Any fall counts as spending, but with rewardFrom at 10 a rise of 9 in one frame stays
        // silent. The difference is taken in 64 bits so it cannot overflow.
        if (coins < lastCoins_)
            play(purchase);
        else if (int64_t(coins) - lastCoins_ >= rewardFrom)
            play(reward);
    }
    lastCoins_ = coins;
    coinsKnown_ = true;
}

}  // namespace sk
