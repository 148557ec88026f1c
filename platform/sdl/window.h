// The desktop window: an SDL2 window with an OpenGL ES 3.0 context, the events that become the
// engine's input, the swap, and the frame pacing. Used by the app's window mode and the
// rendering tests; game code never sees it.
//
// The window opens portrait (540 × 960 points by default), resizable and high-DPI aware; the
// engine's screen is its drawable in pixels (set by open() and on every size change). The GL
// context is current on the calling thread from open() to close(): make the renderer after
// open() and destroy it before close(). Without a display SDL's offscreen driver (an EGL
// pbuffer) still gives a context, so screenshots and tests need no display (set
// SDL_VIDEODRIVER=offscreen to choose it outright).
//
// One frame: pollEvents(engine) → engine.runFrame(dt) (which renders) → syncTextField(engine)
// → presentOnTime(fps).
//
// Suspension, as a phone app in the background: when the window is minimised or hidden,
// pollEvents() marks it suspended and pauses every channel of SDL's audio mixer (when the mixer
// is open); the caller then runs no frame and calls waitWhileSuspended(), which sleeps on the
// event queue until the window is restored or shown (or the app is asked to quit) and resumes
// the paused channels. The engine's time scale is never touched; the caller restarts its frame
// clock, so the frame after a suspension is an ordinary one.
//
// Pacing puts the presents, not the frame starts, on the target rate's grid, so that frames are
// shown evenly however long each took to draw. presentOnTime() first waits for the frame's
// drawing to finish (where no vsync was granted: a software renderer draws at the finish, so
// the swap itself is then short and steady), then sleeps until the frame's turn and swaps. With
// vsync granted the swap waits for the display's refresh, and the turn comes a little early so
// that it never delays a refresh. A frame that misses its turn is shown at once and the next
// keeps the grid; one that misses it by more than a period starts the grid again (no rush to
// catch up). The rate holds also where vsync is not offered (offscreen, Xvfb, a driver that
// ignores the swap interval).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"

namespace sk {

struct WindowOptions {
    std::string title = "Skarvel";
    int width = 540;      // points
    int height = 960;     // points
    bool vsync = true;    // wait for the display's refresh at each swap where the driver offers it
    bool visible = true;  // false: never shown (benchmarks)
};

class Window {
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and its GLES 3.0 context and sets the engine's screen size when given;
    // false with an error line naming the cause. `videoStarted`, when given, is called once
    // SDL's video has started and before the window and its context are made (mostly the
    // graphics driver loading): work started there runs beside the driver's start-up, while
    // SDL's own start-up has run in a process of one thread (its X input method reads the
    // locale's files a character at a time, each read a locked call once a second thread
    // exists).
    bool open(const WindowOptions& options, Log& log, Engine* engine = nullptr,
              const std::function<void()>& videoStarted = {});
    void close();
    bool isOpen() const;

    // Handles every pending event: pointer and keys into engine.input, size changes into
    // engine.setScreenSize, F11 fullscreen, closing into engine.app.quit().
    void pollEvents(Engine& engine);
    // After a frame: the platform's keyboard for the text field that asked for it in that frame
    // (Input::askTextField), or none (platform/sdl/text_field.h).
    void syncTextField(Engine& engine);
    // True while a text field's keyboard is open.
    bool textFieldOpen() const;
    // True from a minimise or hide to the restore or show that ends it (see above).
    bool suspended() const;
    // Sleeps until the window is no longer suspended or the app is asked to quit, handling
    // events meanwhile; returns the wall seconds it slept (0 when not suspended).
    double waitWhileSuspended(Engine& engine);
    // The host says the app went to the background or came back (a browser page's visibility,
    // which SDL's events do not report while no frame runs): pauses or resumes the mixer's
    // channels and ends a held press as a minimise does, without marking the window suspended
    // (the host runs no frame meanwhile, so nothing waits in waitWhileSuspended).
    void setHostSuspended(bool on, Engine& engine);
    // Shows the frame drawn since the last call at once (the swap; it waits for vsync when on).
    void present();
    // Shows the frame drawn since the last call at its turn on the grid of `targetFps` frames
    // per second (-1 or 0: the display's refresh rate), as described above. Returns the seconds
    // it slept waiting for the turn (not counting the drawing's finish or the swap).
    double presentOnTime(int targetFps);

    // The drawable's size in pixels and the window's in points.
    vec2 drawableSize() const;
    vec2 windowSize() const;
    void setFullscreen(bool on);
    bool fullscreen() const;
    // Whether the swap waits for the display (as the driver granted it).
    bool vsync() const;
    // SDL's video driver ("x11", "wayland", "offscreen", …).
    std::string videoDriver() const;
    // Hands a URL to the desktop's browser; false when the desktop cannot open it.
    static bool openUrl(const std::string& url);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sk
