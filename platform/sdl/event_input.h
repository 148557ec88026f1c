// SDL events → the engine's input. The window feeds every event here; tests feed synthetic ones.
//
// The pointer: the left mouse button, or the first finger down (later fingers are ignored until
// it lifts); while one of them is down the other is ignored. Positions are SCREEN pixels of the
// engine's screen, which is the window's drawable (mouse coordinates come in window points and
// are scaled by drawable ÷ window size on high-DPI screens; finger coordinates come as 0..1 of
// the window and are scaled by the drawable size). Moves are passed on while the pointer is
// down, as a finger would make them. Losing the window's focus while down releases the pointer.
// Keys: Escape (and the Android back key) → Key::Escape, Delete → Key::Delete, F11 → Key::F11
// and a fullscreen toggle. Closing the window asks the app to quit. Minimising or hiding the
// window asks the window to suspend the game; restoring or showing it asks it to resume (a
// pointer held at that moment is released first, as on focus loss). Focus loss alone does not
// suspend: a window behind another one still plays.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/engine.h"

namespace sk {

class EventInput {
  public:
    // What the window must do after an event.
    enum class Action { None, ToggleFullscreen, SizeChanged, Suspend, Resume };

    // The window's size in points and its drawable's size in pixels.
    void setSizes(vec2 windowPoints, vec2 drawablePixels);
    // Applies one event to the engine's input (or its app, for quit).
    Action apply(const SDL_Event& event, Engine& engine);
    // Window points → drawable pixels.
    vec2 fromWindow(float x, float y) const;
    bool pointerDown() const { return source_ != Source::None; }
    // Ends a held pointer where it was (the release will never come).
    void releaseHeld(Engine& engine);

  private:
    enum class Source { None, Mouse, Finger };
    vec2 window_{1.f}, drawable_{1.f};
    Source source_ = Source::None;
    SDL_FingerID finger_ = 0;
    vec2 last_{0.f};
};

}  // namespace sk
