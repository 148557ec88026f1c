// The desktop's keyboard for a text field: SDL's text input, on only while a field asks.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sdl/text_field.h"

#include <cmath>

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void TextFieldHost::start() {
    // SDL starts with text input on for a desktop; nothing types until a field asks.
    SDL_StopTextInput();
    shown_.reset();
}

void TextFieldHost::sync(Engine& engine, vec2 pointsPerPixel) {
    const std::optional<TextFieldAsk>& ask = engine.input.textFieldAsked();
    if (!ask) {
        if (shown_) SDL_StopTextInput();
        shown_.reset();
        return;
    }
    const bool moved = !shown_ || shown_->position != ask->position || shown_->size != ask->size;
    if (!shown_) SDL_StartTextInput();
    if (moved) {
        const vec2 at = ask->position * pointsPerPixel, size = ask->size * pointsPerPixel;
        SDL_Rect r{int(std::lround(at.x)), int(std::lround(at.y)), int(std::lround(size.x)),
                   int(std::lround(size.y))};
        SDL_SetTextInputRect(&r);
    }
    shown_ = ask;
}

void TextFieldHost::stop() {
    if (shown_) SDL_StopTextInput();
    shown_.reset();
}

}  // namespace sk
