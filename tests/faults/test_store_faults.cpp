// Save files and folders that cannot be used, seen as a player does: the real binary runs on
// them, says so in one line, plays on, and leaves good data where it was. In a window the store's
// problem is also shown on screen.

// ---- Includes -------------------------------------------------------------------------------
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "../platform/store_test_support.h"  // SmallDisk
#include "app/window_run.h"
#include "content/scenes.h"
#include "faults_support.h"
#include "platform/core/harness.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace sk {
namespace {

namespace fs = std::filesystem;
using namespace faults;

// ---- Internal helpers -----------------------------------------------------------------------

// Bytes that are no store (a fixed pseudo-random sequence).
std::string garbage(size_t n) {
    std::string bytes(n, '\0');
    uint32_t x = 777;
    for (char& c : bytes) c = char((x = x * 1103515245u + 12345u) >> 24);
    return bytes;
}

// The first `n` bytes of a real store holding some progress.
std::string truncatedStore(const std::string& dir, size_t n) {
    const std::string path = dir + "/whole.db";
    {
        Log log;
        log.setEcho(false);
        SaveStore s(path, log);
        for (int i = 0; i < 200; ++i) s.setInt("key" + std::to_string(i), i);
    }
    return readFile(path).substr(0, n);
}

const char* kPlay = "--headless --autoplay --fps 30 --seconds 3 --report --save ";

// The run played its three seconds of the runner game.
void expectPlayed(const RunResult& r) {
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"game_seconds\":3.0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"scene\":\"runner\""), std::string::npos) << r.out;
}

// ---- Tests ----------------------------------------------------------------------------------

// A file that is not a store is kept aside byte for byte and a fresh store takes its place.
TEST(StoreFaults, AFileThatIsNoStoreIsKeptAsideAndTheGameSavesAfresh) {
    const std::string dir = freshDir("invalid");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"garbage", garbage(5000)},
        {"truncated", truncatedStore(dir, 1500)},
        {"text", "coinsAmount=900\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name + ".db";
        writeFile(path, c.bytes);
        const RunResult r = runSkarvel(kPlay + path);
        expectPlayed(r);
        EXPECT_EQ(linesWith(r.err, "error: save store"), 1) << r.err;
        EXPECT_EQ(linesWith(r.err, "moved it aside"), 1) << r.err;
        // The moved-aside file holds exactly the old bytes; the new file is a working store.
        int asides = 0;
        for (const auto& f : fs::directory_iterator(dir)) {
            const std::string name = f.path().filename().string();
            if (name.rfind(std::string(c.name) + ".db.corrupt-", 0) == 0 &&
                name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos) {
                ++asides;
                EXPECT_EQ(readFile(f.path().string()), c.bytes);
            }
        }
        EXPECT_EQ(asides, 1);
        Log log;
        log.setEcho(false);
        SaveStore reopened(path, log);
        EXPECT_TRUE(reopened.persistent()) << reopened.problem();
        EXPECT_TRUE(reopened.hasKey("gamePlayed"));  // the run's own progress was saved
    }
}

// Paths that cannot hold a store: the game plays from memory and touches nothing on disk.
TEST(StoreFaults, APathThatCannotBeUsedLeavesTheDiskAlone) {
    const std::string dir = freshDir("unusable");
    struct Case {
        const char* name;
        std::function<std::string()> make;  // returns the --save path
    };
    const Case cases[] = {
        {"a folder",
         [&] {
             fs::create_directories(dir + "/folder.db");
             writeFile(dir + "/folder.db/keep.txt", "keep");
             return dir + "/folder.db";
         }},
        {"below a regular file",
         [&] {
             writeFile(dir + "/plain", "keep");
             return dir + "/plain/save.db";
         }},
        // Even root cannot create a file in /proc.
        {"a folder that cannot be written", [] { return std::string("/proc/skarvel-save.db"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make();
        std::vector<std::string> before;
        for (const auto& f : fs::recursive_directory_iterator(dir)) before.push_back(f.path());
        const RunResult r = runSkarvel(kPlay + path);
        expectPlayed(r);
        EXPECT_EQ(linesWith(r.err, "error: save store " + path), 1) << r.err;
        EXPECT_EQ(linesWith(r.err, "will not be saved"), 1) << r.err;
        std::vector<std::string> after;
        for (const auto& f : fs::recursive_directory_iterator(dir)) after.push_back(f.path());
        EXPECT_EQ(after, before);
    }
    EXPECT_EQ(readFile(dir + "/folder.db/keep.txt"), "keep");
    EXPECT_EQ(readFile(dir + "/plain"), "keep");
}

// A second game on a save that another one holds plays from memory; the first one's progress
// stays as it wrote it, and stays its own to write.
TEST(StoreFaults, ASecondInstanceLeavesTheFirstOnesSaveAlone) {
    const std::string dir = freshDir("second");
    const std::string path = dir + "/save.db";
    Log log;
    log.setEcho(false);
    SaveStore first(path, log);
    first.setInt("coinsAmount", 1234);
    first.setInt("totalTiles", 77);
    const RunResult r = runSkarvel(kPlay + path);
    expectPlayed(r);
    EXPECT_EQ(linesWith(r.err, "error: save store " + path), 1) << r.err;
    EXPECT_NE(r.err.find("will not be saved"), std::string::npos) << r.err;
    EXPECT_EQ(first.getInt("coinsAmount"), 1234);
    EXPECT_FALSE(first.hasKey("gamePlayed"));  // the second game's writes stayed in its memory
    first.setInt("coinsAmount", 1300);
    EXPECT_TRUE(first.persistent());
}

// The notice a window run shows for a store in memory: above every canvas, naming the problem,
// gone after its seconds; none for a good store.
TEST(StoreFaults, AMemoryOnlyStoreShowsANoticeForSomeSeconds) {
    const std::string dir = freshDir("notice");
    fs::create_directories(dir + "/folder.db");
    Harness h({.fps = 30});
    Engine& e = h.engine;
    e.log.setEcho(false);
    e.setStore(std::make_unique<SaveStore>(dir + "/folder.db", e.log));
    ASSERT_FALSE(e.store().persistent());
    e.scenes.add(0, "empty", [](Engine& en) { en.createObject("thing"); });
    e.loadSceneNow("0");
    SceneObject* notice = showStoreNotice(e, kStoreNoticeSeconds);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->get<Canvas>()->sortOrder, kStoreNoticeSortOrder);
    const Label* label = notice->getInChildren<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->text.find(e.store().problem()), std::string::npos) << label->text;
    e.loadSceneNow("0");  // a scene change keeps it
    EXPECT_NE(e.findByName("StoreNotice"), nullptr);
    h.runSeconds(kStoreNoticeSeconds - 1);
    EXPECT_NE(e.findByName("StoreNotice"), nullptr);
    h.runSeconds(2);
    EXPECT_EQ(e.findByName("StoreNotice"), nullptr);

    Harness good;
    good.engine.log.setEcho(false);
    good.engine.setStore(std::make_unique<SaveStore>(dir + "/good.db", good.engine.log));
    EXPECT_EQ(showStoreNotice(good.engine, kStoreNoticeSeconds), nullptr);
}

// The notice lies clear of what the runner's menu offers to the finger and of the banner ad
// on upright, tall, tablet and wide screens: PLAY, the round buttons and their captions (the
// band takes no taps, but a caption or a button half under it reads as broken).
TEST(StoreFaults, TheNoticeCoversNoButtonOfTheRunnerMenu) {
    const std::string dir = freshDir("layout");
    fs::create_directories(dir + "/folder.db");
    for (const vec2 screen : {vec2(540, 960), vec2(540, 1170), vec2(768, 1024), vec2(1280, 720),
                              vec2(960, 540), vec2(1920, 1080)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        Harness h({.fps = 30});
        Engine& e = h.engine;
        e.log.setEcho(false);
        e.setScreenSize(screen);
        e.setStore(std::make_unique<SaveStore>(dir + "/folder.db", e.log));
        registerContent(e);
        e.loadSceneNow("0");
        SceneObject* notice = showStoreNotice(e, kStoreNoticeSeconds);
        ASSERT_NE(notice, nullptr);
        for (int frame = 0; frame < 30; ++frame) {  // laid out each frame, as a window does
            UISystem::of(e).updateLayout();
            h.step();
        }
        UISystem::of(e).updateLayout();
        const ScreenRect band = notice->find("StoreNoticeBand")->get<UIRect>()->screenRect();
        ASSERT_FALSE(band.empty());
        int looked = 0;
        e.forEachObject([&](SceneObject& o) {
            if (!o.activeInHierarchy() || o.isDestroyPending()) return;
            const UIRect* r = o.get<UIRect>();
            if (!r) return;
            ScreenRect drawn = r->screenRect();
            if (const Label* caption = o.get<Label>(); caption && o.name == "Caption") {
                // The caption's text, centred in its rect, not the whole rect.
                const vec2 text = caption->textSize();
                EXPECT_GT(text.x, 0.f) << "the caption's text was not laid out";
                drawn = {drawn.centre().x - text.x / 2, drawn.centre().y - text.y / 2, text.x,
                         text.y};
            } else if (!o.get<Button>() && o.name != "BannerAd") {
                return;
            }
            ++looked;
            EXPECT_TRUE(band.intersect(drawn).empty())
                << "the notice (" << band.x << "," << band.y << " " << band.w << "x" << band.h
                << ") covers " << o.name << " (" << drawn.x << "," << drawn.y << " " << drawn.w
                << "x" << drawn.h << ")";
        });
        EXPECT_GT(looked, 10) << "the menu's buttons were not found";
    }
}

// Writes that fail during play (a disk that fills up) show the notice, with the cause and the
// fix, for as long as they fail: it goes once the writes reach the file again, and a scene
// change does not cut it short.
TEST(StoreFaults, WritesThatFailDuringPlayShowTheNoticeWhileTheyFail) {
    store_test::SmallDisk disk(512);
    if (!disk.available()) GTEST_SKIP() << disk.why();
    Harness h({.fps = 30});
    Engine& e = h.engine;
    e.log.setEcho(false);
    e.setStore(std::make_unique<SaveStore>(disk.dir() + "/save.db", e.log));
    ASSERT_TRUE(e.store().persistent()) << e.store().problem();
    e.scenes.add(0, "empty", [](Engine& en) { en.createObject("thing"); });
    e.loadSceneNow("0");
    SceneObject& watch = watchStoreWrites(e);
    SceneObject* band = watch.find("StoreNoticeBand");
    ASSERT_NE(band, nullptr);
    const auto shown = [&] { return band->activeInHierarchy(); };
    e.store().setInt("coinsAmount", 1);
    h.runSeconds(1);
    EXPECT_FALSE(shown()) << "a store that writes shows no notice";

    disk.fill();
    for (int n = 0; n < 40 && e.store().writeProblem().empty(); ++n)
        e.store().setString("LastRewarded", std::string(2000 + size_t(n), 'x'));
    ASSERT_NE(e.store().writeProblem(), "") << "the full disk refused no write";
    h.runSeconds(0.5);
    ASSERT_TRUE(shown());
    const std::string text = band->getInChildren<Label>()->text;
    EXPECT_NE(text.find("not being saved"), std::string::npos) << text;
    EXPECT_NE(text.find(e.store().writeProblem()), std::string::npos) << text;
    EXPECT_NE(text.find("the disk is full"), std::string::npos) << text;
    EXPECT_NE(text.find("free some storage space"), std::string::npos) << text;
    e.loadSceneNow("0");
    h.runSeconds(kStoreNoticeSeconds + 1);  // as long as it lasts, not for some seconds
    EXPECT_TRUE(shown());

    disk.unfill();
    e.store().setInt("coinsAmount", 2);  // the next write reaches the file, with the others
    EXPECT_EQ(e.store().writeProblem(), "");
    h.runSeconds(0.5);
    EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace sk
