// The mixed output of both games, as the player hears it: the app runs a busy stretch of each
// game in a window (offscreen) through the real SDL2_mixer device on SDL's "disk" driver, which
// writes what it mixes to a file (a headless match paced to the wall clock does the same for a
// win), and the file is read back: no sample may clip, the peak stays at or below −1 dBFS, and
// the archery match is never silent (its music plays under it all).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "archery/flow/gameManage.h"
#include "common/keys.h"
#include "common/vocabulary.h"
#include "content/scenes.h"
#include "platform/audio.h"
#include "platform/audio/mix.h"
#include "platform/core/harness.h"
#include "platform/ui.h"

namespace sk {
namespace {

struct Mixed {
    std::vector<int16_t> samples;  // 16-bit, interleaved stereo at 44.1 kHz
    size_t clipped = 0;            // samples at either rail
    int peak = 0;
    double silentShare = 0;  // of 50 ms stretches with nothing above 1 % of full scale
};

std::string temp(const std::string& name) {
    return ::testing::TempDir() + "/" + std::to_string(getpid()) + "_" + name;
}

// What the disk driver wrote to `raw`, with its figures.
Mixed readMixed(const std::string& raw) {
    Mixed m;
    if (FILE* f = std::fopen(raw.c_str(), "rb")) {
        int16_t buf[4096];
        size_t n;
        while ((n = std::fread(buf, sizeof(int16_t), 4096, f)) > 0)
            m.samples.insert(m.samples.end(), buf, buf + n);
        std::fclose(f);
    }
    std::remove(raw.c_str());  // a few megabytes a run
    size_t stretches = 0, silent = 0;
    const size_t window = 2 * 44100 / 20;
    for (size_t i = 0; i < m.samples.size(); ++i) {
        const int v = m.samples[i];
        m.clipped += (v >= 32767 || v <= -32768) ? 1 : 0;
        m.peak = std::max(m.peak, std::abs(v));
    }
    for (size_t i = 0; i + window <= m.samples.size(); i += window) {
        int top = 0;
        for (size_t j = i; j < i + window; ++j) top = std::max(top, std::abs(int(m.samples[j])));
        ++stretches;
        silent += top < 328 ? 1 : 0;
    }
    m.silentShare = stretches ? double(silent) / double(stretches) : 1.0;
    return m;
}

// Runs the app with `args` for `seconds` and returns what its audio device mixed.
Mixed playThroughTheMixer(const std::string& args, double seconds, const std::string& name) {
    const std::string raw = temp(name + ".raw"), err = temp(name + ".err");
    std::remove(raw.c_str());
    const std::string cmd =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw + " " +
        SKARVEL_BINARY + " --window 540x960 --seconds " + std::to_string(seconds) + " --save " +
        temp(name + ".db") + " " + args + " >/dev/null 2>" + err;
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return readMixed(raw);
}

const int kCeiling = int(mix::kCeiling * 32768);

TEST(MixedOutput, TheRunnersLandingsCoinsAndBonusesNeverClip) {
    // Eleven seconds of bouncing after the countdown: a landing every bounce, coins and bonus
    // chimes over the music.
    const Mixed m = playThroughTheMixer("--autoplay", 14, "runner");
    ASSERT_GT(m.samples.size(), size_t(2 * 44100 * 10)) << "the disk driver wrote too little";
    EXPECT_EQ(m.clipped, 0u);
    EXPECT_LE(m.peak, kCeiling) << 20 * std::log10(m.peak / 32768.0) << " dBFS";
    EXPECT_GT(m.peak, 3277) << "hardly anything played";
}

TEST(MixedOutput, TheArcheryMatchHasMusicUnderItsCuesAndClicksAndNeverClips) {
    // A match played by the autoplay: shots, hits and cries over the music, and the pause
    // button's clicks (pressed, then the match resumed) on top.
    const std::string script = temp("archery_script.txt");
    if (FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs("3 tap btnPause\n3.3 tap btnResume\n7 tap btnPause\n7.2 tap btnResume\n", f);
        std::fclose(f);
    }
    const Mixed m =
        playThroughTheMixer("--scene gameMission --autoplay --script " + script, 14, "archery");
    ASSERT_GT(m.samples.size(), size_t(2 * 44100 * 10)) << "the disk driver wrote too little";
    EXPECT_EQ(m.clipped, 0u);
    EXPECT_LE(m.peak, kCeiling) << 20 * std::log10(m.peak / 32768.0) << " dBFS";
    EXPECT_LT(m.silentShare, 0.05) << "stretches of silence: the duel's music is not playing";
}

TEST(MixedOutput, AnArcheryWinWithItsCheerOverTheMusicNeverClips) {
    // The loudest moment of a match, made to happen: the level is won, the win fanfare and the
    // archer's cheer sound over the music, and a button press adds its click.
    const std::string raw = temp("archery_win.raw");
    std::remove(raw.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    {
        Harness h({.fps = 60});
        h.engine.log.setEcho(false);
        registerContent(h.engine);
        ASSERT_TRUE(useAudioDevice(h.engine));
        h.engine.store().setInt(keys::level, 1);
        ASSERT_TRUE(h.engine.loadSceneNow("gameMission"));
        // Frames paced to the wall clock, so that the game's sounds start when the device,
        // which plays in real time, is at the same moment.
        const auto start = std::chrono::steady_clock::now();
        auto play = [&](double seconds) {
            for (int i = 0; i < int(seconds * h.fps()); ++i) {
                h.step();
                std::this_thread::sleep_until(start + std::chrono::duration<double>(h.clock()));
            }
        };
        play(2);
        gameManage& gm = *h.engine.findWithTag(tags::gameManage)->get<gameManage>();
        gm.missionCount = 1;
        gm.missionCheck(gm.missionType());
        play(1.1);  // the win screen shows: the fanfare and the cheer
        ASSERT_TRUE(gm.gameOverUI->activeSelf());
        const std::optional<vec2> at = UISystem::of(h.engine).locateButton("btnMenu");
        ASSERT_TRUE(at.has_value());
        h.press(*at);
        play(0.1);
        h.release(*at);
        play(1.5);
    }  // the device closes: the file is complete
    const Mixed m = readMixed(raw);
    ASSERT_GT(m.samples.size(), size_t(2 * 44100 * 4)) << "the disk driver wrote too little";
    EXPECT_EQ(m.clipped, 0u);
    EXPECT_LE(m.peak, kCeiling) << 20 * std::log10(m.peak / 32768.0) << " dBFS";
    EXPECT_LT(m.silentShare, 0.05);
}

}  // namespace
}  // namespace sk
