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
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace sk {

enum class Key { Escape, Delete, F11 };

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

    // ---- What backends and scripts call ----
    void queuePress(glm::vec2 screen);
    void queueMove(glm::vec2 screen);
    void queueRelease(glm::vec2 screen);
    void queueKey(Key k);
    void queueText(std::string_view text) { typing_ += text; }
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
    glm::vec2 pos_{0.f};
    bool pressed_ = false;
    bool held_ = false;
    bool released_ = false;
};

}  // namespace sk
