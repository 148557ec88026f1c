// The runner's kept runs: each fall keeps the session's recording as the last run (shown from
// that run's own start) and, when it scored more, as the best; the game-over card's watch
// buttons show while a run is kept and ask the app to show it.

#include <filesystem>

#include "app/kept_runs.h"
#include "runner/play/BallBehavior.h"
#include "runner/progress/GameManager.h"
#include "runner/progress/MenuScript.h"
#include "runner/progress/RunWatch.h"
#include "tests/replay/replay_fixture.h"

namespace sk {
namespace {

TEST(KeptRuns, EachFallKeepsTheLastRunAndABetterOneAsTheBest) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("kept_runs_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string save = (dir / "save.db").string();

    struct Fall {
        uint64_t frame;
        int tiles;
    };
    std::vector<Fall> falls;
    std::vector<uint64_t> starts;
    bool buttonsShown = false;
    size_t watchable = 0;
    replay::RecordSetup setup;
    setup.seed = 21;
    setup.autoplay = true;
    setup.autoplayMiss = 4;
    setup.settings = replay::readSettingsText().value_or("");
    {
        // The session, gone before anything is replayed: the games' static references are the
        // process's, and a replay sets them for its own scene.
        Harness h({.fps = 60, .seed = 21});
        Engine& e = h.engine;
        e.log.setEcho(false);
        e.app.autoplay = true;
        registerContent(e);
        e.setStore(std::make_unique<SaveStore>(save, e.log));
        replay::preloadClips(e);
        addRunnerAutoplay(e, 4, 21);
        replay::startServices(e, setup.settings, true);
        replay::Recorder recorder(e, setup);
        KeptRuns kept(e, recorder);
        recorder.afterFrame = [&](Engine& engine) { kept.afterFrame(engine); };
        e.loadSceneNow("0");
        Ref<BallBehavior> runner;
        h.afterEachFrame = [&] {
            BallBehavior* b = BallBehavior::BB;
            if (b && (!runner || runner.get() != b)) {
                runner = b;
                starts.push_back(e.time.frameCount() == 1 ? 0 : e.time.frameCount());
            }
            if (b && b->isDead && (falls.empty() || falls.back().frame < starts.back()))
                falls.push_back({e.time.frameCount(), b->tilesCount});
            if (b && b->isDead && GameManager::_instance) {
                const Ref<SceneObject>& card = GameManager::_instance->menu->gameoverPanel;
                const SceneObject* last = card ? card->find("Card/WatchLast") : nullptr;
                const Button* button = last ? last->get<Button>() : nullptr;
                if (button && last->activeInHierarchy() && button->interactable)
                    buttonsShown = true;
            }
        };
        h.runSeconds(90);
        h.afterEachFrame = nullptr;
        watchable = e.app.watchableRuns.size();
        recorder.finish();
    }
    ASSERT_GE(falls.size(), 3u) << "the autoplayer fell too seldom to see a worse run";

    const replay::ParseResult last = replay::readRecordingFile(KeptRuns::path(save, "last"));
    const replay::ParseResult best = replay::readRecordingFile(KeptRuns::path(save, "best"));
    ASSERT_TRUE(last.recording) << last.error;
    ASSERT_TRUE(best.recording) << best.error;
    int most = 0;
    for (const Fall& f : falls) most = std::max(most, f.tiles);
    EXPECT_EQ(last.recording->final.tiles, falls.back().tiles);
    EXPECT_EQ(last.recording->frames.size(), falls.back().frame);
    EXPECT_EQ(last.recording->watchFrom, starts[falls.size() - 1]);
    EXPECT_GT(last.recording->watchFrom, 0u);
    EXPECT_EQ(best.recording->final.tiles, most);
    for (const replay::ParseResult* kept : {&last, &best}) {
        const replay::ReplayResult r = replay::replayHeadless(*kept->recording);
        EXPECT_EQ(r.outcome, replay::Outcome::Match) << replay::resultJson(r);
    }
    EXPECT_EQ(watchable, 2u);
    EXPECT_TRUE(buttonsShown);

    // A new session finds both and offers them; a watch button asks for its run and quits.
    Harness again({.fps = 60, .seed = 22});
    Engine& g = again.engine;
    g.log.setEcho(false);
    registerContent(g);
    g.setStore(std::make_unique<SaveStore>((dir / "save.db").string(), g.log));
    replay::Recorder second(g, setup);
    KeptRuns found(g, second);
    EXPECT_EQ(g.app.watchableRuns.size(), 2u);
    g.loadSceneNow("0");
    again.step(2);
    g.forEachObject([&](SceneObject& o) {
        if (auto* watch = o.get<RunWatch>()) watch->WatchBestRun();
    });
    EXPECT_EQ(g.app.watchRequested, "best");
    EXPECT_TRUE(g.app.quitRequested());
}

}  // namespace
}  // namespace sk
