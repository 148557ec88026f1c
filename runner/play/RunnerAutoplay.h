// The runner game's autoplay: presses start, steers the runner through the real pointer path
// (drags on the drag component's collider, never by moving the runner), misses about one
// landing in `missEvery` when asked, and after a death presses restart and plays on.
//
// It lives on an object kept across scene loads, so it survives every restart, and does nothing
// while another scene than the runner game is active. It keeps the report's "runs", "tiles",
// "best" and "coins" fields up to date.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "platform/engine.h"

namespace sk {

class RunnerAutoplay : public ComponentOf<RunnerAutoplay> {
  public:
    SK_COMPONENT(RunnerAutoplay)
    int missEvery = 0;         // miss about one landing in this many (0: never on purpose)
    float fingerSpeed = 40.f;  // world units per second the finger's target moves at most
    uint64_t seed = 1;         // of the miss decisions (apart from the game's own numbers)
    float aimOffset = 0.f;     // world units right of a platform's middle that it steers to

    int runs = 0;       // runs started
    int lastTiles = 0;  // the score of the latest run

    void firstRun() override { random_.setSeed(seed * 7919 + 17); }
    void frame() override;

  private:
    bool tapButton(std::string_view name);  // false when no such button can be reached
    void steer();
    void updateReport();

    Random random_{1};
    bool holding_ = false;
    bool startPressed_ = false;
    bool restartPressed_ = false;
    double deadSince_ = -1;
    Ref<Component> runnerSeen_;  // a handle: a new runner may reuse the old one's address
    int decidedFor_ = -1;        // the landing z the miss decision was made for
    bool missThis_ = false;
    float fingerX_ = 0;
    int reportedRuns_ = -1, reportedTiles_ = -1, reportedBest_ = -1, reportedCoins_ = -1;
    uint64_t reportedVersion_ = 0;  // the store's at the last report (no store has 0)
};

// Adds the runner autoplay to the engine on an object kept across scene loads; when one is kept
// already (the scene is loaded again), returns that one unchanged.
RunnerAutoplay& addRunnerAutoplay(Engine& engine, int missEvery, uint64_t seed);

}  // namespace sk
