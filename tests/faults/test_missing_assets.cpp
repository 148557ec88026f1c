// Missing sound clips and fonts: each gives one error line naming the file, and the game plays
// on, silently or without text.

// ---- Includes -------------------------------------------------------------------------------
#include <gtest/gtest.h>

#include "content/scenes.h"
#include "faults_support.h"
#include "platform/audio.h"
#include "platform/core/harness.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "runner/play/RunnerAutoplay.h"

namespace sk {
namespace {

using namespace faults;

// Error lines of the log that contain `what`.
int errorsWith(const Log& log, const std::string& what) {
    int n = 0;
    for (const auto& entry : log.entries())
        if (entry.level == LogLevel::Error && entry.text.find(what) != std::string::npos) ++n;
    return n;
}

// Plays the runner on autoplay for `seconds` with the assets pointed at missing places.
struct MissingAssetRun {
    Harness h{{.fps = 30, .seed = 3}};
    Engine& e = h.engine;
    RunnerAutoplay* bot = nullptr;
    MissingAssetRun(bool sounds, bool fonts, double seconds) {
        e.log.setEcho(false);
        e.log.setCapacity(100000);
        e.setStore(std::make_unique<SaveStore>(e.log));
        if (sounds) AudioSystem::of(e).setAssetDirectory("/nonexistent/skarvel-assets");
        if (fonts) {
            UISystem::of(e).regularFontFile = "/nonexistent/fonts/Regular.ttf";
            UISystem::of(e).boldFontFile = "/nonexistent/fonts/Bold.ttf";
        }
        e.app.autoplay = true;
        registerContent(e);
        bot = &addRunnerAutoplay(e, 5, 3);
        e.loadSceneNow("0");
        h.runSeconds(seconds);
    }
};

TEST(MissingAssets, MissingFontsAreOneLineEachAndTheRunGoesOn) {
    MissingAssetRun run(false, true, 30);
    EXPECT_GE(run.bot->runs, 1);
    EXPECT_EQ(errorsWith(run.e.log, "/nonexistent/fonts/Regular.ttf"), 1);
    EXPECT_EQ(errorsWith(run.e.log, "/nonexistent/fonts/Bold.ttf"), 1);
}

// The binary, with its folders from the environment (SKARVEL_ASSET_DIR, SKARVEL_FONT_DIR):
// each clip's line comes once, though every restart of the runner's scene asks for the clips.
TEST(MissingAssets, TheBinaryPlaysOnWithoutItsClipsAndFonts) {
    const std::string dir = freshDir("assets");
    const RunResult r = runSkarvel(
        "--headless --autoplay-miss 4 --fps 30 --seconds 60 --report --save " + dir + "/s.db",
        "SKARVEL_ASSET_DIR=/nonexistent/a SKARVEL_FONT_DIR=/nonexistent/f");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"frames\":1800,"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\"runs\":1,"), std::string::npos) << "no restart was played: " << r.out;
    for (const char* clip : {"coin", "land", "death", "music", "bow", "win"})
        EXPECT_EQ(linesWith(r.err, std::string("/nonexistent/a/sounds/") + clip + ".wav"), 1)
            << clip << "\n"
            << r.err;
    EXPECT_EQ(linesWith(r.err, "/nonexistent/f/DejaVuSans.ttf"), 1) << r.err;
    EXPECT_EQ(linesWith(r.err, "/nonexistent/f/DejaVuSans-Bold.ttf"), 1) << r.err;
}

}  // namespace
}  // namespace sk
