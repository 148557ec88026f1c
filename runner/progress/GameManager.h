// GameManager: runs the runner game's scene from the start screen to the run.
//
// Created: loads the coin balance, the best score and the day/night mode and paints the camera
// background and the fog. First run: holds the runner still, lays the first five platforms,
// counts the game. Every physics step: raises the 25- and 50-games challenges, hides the
// finished countdown, and refreshes the coin and best-score labels from the store. The start
// button runs a 3-second countdown (in game time) that lets the runner go.
//
// Statics survive scene reloads; each reload creates a fresh manager that reloads them.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

class BallBehavior;
class MenuScript;

class GameManager : public ComponentOf<GameManager> {
  public:
    SK_COMPONENT(GameManager)

    // ---- Fields, in declaration order ----
    Ref<SceneObject> ball;          // the runner's object (scene)
    Ref<BallBehavior> ballScript;   // the runner component (scene)
    int32_t CountDown = 4;          // countdown shown on Timer
    Ref<SceneObject> startButton;   // becomes non-interactive when pressed (scene)
    Ref<SceneObject> startButton2;  // hidden when the start button is pressed (scene)
    Ref<SceneObject> settingButton, shopButton, bonusButton;  // hidden at the press (scene)
    Ref<Label> Timer;                                         // shows the countdown (scene)
    Ref<MenuScript> menu;  // whose panels the countdown switches (scene)
    Ref<Label> GameplayCoins, HomeScreenCoins, GameOverCoins, ShopCoins;  // (scene)
    static int32_t Coins;                           // mirror of the stored coin balance
    static int32_t isDayTime;                       // 1 day, 0 night
    vec4 dayColor{0.55f, 0.8f, 0.95f, 1.f};         // background and fog of the day (scene)
    vec4 nightColor{0.07f, 0.08f, 0.2f, 1.f};       // background and fog of the night (scene)
    Ref<Camera> myMainCamera;                       // whose background follows the mode (scene)
    Ref<Label> bestTilesCount, bestLastTilesCount;  // "Best = N" labels (scene)
    static int32_t tilesCount;                      // the best score as loaded at creation
    Ref<SceneObject> bonusEffect;                   // switched off at the first run (scene)
    Ref<SceneObject> challengePanel;                // the challenges panel (scene)
    static GameManager* _instance;                  // the current game manager
    std::vector<Ref<SceneObject>> Character;        // skin display objects (no operation uses them)
    std::vector<Ref<SceneObject>> allProps;         // (no operation uses them)
    Ref<SceneObject> hints;                         // hint overlay during the countdown (scene)

    // ---- Hooks ----
    void created() override;
    void firstRun() override;
    void physicsStep() override;
    void destroyed() override {
        if (_instance == this) _instance = nullptr;
    }
    void declareOperations() override;

    // ---- Operations ----
    void OnClickStartButton();
    void DayNightToggleButton();
    void challengeToggleButton();
    // Adds 100 coins to the stored balance.
    void GIVE100COINS();
    // Adds 50 coins to the stored balance (bonuses, rewarded videos).
    void updateCoins();
    // Stores the selected skin index.
    void showNewProp(int model);

  private:
    // The store's versions after the last challenge checks and when the coin and best-score
    // texts were made (0: not yet; no store has version 0).
    uint64_t checkedVersion_ = 0, textsVersion_ = 0;
    std::string coinsText_, bestText_;

    void applyColour(const vec4& c);
    void timerShow();
    Routine waitToStartGame();
};

}  // namespace sk
