// RunWatch: the game-over card's watch buttons. "WATCH LAST" and "WATCH BEST" take a tap while
// the app keeps such a run (Application::watchableRuns: the player's last and best runs, kept
// beside the save), and ask the app to show it (Application::watchRequested, then quit: the app
// shows the run as it was played and then starts the game again). Without one a button stays
// on the card, dimmed, and takes no tap: which runs the app keeps is no part of the game's
// state (a replay of this run keeps none), so no object is switched for it.
//
// Frame: each button takes taps (full colour) while its run is kept. Operations
// "WatchLastRun", "WatchBestRun" are bound to the buttons.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

class RunWatch : public ComponentOf<RunWatch> {
  public:
    SK_COMPONENT(RunWatch)
    Ref<Button> watchLast;  // the button for the last run (scene)
    Ref<Button> watchBest;  // the button for the best run (scene)
    vec4 color{1.f};        // a button's colour while it takes taps (scene)
    vec4 dimmed{0.7f};      // and while it does not (scene)

    void declareOperations() override;
    void frame() override;
    void WatchLastRun() { watch("last"); }
    void WatchBestRun() { watch("best"); }

  private:
    void watch(const char* which);
    void show(Button& button, bool kept);
};

}  // namespace sk
