// ChallengePanel: the sixteen challenges, each locked (2), claimable (1) or claimed (0) in the
// store. While the best score is 0 its first run writes the first values again; every physics
// step shows each row's lock marker and claim button from its flag; a claim writes 0. A step
// after one that switched nothing is skipped while the store, the objects' active flags and
// lives, and the handles in the lists are as they were.
//
// Paying: the operations "Pay_" + challenge (e.g. "Pay_PlayFirstgame"), bound to the claim
// buttons beside the claims, add the 100 coins of GameManager.GIVE100COINS once per challenge
// ever, recorded in the store under keys::challengePaid(challenge); the flags alone cannot tell,
// since the first run makes claimed starters claimable again.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <utility>
#include <vector>

#include "common/settled_step.h"
#include "platform/engine.h"

namespace sk {

class ChallengePanel : public ComponentOf<ChallengePanel> {
  public:
    SK_COMPONENT(ChallengePanel)
    static ChallengePanel* _instance;
    std::vector<Ref<SceneObject>> challengeButtonLock;   // lock markers (scene), at least 12
    std::vector<Ref<SceneObject>> challengeButtonCoins;  // claim buttons (scene), at least 16

    void created() override { _instance = this; }
    void destroyed() override {
        if (_instance == this) _instance = nullptr;
    }
    void firstRun() override;
    void physicsStep() override;
    void declareOperations() override;

    // Claims: each writes 0 to its flag (WatchVideo asks for a rewarded video instead).
    void WatchVideo();
    void PlayFirstgame();
    void RateUs();
    void ShareFriends();
    void UnlockNewBall();
    void ScoreTwoHundred();
    void UnlockTwoBalls();
    void ScoreFiveHundred();
    void Play25Games();
    void ScoreSevenFifty();
    void Collect50Coins();
    void Play50Games();
    void ScoreThousand();
    void Collect200Coins();
    void UnlockAllBalls();
    void PlayGameFor5Days();

    // Pays the claim reward of the challenge with flag key `flag` (GameManager.GIVE100COINS)
    // unless it was paid before; true when it paid now.
    bool PayOnce(std::string_view flag);

  private:
    void claim(std::string_view flag);
    // Reads every row's flag (the four starters, then the lockable rows) with the store's
    // version; they are read again only when the version moved.
    void readFlags(const SaveStore& store);

    // Whether the lists still hold the handles the last settled step tested.
    bool sameHandles() const;
    void keepHandles();

    static constexpr size_t kFlagCount = 15;
    int flags_[kFlagCount] = {};
    uint64_t flagsVersion_ = 0;  // no store has version 0: the first step reads
    // The last step's quiet (common/settled_step.h), and the handles (each target and life
    // token, locks then claim buttons) the lists held when it settled.
    SettledStep settled_;
    std::vector<std::pair<const SceneObject*, const LifeToken*>> settledHandles_;
};

}  // namespace sk
