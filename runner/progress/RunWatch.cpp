// RunWatch: the game-over card's watch buttons.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>

#include "runner/progress/RunWatch.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

bool kept(const Engine& e, std::string_view which) {
    const auto& list = e.app.watchableRuns;
    return std::find(list.begin(), list.end(), which) != list.end();
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void RunWatch::declareOperations() {
    addOperation("WatchLastRun", [this] { WatchLastRun(); });
    addOperation("WatchBestRun", [this] { WatchBestRun(); });
}

void RunWatch::show(Button& button, bool kept) {
    // The colour is written only when the state changes, so a button that already matches keeps
    // the colour it has.
    if (button.interactable == kept) return;
    button.interactable = kept;
    if (Image* image = button.object().get<Image>()) image->color = kept ? color : dimmed;
}

void RunWatch::frame() {
    const Engine& e = engine();
    // The list is read afresh every frame, so the buttons follow it if the app's runs change.
    if (watchLast) show(*watchLast, kept(e, "last"));
    if (watchBest) show(*watchBest, kept(e, "best"));
}

void RunWatch::watch(const char* which) {
    Engine& e = engine();
    // Asked again because the button's state dates from the last frame and the operation can be
    // called without it.
    if (!kept(e, which)) return;
    // Set before quitting, so the request is already in place when the app acts on it.
    e.app.watchRequested = which;
    e.app.quit();
}

}  // namespace sk
