// Input: the pointer (mouse or touch, one finger) and the two keys the games use.
//
// Screen positions are pixels of the current screen, origin at the top-left corner, y downwards.
// Headless runs use the 1080×1920 reference screen. Edges are per frame: `pointerPressed()` is
// true in the one frame in which the press arrived, `pointerReleased()` in the one frame of the
// release, `pointerHeld()` from the press frame until the release frame (inclusive of the press
// frame, exclusive of the release frame). A press and a release queued for the same frame are
// spread over two frames so that every press is seen held at least once.
//
// The window backend or a script feeds events with queue*(); the frame loop applies them at the
// start of each frame (step 1 of a frame).
//
// Text fields: a shown field asks for the platform's keyboard in every frame it is shown
// (askTextField); the backend reads the ask between frames (textFieldAsked, after one frame
// and before the next one starts) and opens its keyboard there (a desktop's input method at the
// field's place, a page's own text element laid over the field), or closes it when no field
// asked. A backend whose own element edits the text hands the whole text over (queueFieldText)
// instead of keys. Like typed text, none of this passes the queue filter or reaches recordings.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace sk {

enum class Key { Escape, Delete, F11 };

// A text field asking for the platform's keyboard: where it is on screen (pixels, as pointer
// positions), what it holds, and the most characters it takes.
struct TextFieldAsk {
    glm::vec2 position{0.f};  // top-left corner
    glm::vec2 size{0.f};
    std::string text;
    int maxLength = 64;
    bool operator==(const TextFieldAsk&) const = default;
};

// An event as it is queued (for a queue filter).
struct QueuedInput {
    enum class Kind { Press, Move, Release, Key } kind;
    glm::vec2 pos;  // screen pixels (press, move, release)
    Key key;
};

class Input {
  public:
    // ---- What game code reads ----
    bool pointerPressed() const { return pressed_; }
    bool pointerHeld() const { return held_; }
    bool pointerReleased() const { return released_; }
    // The pointer's position in screen pixels (last known position when no finger is down).
    glm::vec2 pointerPosition() const { return pos_; }
    // True in the frame in which the key went down.
    bool keyDown(Key k) const;
    // The Android back key: Escape on desktop.
    bool backPressed() const { return keyDown(Key::Escape); }
    // The text typed since the last frame (UTF-8; "\b" for a backspace, "\n" for Enter), for a
    // text field. Typed text passes no queue filter and is not part of recordings: it reaches
    // text fields only (their texts, and what they send to a service), never the simulation.
    const std::string& typed() const { return typed_; }
    // The field's whole text as the platform's own text element holds it, in the frame after
    // the player changed it there (nothing in other frames, and on platforms that send keys).
    const std::optional<std::string>& fieldText() const { return fieldText_; }

    // ---- What text fields call ----
    // In each frame a text field is shown: the platform's keyboard is wanted for it (the last
    // ask of a frame counts).
    void askTextField(TextFieldAsk field) { asking_ = std::move(field); }

    // ---- What backends and scripts call ----
    void queuePress(glm::vec2 screen);
    void queueMove(glm::vec2 screen);
    void queueRelease(glm::vec2 screen);
    void queueKey(Key k);
    void queueText(std::string_view text) { typing_ += text; }
    // The platform's own text element holds `text` now (the last one before a frame counts).
    void queueFieldText(std::string text) { fieldTexting_ = std::move(text); }
    // Between frames: the field that asked for the keyboard in the frame just run, if any.
    const std::optional<TextFieldAsk>& textFieldAsked() const { return asking_; }
    // Step 1 of a frame: turns queued events into this frame's edges.
    void beginFrame();
    // Drops queued events and state (scene-independent; used by tests).
    void clear();
    // Called for every event as it is queued, before it joins the queue; it may change the
    // event (a recorder puts positions on its grid) or drop it by returning false (a replay
    // keeps the window's own input out). Unset: every event is queued as it is.
    std::function<bool(QueuedInput&)> queueFilter;

  private:
    using Kind = QueuedInput::Kind;
    using Event = QueuedInput;
    void push(Event e);
    std::deque<Event> queue_;
    std::vector<Key> keys_;
    std::string typing_, typed_;
    std::optional<std::string> fieldTexting_, fieldText_;
    std::optional<TextFieldAsk> asking_;
    glm::vec2 pos_{0.f};
    bool pressed_ = false;
    bool held_ = false;
    bool released_ = false;
};

}  // namespace sk
