// DailyReward and FiveDayChallenge: the two reward timers.

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "common/keys.h"
#include "runner/progress/DailyReward.h"
#include "runner/progress/FiveDayChallenge.h"
#include "runner/progress/GameManager.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

void loadClaimTime(Engine& e, RewardTimerState& t) {
    // Missing or unreadable text gives 0, which makes the time since the last claim the whole tick
    // count, so a player who has never claimed need not wait. Both timers use this one key.
    t.lastRewarded = parseTicks(e.store().getString(keys::LastRewarded, ""));
    t.canGetReward = t.CanGetReward(e.app.localTicks());
}

void claim(Engine& e, RewardTimerState& t) {
    // Relies on the flag from the last physics step. Clearing it below makes a second press before
    // the next step do nothing.
    if (!t.canGetReward) return;
    t.lastRewarded = e.app.localTicks();
    e.store().setString(keys::LastRewarded, std::to_string(t.lastRewarded));
    t.canGetReward = false;
    e.log.info("We got our 'Daily' Reward!");
    if (GameManager::_instance) GameManager::_instance->updateCoins();
}

}  // namespace

// ---- DailyReward ----------------------------------------------------------------------------

void DailyReward::firstRun() {
    loadClaimTime(engine(), timer);
}

void DailyReward::physicsStep() {
    timer.canGetReward = timer.CanGetReward(engine().app.localTicks());
    if (timer.canGetReward) {
        // The text is assigned only when it differs, so the label is not rewritten at every step.
        if (displayText && displayText->text != "Bonus Available!")
            displayText->text = "Bonus Available!";
        if (rewardButton) rewardButton->interactable = true;
    } else {
        if (rewardButton) rewardButton->interactable = false;
        if (displayText) {
            // Uses the secondsLeft that CanGetReward has just computed: 3661.2 seconds round up to
            // 3662 and read "01h 01m 02s".
            std::string text = countdownText(timer.secondsLeft);
            if (displayText->text != text) displayText->text = std::move(text);
        }
    }
}

void DailyReward::GetReward() {
    claim(engine(), timer);
}

// ---- FiveDayChallenge -----------------------------------------------------------------------

void FiveDayChallenge::firstRun() {
    loadClaimTime(engine(), timer);
}

void FiveDayChallenge::physicsStep() {
    timer.canGetReward = timer.CanGetReward(engine().app.localTicks());
    // The end of the wait is enough to set this mark, with no claim needed; it is written again at
    // each step until a claim restarts the wait.
    if (timer.canGetReward) engine().store().setInt(keys::PlayGameFor5Days, 1);
}

void FiveDayChallenge::GetReward() {
    claim(engine(), timer);
}

}  // namespace sk
