// A window run told by its host that the app is hidden (a browser page's visibilitychange, the
// only sign a page gets: no frame runs while it is hidden, so SDL reports nothing): the mixer is
// paused and a held press ends while hidden, and the first frame after coming back advances game
// time by one ordinary frame, however long the page was away. Runs the real window run on SDL's
// offscreen driver.

// ---- Includes -------------------------------------------------------------------------------
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>  // reads whether the mixer's channels are paused
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/window_run.h"
#include "platform/audio.h"
#include "platform/core/harness.h"
#include "platform/store.h"

namespace sk {
namespace {

// ---- Internal helpers -----------------------------------------------------------------------

// Plays a looping tone, so that a paused mixer can be seen.
class Looper : public ComponentOf<Looper> {
  public:
    SK_COMPONENT(Looper)
    void firstRun() override {
        auto clip = std::make_shared<AudioClip>();
        clip->name = "tone";
        clip->samples.assign(size_t(clip->sampleRate), 1000);
        AudioSource& s = object().add<AudioSource>();
        s.clip = clip;
        s.loop = true;
        s.play();
    }
};

// ---- Tests ----------------------------------------------------------------------------------

TEST(HiddenPage, NoGameTimeSoundOrHeldPressWhileTheHostSaysHidden) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Harness h;
    Engine& e = h.engine;
    e.log.setEcho(false);
    e.setStore(std::make_unique<SaveStore>(e.log));
    e.scenes.add(0, "looping", [](Engine& en) { en.createObject("looper").add<Looper>(); });
    Options opt;
    opt.report = true;
    WindowRun run(h, opt, std::chrono::steady_clock::now());
    ASSERT_TRUE(run.open());
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(run.frame());
    const int playing = Mix_QuerySpec(nullptr, nullptr, nullptr) ? Mix_Playing(-1) : 0;

    SDL_Event down{};  // a finger, as on a phone's page
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 1;
    down.tfinger.x = 0.25f;
    down.tfinger.y = 0.5f;
    SDL_PushEvent(&down);
    ASSERT_TRUE(run.frame());
    ASSERT_TRUE(e.input.pointerHeld());

    const double gameBefore = e.time.gameTime();
    run.setHidden(true);
    if (playing > 0) {
        EXPECT_EQ(Mix_Paused(-1), playing);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.setHidden(false);
    if (playing > 0) {
        EXPECT_EQ(Mix_Paused(-1), 0);
    }
    ASSERT_TRUE(run.frame());
    EXPECT_NEAR(e.time.gameTime() - gameBefore, 1.0 / 60, 1e-6) << "the hidden time was played";
    EXPECT_FALSE(e.input.pointerHeld()) << "a press held as the page hid never gets its release";

    testing::internal::CaptureStdout();
    EXPECT_EQ(run.finish(), 0);
    const std::string report = testing::internal::GetCapturedStdout();
    const size_t at = report.find("\"suspended_seconds\":");
    ASSERT_NE(at, std::string::npos) << report;
    EXPECT_GE(std::stod(report.substr(at + 20)), 0.29) << report;
    if (playing == 0) std::printf("no audio device here: the mixer's pause was not checked\n");
}

}  // namespace
}  // namespace sk
