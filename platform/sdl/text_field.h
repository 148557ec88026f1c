// The platform's keyboard for a text field that asks for one (Input::askTextField), kept in
// step by the window after every frame.
//
// The desktop (platform/sdl/text_field.cpp): SDL's text input is off while no field asks (no
// input method, no text events), and on at the field while one does, its rectangle handed to
// the input method (SDL_SetTextInputRect) so that a composition window opens beside the field.
// A browser (platform/web/text_field.cpp): the page lays a text element of its own over the
// field, with the field's text, and hands its whole text back (Input::queueFieldText); a tap on
// it opens a phone's on-screen keyboard. It goes when no field asks any more or the window
// closes.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <SDL2/SDL.h>

#include <optional>

#include "platform/engine.h"

namespace sk {

class TextFieldHost {
  public:
    // When the window has opened: nothing asks yet.
    void start();
    // After a frame: opens, moves or closes the keyboard as the frame's ask says.
    // `pointsPerPixel`: the window's points per drawable pixel (SDL's text rect is in points).
    void sync(Engine& engine, vec2 pointsPerPixel);
    // The window closes: the keyboard goes with it.
    void stop();
    // True while a field's keyboard is open.
    bool open() const { return shown_.has_value(); }

  private:
    std::optional<TextFieldAsk> shown_;
};

}  // namespace sk
