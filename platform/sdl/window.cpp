// The SDL2 window: opening with a GLES 3.0 context, events, swap, pacing, fullscreen.

// ---- Includes -------------------------------------------------------------------------------
#include <SDL2/SDL.h>
#include <chrono>
#include <thread>

#include "platform/audio/mixer_library.h"  // pausing the mixer's channels while suspended
#include "platform/sdl/event_input.h"
#include "platform/sdl/text_field.h"
#include "platform/sdl/window.h"

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    EventInput input;
    TextFieldHost textField;
    bool vsync = false;
    bool fullscreen = false;
    uint64_t nextPresent = 0;      // performance-counter time of the next present's turn
    void (*glFinish)() = nullptr;  // waits until the context's drawing is done
    int refreshRate = 60;          // the display's, in hertz (60 when it does not say)
    bool suspended = false;
    bool hostSuspended = false;  // the host said the app is in the background
    bool pausedMixer = false;    // this window paused the mixer's channels
    void updateSizes(Engine* engine);
    void pauseMixer(bool on);
    void setSuspended(bool on);
    void handle(const SDL_Event& e, Engine& engine, Window& self);
};

// ---- Internal helpers -----------------------------------------------------------------------

void Window::Impl::updateSizes(Engine* engine) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    input.setSizes(vec2(float(ww), float(wh)), vec2(float(dw), float(dh)));
    if (engine && dw > 0 && dh > 0) engine->setScreenSize(vec2(float(dw), float(dh)));
}

void Window::Impl::pauseMixer(bool on) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    const MixerLibrary* mix = loadedMixerLibrary();  // not loaded: nothing of it is open
    const bool mixerOpen = mix && mix->querySpec(&frequency, &format, &channels) != 0;
    if (on && !pausedMixer && mixerOpen) {
        mix->pause(-1);
        mix->pauseMusic();
        pausedMixer = true;
    } else if (!on && pausedMixer) {
        if (mixerOpen) {
            mix->resume(-1);
            mix->resumeMusic();
        }
        pausedMixer = false;
    }
}

void Window::Impl::setSuspended(bool on) {
    if (on == suspended) return;
    suspended = on;
    pauseMixer(suspended || hostSuspended);
    // The schedule starts again after a suspension rather than rushing to catch up.
    nextPresent = 0;
}

void Window::Impl::handle(const SDL_Event& e, Engine& engine, Window& self) {
    switch (input.apply(e, engine)) {
        case EventInput::Action::ToggleFullscreen:
            self.setFullscreen(!fullscreen);
            break;
        case EventInput::Action::SizeChanged:
            updateSizes(&engine);
            break;
        case EventInput::Action::Suspend:
            setSuspended(true);
            break;
        case EventInput::Action::Resume:
            setSuspended(false);
            break;
        case EventInput::Action::None:
            break;
    }
}

// ---- Public functions -----------------------------------------------------------------------

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
    close();
}

bool Window::open(const WindowOptions& o, Log& log, Engine* engine,
                  const std::function<void()>& videoStarted) {
    close();
    // Touches are handled as fingers; the mouse copies SDL would make of them are not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log.error(std::string("window: SDL cannot start its video (") + SDL_GetError() +
                  "); run with --headless, or set SDL_VIDEODRIVER=offscreen");
        return false;
    }
    if (videoStarted) videoStarted();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    impl_->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!impl_->window) {
        log.error(std::string("window: SDL cannot open a window (") + SDL_GetError() +
                  "); run with --headless, or set SDL_VIDEODRIVER=offscreen");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        log.error(std::string("window: no OpenGL ES 3.0 context (") + SDL_GetError() +
                  "); install Mesa's EGL and GLES drivers (scripts/deps.sh)");
        SDL_DestroyWindow(impl_->window);
        impl_->window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    // Vsync where the driver offers it (adaptive first: a late frame is shown at once).
    impl_->vsync = false;
    if (o.vsync) impl_->vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    if (!impl_->vsync) SDL_GL_SetSwapInterval(0);
    impl_->fullscreen = false;
    impl_->suspended = false;
    impl_->nextPresent = 0;
    impl_->glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    SDL_DisplayMode mode{};
    impl_->refreshRate = 60;
    if (SDL_GetWindowDisplayMode(impl_->window, &mode) == 0 && mode.refresh_rate > 0)
        impl_->refreshRate = mode.refresh_rate;
    impl_->updateSizes(engine);
    impl_->textField.start();
    return true;
}

void Window::close() {
    if (!impl_->window) return;
    impl_->textField.stop();
    impl_->hostSuspended = false;
    impl_->setSuspended(false);
    impl_->pauseMixer(false);
    SDL_GL_MakeCurrent(impl_->window, nullptr);
    SDL_GL_DeleteContext(impl_->context);
    SDL_DestroyWindow(impl_->window);
    impl_->context = nullptr;
    impl_->window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::isOpen() const {
    return impl_->window != nullptr;
}

void Window::pollEvents(Engine& engine) {
    if (!impl_->window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) impl_->handle(e, engine, *this);
}

void Window::syncTextField(Engine& engine) {
    if (!impl_->window) return;
    const vec2 points = windowSize(), pixels = drawableSize();
    impl_->textField.sync(engine, glm::max(points, vec2(1.f)) / glm::max(pixels, vec2(1.f)));
}

bool Window::textFieldOpen() const {
    return impl_->textField.open();
}

bool Window::suspended() const {
    return impl_->suspended;
}

double Window::waitWhileSuspended(Engine& engine) {
    if (!impl_->window || !impl_->suspended) return 0;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t from = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (impl_->suspended && !engine.app.quitRequested()) {
        if (SDL_WaitEventTimeout(&e, 250)) impl_->handle(e, engine, *this);
    }
    // A quit while suspended ends the run: the mixer's channels need not play again, but a
    // window that paused them leaves them as it found them.
    impl_->setSuspended(false);
    return double(SDL_GetPerformanceCounter() - from) / double(freq);
}

void Window::setHostSuspended(bool on, Engine& engine) {
    if (on) impl_->input.releaseHeld(engine);  // the release will never come
    impl_->hostSuspended = on;
    impl_->pauseMixer(on || impl_->suspended);
    impl_->nextPresent = 0;
}

void Window::present() {
    if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

double Window::presentOnTime(int targetFps) {
    if (!impl_->window) return 0;
    Impl& im = *impl_;
    const int fps = targetFps > 0 ? targetFps : im.refreshRate;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t period = freq / uint64_t(fps);
    if (im.vsync && fps >= im.refreshRate) {
        // A real vsync places the swap on the display's refresh: a turn a little early never
        // delays it, and keeps the rate where a driver claims vsync and does not wait.
        period = period * 95 / 100;
    } else if (im.glFinish) {
        im.glFinish();  // the drawing is done before the turn, so the swap lands on it
    }
    uint64_t now = SDL_GetPerformanceCounter();
    // A turn missed by more than a period starts the grid again rather than rushing.
    if (im.nextPresent == 0 || now > im.nextPresent + period) im.nextPresent = now;
    const uint64_t due = im.nextPresent;
    const uint64_t from = now;
    if (now < due) {
        // Sleep for the wait rather than watch the clock: a long sleep ends a millisecond
        // early (a busy machine wakes a sleeping thread late), the rest is slept in halves, so
        // a late wake costs at most half of what was left, and only the last 0.2 ms is waited
        // out awake. With vsync the swap waits anyway, and the last stretch yields.
        const uint64_t slack = freq / 1000, fine = freq / 5000;
        while ((now = SDL_GetPerformanceCounter()) < due) {
            const uint64_t left = due - now;
            if (left > fine) {
                const uint64_t sleep = left > 2 * slack ? left - slack : left / 2;
                std::this_thread::sleep_for(std::chrono::nanoseconds(sleep * 1000000000ull / freq));
            } else if (im.vsync) {
                SDL_Delay(0);
            }
        }
    }
    SDL_GL_SwapWindow(im.window);
    im.nextPresent = due + period;
    return double(now - from) / double(freq);
}

vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {float(w), float(h)};
}

vec2 Window::windowSize() const {
    int w = 0, h = 0;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &w, &h);
    return {float(w), float(h)};
}

void Window::setFullscreen(bool on) {
    if (!impl_->window) return;
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        impl_->fullscreen = on;
}

bool Window::fullscreen() const {
    return impl_->fullscreen;
}
bool Window::vsync() const {
    return impl_->vsync;
}

std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

bool Window::openUrl(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace sk
