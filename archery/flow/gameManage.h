// gameManage: runs one match of the archery duel in the scene "gameMission".
//
// It sits on the object tagged "gameManage". It reads the level from the store ("level"),
// loads that level's mission (levelMissions.cpp), lays the course out one platform at a time
// along +X, hands the turn between the player's archer (control) and the enemy archers (enemy),
// advances the player whenever an opponent is defeated, and ends the match with the win screen,
// the relive offer or the failure screen. It is the one place that writes the archery keys.
//
// First run: hides the relive button object, fills the mission table, reads "level" (missing or
// 0 or below: level 1, stored; above 100: level 100 is played, the store is left alone), logs
// "level<N>", splits the level's entry into sArray, sets missionCount, arms the mission check,
// and spawns the first platform and opponent.
//
// create(): the next platform 12 + [−1, 0.5] units along X from the last at a height in
// [−1.5, 2], a random platform template; on it the opponent: with a draw below 40 (of 0..99) on
// a level of mission type 3..12 that type's mission object, otherwise a random enemy archer;
// then, when glHeart exceeds another draw of 0..99, a heart pickup at (x − 5, y + 0..3).
//
// Turns: playerFireOver() → 1.5 s later the enemy (any object tagged "enemy") gets stateNum 0,
// or with no enemy the player gets it 3 s after that; enemyFireOver(t) → the player gets it t s
// later. enemyDie(obj) → score + 1 and, 1 s later, the player jumps to the last platform, the
// next platform and opponent appear, a defeated "tar…" leaves "FX/target_dead", and `obj` goes.
//
// Every physics step: a changed score raises mission event 1 (once per step, however many
// opponents fell in it); a running relive countdown fills reliveTime by step × 0.25 and, full,
// gives up the offer (4 seconds of game time). Every frame: the Delete key erases the store.
//
// Losing: gameOver() → 1 s later the relive offer (score 3 or more: panel shown, countdown from
// 0) or cancelRelive(): "Level Failed", the button reads "Play" (hidden on level 100), the
// archer's die(). Winning (missionCheck): 1 s later "Mission Completed", the button reads
// "Next", "level" = level + 1, the archer's happy(). Pause is time scale 0. As the game-over
// panel shows, its own audio source (if the scene gives it one) plays "sounds/win" or
// "sounds/lose".
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

class control;

class gameManage : public ComponentOf<gameManage> {
  public:
    SK_COMPONENT(gameManage)

    // ---- Fields, in declaration order ----
    std::vector<Ref<SceneObject>> platform;    // platform templates, at least one (scene)
    std::vector<Ref<SceneObject>> enemyObj;    // enemy archer templates, at least one (scene)
    std::vector<Ref<SceneObject>> missionObj;  // mission object templates by type 3..12 (scene)
    Ref<SceneObject> player;                   // the player's archer, with control (scene)
    Ref<SceneObject> platformLast;             // the course's last platform (scene: the start)
    float glHeart = 0;                         // percent chance of a heart per platform (scene)
    Ref<SceneObject> gameOverUI;               // the game-over panel (scene)
    Ref<Label> gameOverText;                   // its title (scene)
    Ref<SceneObject> reliveUI;                 // the relive-offer panel (scene)
    Ref<SceneObject> btnReliveObj;             // hidden when the match starts (scene)
    Ref<SceneObject> btnNextObj;               // next/play button; its child "Text" (scene)
    Ref<Image> reliveTime;                     // the countdown image, filled 0..1 (scene)
    int32_t score = 0;                         // opponents defeated in this match
    std::vector<std::string> levelMission;     // the 101-entry mission table
    int32_t level = 0;                         // the level played, 1..100
    int32_t missionCount = 0;                  // mission events still needed
    std::vector<std::string> sArray;           // the level's entry split at "_"
    bool reliveTimeDO = false;                 // the relive countdown runs
    bool gameOverDO = false;                   // the level is won
    bool firstCheckDO = false;                 // the mission check is armed
    int32_t scoreTemp = 0;                     // the score as the score watch last saw it
    Ref<SceneObject> enemyObjTemp;             // the opponent defeated last

    // ---- Hooks ----
    void firstRun() override;
    void physicsStep() override;
    void frame() override;
    void declareOperations() override;

    // ---- Operations other components call ----
    // The player's archer has shot: the turn goes on 1.5 seconds later.
    void playerFireOver();
    // An enemy has shot: the player's archer gets the turn `count` seconds later.
    void enemyFireOver(float count);
    // An opponent was defeated (an enemy killed, a target hit): score + 1, the advance starts.
    void enemyDie(SceneObject& ObjTemp);
    // The player's archer is out of hit points: the losing sequence starts.
    void gameOver();
    // A mission event of type `levelStye` happened (see levelMissions.cpp).
    void missionCheck(int levelStye);

    // ---- Operations bound to the match screen's buttons ----
    void btnRelive();                      // revive the player; the offer closes
    void cancelRelive();                   // give the offer up: the failure screen
    void btnRestart();                     // reload the active scene
    void btnPause();                       // time scale 0
    void btnResume();                      // time scale 1
    void btnMain();                        // time scale 1, then the scene "main"
    void Success(const std::string& str);  // does nothing
    void Fail();                           // does nothing

    // The mission type of the level being played (sArray element 0), 0 before the first run.
    int missionType() const;
    // The mission's count as the table gives it (sArray element 1), 0 before the first run.
    int missionTotal() const;

  private:
    void create();
    void levelMissionCount();
    control* playerControl() const;
    void setNextLabel(const char* text);
    Routine waitPlayerFireOver();
    Routine waitEnemyFireOver(float count);
    Routine waitJump();
    Routine waitGameLoseUI();
    Routine waitGameWinUI();
    void showADS() {}
    void showRewardADS() {}
};

// The mission table of the 100 levels: entry N is level N ("type_count"), entry 0 is "1_1".
const std::vector<std::string>& levelMissionTable();

}  // namespace sk
