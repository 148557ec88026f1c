// Pointer and key input: queued events become per-frame edges.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>

#include "platform/input.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

bool Input::keyDown(Key k) const {
    return std::find(keys_.begin(), keys_.end(), k) != keys_.end();
}

void Input::push(Event e) {
    if (queueFilter && !queueFilter(e)) return;
    queue_.push_back(e);
}

void Input::queuePress(glm::vec2 p) {
    push({Kind::Press, p, Key::Escape});
}
void Input::queueMove(glm::vec2 p) {
    push({Kind::Move, p, Key::Escape});
}
void Input::queueRelease(glm::vec2 p) {
    push({Kind::Release, p, Key::Escape});
}
void Input::queueKey(Key k) {
    push({Kind::Key, {}, k});
}

void Input::beginFrame() {
    pressed_ = false;
    released_ = false;
    keys_.clear();
    typed_.clear();
    typed_.swap(typing_);
    fieldText_ = std::move(fieldTexting_);
    fieldTexting_.reset();
    asking_.reset();  // a field still shown asks again in this frame
    // Apply events in order until one would make a second edge in this frame: a press and its
    // release never land in the same frame, so every press is seen held at least once.
    while (!queue_.empty()) {
        const Event e = queue_.front();
        if (e.kind == Kind::Press) {
            if (pressed_ || released_) break;
            if (held_) {
                // A press while already held (a lost release): end the old press in this frame.
                released_ = true;
                held_ = false;
                break;
            }
            pressed_ = true;
            held_ = true;
            pos_ = e.pos;
        } else if (e.kind == Kind::Release) {
            if (pressed_ || released_) break;
            if (held_) {
                released_ = true;
                held_ = false;
            }
            pos_ = e.pos;
        } else if (e.kind == Kind::Move) {
            pos_ = e.pos;
        } else {
            keys_.push_back(e.key);
        }
        queue_.pop_front();
    }
}

void Input::clear() {
    queue_.clear();
    keys_.clear();
    typing_.clear();
    typed_.clear();
    fieldTexting_.reset();
    fieldText_.reset();
    asking_.reset();
    pressed_ = held_ = released_ = false;
}

}  // namespace sk
