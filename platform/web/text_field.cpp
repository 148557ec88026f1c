// The browser's keyboard for a text field: the page's own text element laid over the field
// (web/page.js), whose text comes back whole. A phone shows its on-screen keyboard for a real
// element that a tap focused; the game's canvas alone never gets one.

// ---- Includes -------------------------------------------------------------------------------
#include <emscripten.h>

#include <cmath>

#include "platform/sdl/text_field.h"

extern "C" {
// Lays the page's text element over x, y, w, h (drawable pixels) with `text` and `maxLength`,
// or moves it there (open 1); removes it (open 0).
void skarvel_page_text_field(int open, float x, float y, float w, float h, const char* text,
                             int maxLength);
}

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The engine whose field the element shows (the page's element answers into it); none while no
// element is shown.
Engine* fieldEngine = nullptr;

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void TextFieldHost::start() {
    shown_.reset();
}

void TextFieldHost::sync(Engine& engine, vec2) {
    const std::optional<TextFieldAsk>& ask = engine.input.textFieldAsked();
    if (!ask) {
        stop();
        return;
    }
    fieldEngine = &engine;
    if (shown_ && *shown_ == *ask) return;
    skarvel_page_text_field(1, ask->position.x, ask->position.y, ask->size.x, ask->size.y,
                            ask->text.c_str(), ask->maxLength);
    shown_ = ask;
}

void TextFieldHost::stop() {
    if (shown_) skarvel_page_text_field(0, 0, 0, 0, 0, "", 0);
    shown_.reset();
    fieldEngine = nullptr;
}

}  // namespace sk

extern "C" {

// The page's text element holds `text` now; `enter` 1: the player pressed Enter ("done").
EMSCRIPTEN_KEEPALIVE void skarvel_field_text(const char* text, int enter) {
    if (!sk::fieldEngine || !text) return;
    sk::fieldEngine->input.queueFieldText(text);
    if (enter) sk::fieldEngine->input.queueText("\n");
}

}  // extern "C"
