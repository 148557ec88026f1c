// SDL events → engine input: pointer, keys, quit, size changes.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sdl/event_input.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

void EventInput::releaseHeld(Engine& engine) {
    // With nothing held this does nothing, so a focus loss followed by a minimise queues a single
    // release.
    if (source_ == Source::None) return;
    source_ = Source::None;
    // No event supplies a position here, so the release lands where the last press or move was
    // stored.
    engine.input.queueRelease(last_);
}

// ---- Public functions -----------------------------------------------------------------------

void EventInput::setSizes(vec2 windowPoints, vec2 drawablePixels) {
    // The floor of 1 on each axis keeps the division in fromWindow finite when a size is reported
    // as 0.
    window_ = glm::max(windowPoints, vec2(1.f));
    drawable_ = glm::max(drawablePixels, vec2(1.f));
}

vec2 EventInput::fromWindow(float x, float y) const {
    // A 800 × 600 window with a 1600 × 1200 drawable scales by 2, so the point (100, 50) becomes
    // (200, 100).
    return vec2(x, y) * (drawable_ / window_);
}

EventInput::Action EventInput::apply(const SDL_Event& e, Engine& engine) {
    Input& in = engine.input;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse events on some systems; the finger events count.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // A press refused here leaves source_ alone, so its later moves and release fail the
            // source check too and cannot disturb the held pointer.
            if (source_ != Source::None) break;
            source_ = Source::Mouse;
            last_ = fromWindow(float(e.button.x), float(e.button.y));
            in.queuePress(last_);
            break;
        case SDL_MOUSEMOTION:
            // Moves with no button held stop here as well, since source_ is then None.
            if (e.motion.which == SDL_TOUCH_MOUSEID || source_ != Source::Mouse) break;
            last_ = fromWindow(float(e.motion.x), float(e.motion.y));
            in.queueMove(last_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // After releaseHeld has ended the press, the real button-up may still arrive; source_
            // is None by then, so no second release is queued.
            if (source_ != Source::Mouse) break;
            source_ = Source::None;
            last_ = fromWindow(float(e.button.x), float(e.button.y));
            in.queueRelease(last_);
            break;
        case SDL_FINGERDOWN:
            if (source_ != Source::None) break;
            source_ = Source::Finger;
            // The id ties later motion and lift events to this finger; another finger lifting does
            // not end the press.
            finger_ = e.tfinger.fingerId;
            // Finger positions are fractions of the window, so they skip fromWindow: (0.5, 0.25)
            // on a 1600 × 1200 drawable is (800, 300).
            last_ = vec2(e.tfinger.x, e.tfinger.y) * drawable_;
            in.queuePress(last_);
            break;
        case SDL_FINGERMOTION:
            if (source_ != Source::Finger || e.tfinger.fingerId != finger_) break;
            last_ = vec2(e.tfinger.x, e.tfinger.y) * drawable_;
            in.queueMove(last_);
            break;
        case SDL_FINGERUP:
            if (source_ != Source::Finger || e.tfinger.fingerId != finger_) break;
            source_ = Source::None;
            last_ = vec2(e.tfinger.x, e.tfinger.y) * drawable_;
            in.queueRelease(last_);
            break;
        case SDL_KEYDOWN:
            // Key repeats are dropped, so holding F11 toggles once and holding Backspace queues
            // one "\b".
            if (e.key.repeat) break;
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    in.queueKey(Key::Escape);
                    break;
                case SDLK_DELETE:
                    in.queueKey(Key::Delete);
                    break;
                case SDLK_BACKSPACE:
                    // SDL's text events carry no Backspace or Return, so both join the typed text
                    // as control characters.
                    in.queueText("\b");
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    in.queueText("\n");
                    break;
                case SDLK_F11:
                    in.queueKey(Key::F11);
                    return Action::ToggleFullscreen;
                default:
                    break;
            }
            break;
        case SDL_TEXTINPUT:
            in.queueText(e.text.text);
            break;
        case SDL_QUIT:
            engine.app.quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    engine.app.quit();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // SDL can send both events for one resize; the window reads its sizes afresh each
                // time, so the repeat does no harm.
                case SDL_WINDOWEVENT_RESIZED:
                    return Action::SizeChanged;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A release that will never come: end the press where it was.
                    releaseHeld(engine);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // The release is queued before the window acts on Suspend, so the press does
                    // not stay held through the suspension.
                    releaseHeld(engine);
                    return Action::Suspend;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // Maximising a window that was not suspended also gets here;
                    // Window::Impl::setSuspended returns early when the state is unchanged.
                    return Action::Resume;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return Action::None;
}

}  // namespace sk
