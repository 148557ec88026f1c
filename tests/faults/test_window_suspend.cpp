// A minimised or hidden window, as a phone app sent to the background: no frames, no game
// time, the mixer paused; restored, the game goes on where it was, with the time scale as it
// was. Synthetic window events go through SDL's own queue of a real (offscreen) window.

// ---- Includes -------------------------------------------------------------------------------
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>  // reads whether the mixer's channels are paused
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/window_run.h"
#include "platform/audio.h"
#include "platform/core/harness.h"
#include "platform/sdl/window.h"
#include "platform/store.h"

namespace sk {
namespace {

// ---- Internal helpers -----------------------------------------------------------------------

void pushWindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    SDL_PushEvent(&e);
}

// A looping sound, so that the mixer has a channel playing.
AudioClipRef tone() {
    auto c = std::make_shared<AudioClip>();
    c->samples.assign(44100, 1000);
    return c;
}

class Looper : public ComponentOf<Looper> {
  public:
    SK_COMPONENT(Looper)
    void firstRun() override {
        AudioSource& s = object().add<AudioSource>();
        s.clip = tone();
        s.loop = true;
        s.play();
    }
};

class WindowSuspend : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        e.log.setEcho(false);
        ASSERT_TRUE(window.open({.vsync = false, .visible = false}, e.log, &e));
        e.scenes.add(0, "looping", [](Engine& en) { en.createObject("looper").add<Looper>(); });
        e.loadSceneNow("0");
        mixer = useAudioDevice(e);
    }
    void frame() {
        window.pollEvents(e);
        e.runFrame(1.0 / 60);
    }
    Harness h;
    Engine& e = h.engine;
    Window window;
    bool mixer = false;
};

// ---- Tests ----------------------------------------------------------------------------------

TEST_F(WindowSuspend, MinimisingOrHidingSuspendsAndRestoringOrShowingResumes) {
    for (int i = 0; i < 3; ++i) frame();
    const int playing = mixer ? Mix_Playing(-1) : 0;
    e.time.setTimeScale(1.5f);
    struct Case {
        Uint8 away, back;
    };
    for (const Case c : {Case{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                         Case{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}}) {
        SCOPED_TRACE(int(c.away));
        window.pollEvents(e);  // whatever the window system sent meanwhile
        pushWindowEvent(c.away);
        window.pollEvents(e);
        ASSERT_TRUE(window.suspended());
        if (mixer && playing > 0) {
            EXPECT_EQ(Mix_Paused(-1), playing);
        }
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // handled during the wait, changes nothing
        pushWindowEvent(c.back);
        EXPECT_GE(window.waitWhileSuspended(e), 0.0);
        EXPECT_FALSE(window.suspended());
        if (mixer) {
            EXPECT_EQ(Mix_Paused(-1), 0);
        }
        EXPECT_EQ(e.time.timeScale(), 1.5f);
    }
    // Focus loss alone does not suspend.
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    window.pollEvents(e);
    EXPECT_FALSE(window.suspended());
    if (!mixer) std::printf("no audio device here: the mixer's pause was not checked\n");
}

TEST_F(WindowSuspend, APointerHeldWhenTheWindowGoesAwayIsReleased) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 200;
    SDL_PushEvent(&down);
    frame();
    ASSERT_TRUE(e.input.pointerHeld());
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    frame();
    EXPECT_FALSE(e.input.pointerHeld());
}

TEST_F(WindowSuspend, QuittingWhileSuspendedEndsTheWait) {
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    window.pollEvents(e);
    ASSERT_TRUE(window.suspended());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window.waitWhileSuspended(e);
    EXPECT_TRUE(e.app.quitRequested());
    EXPECT_FALSE(window.suspended());
    if (mixer) {
        EXPECT_EQ(Mix_Paused(-1), 0);
    }
}

// The whole window run: a component minimises the window at its 10th frame, and a timer
// restores it 0.3 s later. No frame runs in between, and the first frame after it advances the
// game by one ordinary frame, not by the time away.
class Minimiser : public ComponentOf<Minimiser> {
  public:
    SK_COMPONENT(Minimiser)
    int frames = 0;
    double gameTimeAt10 = -1, gameTimeAt11 = -1, realAt10 = 0, realAt11 = 0;
    void frame() override {
        ++frames;
        if (frames == 10) {
            gameTimeAt10 = engine().time.gameTime();
            realAt10 = SDL_GetTicks64() / 1000.0;
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            SDL_AddTimer(
                300,
                [](Uint32, void*) -> Uint32 {
                    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
                    return 0;
                },
                nullptr);
        } else if (frames == 11) {
            gameTimeAt11 = engine().time.gameTime();
            realAt11 = SDL_GetTicks64() / 1000.0;
        } else if (frames == 20) {
            engine().app.quit();
        }
    }
};

TEST(WindowRunSuspend, NoFrameAndNoGameTimePassWhileMinimised) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_TIMER);
    Harness h;
    Engine& e = h.engine;
    e.log.setEcho(false);
    e.setStore(std::make_unique<SaveStore>(e.log));
    Minimiser* m = nullptr;
    e.scenes.add(0, "minimising", [&m](Engine& en) { m = &en.createObject("m").add<Minimiser>(); });
    Options opt;
    opt.seconds = 20;  // the component quits long before
    testing::internal::CaptureStdout();
    opt.report = true;
    ASSERT_EQ(runInWindow(h, opt, std::chrono::steady_clock::now()), 0);
    const std::string report = testing::internal::GetCapturedStdout();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->frames, 20);
    EXPECT_GE(m->realAt11 - m->realAt10, 0.29);                      // the window was away 0.3 s
    EXPECT_NEAR(m->gameTimeAt11 - m->gameTimeAt10, 1.0 / 60, 1e-6);  // the game was not
    const size_t at = report.find("\"suspended_seconds\":");
    ASSERT_NE(at, std::string::npos) << report;
    EXPECT_GE(std::stod(report.substr(at + 20)), 0.2) << report;  // the timer ran from frame 10
    SDL_QuitSubSystem(SDL_INIT_TIMER);
}

}  // namespace
}  // namespace sk
