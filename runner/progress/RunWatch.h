// RunWatch: the game-over card's watch buttons. "WATCH LAST" and "WATCH BEST" show while the
// app keeps such a run (Application::watchableRuns: the player's last and best runs, kept beside
// the save) and ask the app to show it (Application::watchRequested, then quit: the app shows
// the run as it was played and then starts the game again).
//
// Frame: each button is shown while its run is kept. Operations "WatchLastRun", "WatchBestRun"
// are bound to the buttons.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"

namespace sk {

class RunWatch : public ComponentOf<RunWatch> {
  public:
    SK_COMPONENT(RunWatch)
    Ref<SceneObject> watchLast;  // the button for the last run (scene)
    Ref<SceneObject> watchBest;  // the button for the best run (scene)

    void declareOperations() override;
    void frame() override;
    void WatchLastRun() { watch("last"); }
    void WatchBestRun() { watch("best"); }

  private:
    void watch(const char* which);
};

}  // namespace sk
