// GameManager: start screen, countdown, labels, day and night, coin operations.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/progress/GameManager.h"

#include <string>

#include "common/counters.h"
#include "common/keys.h"
#include "platform/render.h"
#include "runner/play/BallBehavior.h"
#include "runner/play/DragMove.h"
#include "runner/progress/MenuScript.h"

namespace sk {

// Runs the start screen and countdown, and keeps the labels in line with the balance and best
// score in the store. created loads the saved values and the day or night colours, firstRun
// prepares the scene with the ball held still, and OnClickStartButton begins the wait after which
// waitToStartGame lets play begin. The coin operations write to the store, and physicsStep carries
// the result to the labels, so they need not touch any label themselves.
int32_t GameManager::Coins = 0;
int32_t GameManager::isDayTime = 1;
int32_t GameManager::tilesCount = 0;
GameManager* GameManager::_instance = nullptr;

// ---- Lifecycle ------------------------------------------------------------------------------

void GameManager::declareOperations() {
    addOperation("OnClickStartButton", [this] { OnClickStartButton(); });
    addOperation("DayNightToggleButton", [this] { DayNightToggleButton(); });
    addOperation("challengeToggleButton", [this] { challengeToggleButton(); });
    addOperation("GIVE100COINS", [this] { GIVE100COINS(); });
    addOperation("updateCoins", [this] { updateCoins(); });
    addOperation("timerShow", [this] { timerShow(); });
    addRoutineOperation("waitToStartGame", [this] { return waitToStartGame(); });
}

void GameManager::created() {
    SaveStore& store = engine().store();
    _instance = this;
    Coins = store.getInt(keys::coinsAmount, 0);
    tilesCount = store.getInt(keys::totalTiles, 0);
    isDayTime = store.getInt(keys::dayNight, keys::dayNightDefault);
    // A stored value other than 0 or 1 applies no colour and leaves the scene's own.
    if (isDayTime == 1)
        applyColour(dayColor);
    else if (isDayTime == 0)
        applyColour(nightColor);
}

void GameManager::firstRun() {
    SaveStore& store = engine().store();
    // The ball's behaviour stays off until waitToStartGame switches it on again.
    if (ball)
        if (auto* bb = ball->get<BallBehavior>()) bb->enabled = false;
    if (ballScript)
        for (int i = 0; i < 5; ++i) ballScript->GeneratePlatforms();
    if (bonusEffect) bonusEffect->setActive(false);
    // Counted before the first physics step looks at it: with 24 stored, this makes 25 and that
    // step raises Play25Games.
    store.setInt(keys::gamePlayed, saturatingAdd(store.getInt(keys::gamePlayed, 0), 1));
    // Writes the selection back as read, so a missing one becomes a stored 0.
    showNewProp(store.getInt(keys::lastSelectedCharacter, 0));
}

void GameManager::physicsStep() {
    SaveStore& store = engine().store();
    // While the store's version stays, so do its values: checks made at that version find
    // nothing to raise (a raise writes its latch, which clears its condition), and texts made
    // at it hold. The labels themselves are still compared at every step.
    if (checkedVersion_ != store.version()) {
        const int played = store.getInt(keys::gamePlayed, 0);
        // The latch keeps this to one time. Without it, a claimed challenge, whose flag is 0,
        // would be raised to claimable again at the next check.
        if (played >= 25 && store.getInt(keys::fristgameplayed, 0) == 0) {
            store.setInt(keys::fristgameplayed, 1);
            store.setInt(keys::Play25Games, 1);
        }
        if (played >= 50 && store.getInt(keys::secondgameplayed, 0) == 0) {
            store.setInt(keys::secondgameplayed, 1);
            store.setInt(keys::Play50Games, 1);
        }
        // Taken after the raises, so their own writes do not cause another check.
        checkedVersion_ = store.version();
    }
    if (CountDown <= 0 && Timer) Timer->object().setActive(false);

    if (textsVersion_ != store.version()) {
        coinsText_ = std::to_string(store.getInt(keys::coinsAmount, 0));
        bestText_ = "Best = " + std::to_string(store.getInt(keys::totalTiles, 0));
        textsVersion_ = store.version();
    }
    for (Ref<Label>* l : {&GameplayCoins, &HomeScreenCoins, &GameOverCoins, &ShopCoins})
        if (Label* label = l->get(); label && label->text != coinsText_) label->text = coinsText_;
    for (Ref<Label>* l : {&bestTilesCount, &bestLastTilesCount})
        if (Label* label = l->get(); label && label->text != bestText_) label->text = bestText_;
}

// ---- Operations -----------------------------------------------------------------------------

void GameManager::OnClickStartButton() {
    if (startButton2) startButton2->setActive(false);
    if (hints) hints->setActive(true);
    startRoutine("waitToStartGame");
    // Keeps a second press from starting another wait and another repeating timer.
    if (startButton)
        if (auto* b = startButton->get<Button>()) b->interactable = false;
    for (Ref<SceneObject>* o : {&settingButton, &shopButton, &bonusButton})
        if (*o) (*o)->setActive(false);
    if (Timer) Timer->enabled = true;
    invokeRepeating("timerShow", 0.f, 1.f);
}

// Subtracts before it writes, so a CountDown of 3 first shows as 2. physicsStep hides the label's
// object once the count is 0 or less.
void GameManager::timerShow() {
    CountDown -= 1;
    if (Timer) Timer->text = std::to_string(CountDown);
}

Routine GameManager::waitToStartGame() {
    // The handles below are tested after the wait, because their objects may have gone in the
    // meantime.
    co_await waitSeconds(3);
    if (DragMove::instance) DragMove::instance->hasGameStarted = true;
    if (ball)
        if (auto* bb = ball->get<BallBehavior>()) bb->enabled = true;
    if (menu) menu->showPanels(MenuScript::Panel::Gameplay);
    if (hints) hints->setActive(false);
}

// The camera's background and the fog share one colour, so distant things fade into the background
// without an edge.
void GameManager::applyColour(const vec4& c) {
    if (myMainCamera) myMainCamera->background = c;
    RenderSettings& look = renderSettings(engine());
    look.fogColour = c;
}

void GameManager::DayNightToggleButton() {
    if (isDayTime == 1) {
        isDayTime = 0;
        applyColour(nightColor);
    } else if (isDayTime == 0) {
        isDayTime = 1;
        applyColour(dayColor);
    }
    // Saved at each toggle so that created can restore the choice. A value other than 0 or 1
    // passes through unchanged.
    engine().store().setInt(keys::dayNight, isDayTime);
}

void GameManager::challengeToggleButton() {
    if (challengePanel) challengePanel->setActive(!challengePanel->activeSelf());
}

// ChallengePanel::PayOnce pays through this, once for each challenge; the operation itself has no
// such limit. The sum stops at the largest value instead of wrapping to a negative balance.
void GameManager::GIVE100COINS() {
    SaveStore& store = engine().store();
    store.setInt(keys::coinsAmount, saturatingAdd(store.getInt(keys::coinsAmount, 0), 100));
}

void GameManager::updateCoins() {
    SaveStore& store = engine().store();
    Coins = store.getInt(keys::coinsAmount, 0);
    store.setInt(keys::coinsAmount, saturatingAdd(Coins, 50));
    // Read back so that Coins matches the store after the payment: a balance of 120 leaves both at
    // 170.
    Coins = store.getInt(keys::coinsAmount, 0);
}

// Stores the selection and switches no model.
void GameManager::showNewProp(int model) {
    engine().store().setInt(keys::lastSelectedCharacter, model);
}

}  // namespace sk
