// The runner game's kept runs: the player's last run and best run, each a recording beside the
// save ("last-run.rec", "best-run.rec"), which the game-over card's watch buttons show.
//
// A window run of the game records itself from its start (the recording starts where the
// session did, so a kept run holds the session's earlier runs too; it is shown from its own
// run's start, Recording::watchFrom). When the runner falls, the recording so far is kept as the
// last run, and as the best run when its tiles beat the kept best's. The engine's
// Application::watchableRuns says which exist.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <string>

#include "replay/recorder.h"
#include "runner/play/BallBehavior.h"

namespace sk {

class KeptRuns {
  public:
    // Keeps runs beside the engine's store; `recorder` records the session.
    KeptRuns(Engine& engine, replay::Recorder& recorder);
    // After each frame: keeps the run the runner has just ended.
    void afterFrame(Engine& engine);
    // The kept run's file for "last" or "best" beside `storePath`; "" for another name.
    static std::string path(const std::string& storePath, const std::string& which);

  private:
    void keep(Engine& engine);
    replay::Recorder& recorder_;
    std::string storePath_;
    Ref<BallBehavior> runner_;  // the runner of the current run (a new scene's is another)
    bool sawRunner_ = false;    // a runner was seen before
    uint64_t runStart_ = 0;     // the frame its scene started in
    bool kept_ = false;         // its end is kept
    int64_t bestTiles_ = -1;    // the kept best run's tiles (-1: none)
    bool failed_ = false;       // a file could not be written (said once)
};

}  // namespace sk
