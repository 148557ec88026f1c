// Record and replay: runs of both games recorded as the app records them, each replayed headless
// to its recorded digests; a replay of an altered recording names the frame where it parts.

#include <algorithm>

#include "archery/flow/gameManage.h"
#include "common/keys.h"
#include "replay/run_score.h"
#include "runner/play/BallBehavior.h"
#include "tests/replay/replay_fixture.h"

namespace sk {
namespace {

using replay::Outcome;

// What a probe saw while a run was recorded.
struct Seen {
    int bestStreak = 0;   // the runner's longest bonus streak
    int deaths = 0;       // the runner's falls
    bool relive = false;  // the duel's relive offer was shown
    bool scenes = false;  // the duel went from its menu to a match
};

// Random drags of the runner: press, a finger wandering sideways by random steps every frame
// (drawn back towards the middle), now and then lifted and put down again.
std::vector<ScriptAction> runnerDrags(uint64_t seed, double from, double seconds) {
    Random r(seed);
    std::vector<ScriptAction> out;
    float x = 540;
    const float y = 1500;
    out.push_back({ScriptAction::Kind::Press, from, {x, y}, {}, Key::Escape, 0});
    for (double t = from + 1.0 / 60; t < from + seconds; t += 1.0 / 60) {
        x = std::clamp(x + r.range(-8.f, 8.f) + (540.f - x) * 0.05f, 60.f, 1020.f);
        if (r.range(0, 240) == 0) {
            out.push_back({ScriptAction::Kind::Release, t, {x, y}, {}, Key::Escape, 0});
            t += 0.05;
            out.push_back({ScriptAction::Kind::Press, t, {x, y}, {}, Key::Escape, 0});
            continue;
        }
        out.push_back({ScriptAction::Kind::Drag, t, {x, y}, {}, Key::Escape, 0});
    }
    return out;
}

// Random strokes over the duel's field: a press, a drag of a few tenths of a second in a random
// direction, a release, every second or two.
std::vector<ScriptAction> duelStrokes(uint64_t seed, double from, double seconds) {
    Random r(seed);
    std::vector<ScriptAction> out;
    for (double t = from; t < from + seconds; t += r.range(1.f, 2.f)) {
        vec2 p{r.range(200.f, 880.f), r.range(500.f, 1300.f)};
        const vec2 step{r.range(-30.f, 30.f), r.range(-30.f, 30.f)};
        out.push_back({ScriptAction::Kind::Press, t, p, {}, Key::Escape, 0});
        for (int i = 1; i <= 12; ++i)
            out.push_back({ScriptAction::Kind::Drag, t + i / 60.0, p += step, {}, Key::Escape, 0});
        out.push_back({ScriptAction::Kind::Release, t + 13 / 60.0, p, {}, Key::Escape, 0});
    }
    return out;
}

void watch(Engine& e, Seen& seen) {
    if (BallBehavior::BB && e.scenes.activeName() == "runner") {
        seen.bestStreak = std::max(seen.bestStreak, int(BallBehavior::BB->bonusCounter));
    }
    if (const SceneObject* o = e.findWithTag("gameManage"))
        if (const gameManage* gm = o->get<gameManage>()) {
            if (gm->reliveUI && gm->reliveUI->activeSelf()) seen.relive = true;
            if (e.scenes.activeName() == "gameMission") seen.scenes = true;
        }
}

struct Case {
    const char* name;
    test::RunSetup run;
    std::function<void(const Seen&, const replay::Recording&)> check;  // what the run did
};

std::vector<Case> cases() {
    std::vector<Case> out;
    {
        test::RunSetup r;
        r.seed = 3;
        r.autoplay = true;
        r.seconds = 40;
        out.push_back({"runner autoplay", r, [](const Seen& s, const replay::Recording& rec) {
                           EXPECT_GT(rec.final.tiles, 20);
                           EXPECT_GE(s.bestStreak, 3);  // the bonus streak lit its glow
                       }});
    }
    {
        test::RunSetup r;
        r.seed = 4;
        r.autoplay = true;
        r.miss = 6;
        r.window = true;  // full-screen ads wait for their close button
        r.fps = 30;
        r.seconds = 90;
        out.push_back({"runner autoplay with misses, restarts and ads, 30 fps in a window", r,
                       [](const Seen&, const replay::Recording& rec) {
                           EXPECT_GT(rec.final.best, rec.final.tiles);  // an earlier run was best
                       }});
    }
    {
        test::RunSetup r;
        r.seed = 5;
        r.script = "0.5 tap StartButton\n";
        r.actions = runnerDrags(5, 3.6, 25);
        r.seconds = 30;
        out.push_back(
            {"runner scripted random drags", r, [](const Seen&, const replay::Recording& rec) {
                 EXPECT_GT(rec.events.size(), 1000u);
             }});
    }
    {
        // Coins to spend: two props bought and worn, a skin unlocked and chosen, then a run.
        test::RunSetup r;
        r.seed = 6;
        r.store = {test::storedInt(std::string(keys::coinsAmount), 20000)};
        r.script =
            "0.5 tap ShopButton\n"
            "1.5 tap OOOOONClick_UNLOCK_Hat\n"
            "2.0 tap OOOOONClick_UNLOCK_Gun\n"
            "2.5 tap OnclickLockTextures3\n"
            "3.0 tap OnSelectBallTexture3\n"
            "3.5 tap ShopBack\n"
            "4.5 tap StartButton\n";
        r.actions = runnerDrags(6, 7.6, 15);
        r.seconds = 24;
        out.push_back(
            {"runner purchases and a skin", r, [](const Seen&, const replay::Recording& rec) {
                 EXPECT_LT(rec.final.coins, 20000);  // the purchases were paid
             }});
    }
    {
        test::RunSetup r;
        // Seed 5 parted at frame 5579 while the autoplayer's ray casts brought the physics up
        // to date in the middle of a frame (which its replay, without it, does not).
        r.scene = "gameMission";
        r.seed = 5;
        r.autoplay = true;
        r.seconds = 120;
        out.push_back({"duel autoplay", r, [](const Seen&, const replay::Recording& rec) {
                           EXPECT_FALSE(rec.final.positions.empty());
                       }});
    }
    {
        test::RunSetup r;
        r.scene = "gameMission";
        r.seed = 8;
        r.actions = duelStrokes(8, 1.0, 40);
        r.seconds = 45;
        out.push_back(
            {"duel scripted random strokes", r, [](const Seen&, const replay::Recording& rec) {
                 EXPECT_GT(rec.events.size(), 200u);
             }});
    }
    {
        // From the level select into a match, and the relive offer taken by the autoplayer.
        test::RunSetup r;
        r.scene = "main";
        r.autoplay = true;
        r.seed = 3;
        r.store = {test::storedInt(std::string(keys::level), 60)};
        r.script = "1.0 tap btnPlay\n";
        r.seconds = 200;
        out.push_back({"duel menu, a match and the relive offer", r,
                       [](const Seen& s, const replay::Recording&) {
                           EXPECT_TRUE(s.scenes);
                           EXPECT_TRUE(s.relive);
                       }});
    }
    return out;
}

TEST(RecordReplay, EachRecordedRunReplaysToItsDigests) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Seen seen;
        const replay::Recording rec = test::recordRun(c.run, [&](Engine& e) { watch(e, seen); });
        c.check(seen, rec);
        ASSERT_FALSE(rec.checkpoints.empty());
        // Through the file format, as a file would carry it.
        const replay::ParseResult parsed = replay::parseRecording(replay::encodeRecording(rec));
        ASSERT_TRUE(parsed.recording) << parsed.error;
        const replay::ReplayResult r = replay::replayHeadless(*parsed.recording);
        EXPECT_EQ(r.outcome, Outcome::Match) << replay::resultJson(r);
        EXPECT_EQ(r.replayed, rec.final);
        EXPECT_EQ(r.frames, rec.frames.size());
    }
}

// At each fall of the runner's ball the recorder hands over the recording up to that frame: each
// one is a whole recording that replays to its own final state, and proves the tiles of the run
// that just ended (the session's first run, then the better of the later ones).
TEST(RecordReplay, EachRunsEndGivesARecordingUpToThenThatReplaysToItsState) {
    test::RunSetup run;
    run.autoplay = true;
    run.miss = 8;  // falls and restarts
    run.seed = 2;
    run.seconds = 60;
    std::vector<replay::Recording> ends;
    run.onRunEnded = [&](replay::Recording r) { ends.push_back(std::move(r)); };
    std::vector<int> tilesAtFalls;
    bool wasDead = false;
    const replay::Recording whole = test::recordRun(run, [&](Engine& e) {
        e.forEachObject([&](SceneObject& o) {
            if (const BallBehavior* b = o.get<BallBehavior>()) {
                if (b->isDead && !wasDead) tilesAtFalls.push_back(b->tilesCount);
                wasDead = b->isDead;
            }
        });
    });
    ASSERT_GE(ends.size(), 2u) << "the autoplayer with misses fell fewer than twice";
    ASSERT_EQ(ends.size(), tilesAtFalls.size());
    for (size_t i = 0; i < ends.size(); ++i) {
        SCOPED_TRACE(i);
        const replay::Recording& r = ends[i];
        EXPECT_LT(r.frames.size(), whole.frames.size());
        if (i > 0) EXPECT_GT(r.frames.size(), ends[i - 1].frames.size());
        EXPECT_EQ(r.final.tiles, tilesAtFalls[i]);
        const replay::ParseResult parsed = replay::parseRecording(replay::encodeRecording(r));
        ASSERT_TRUE(parsed.recording) << parsed.error;
        const replay::ReplayResult played = replay::replayHeadless(*parsed.recording);
        EXPECT_EQ(played.outcome, Outcome::Match) << replay::resultJson(played);
        EXPECT_EQ(played.replayed, r.final);
        EXPECT_EQ(replay::runScore(r, played.replayed),
                  *std::max_element(tilesAtFalls.begin(), tilesAtFalls.begin() + long(i) + 1));
    }
}

// An altered recording replays to another state: the replay names the first checkpoint whose
// digest differs, and the last one before it that matched.
TEST(RecordReplay, AnAlteredRecordingNamesTheFrameWhereItParts) {
    test::RunSetup run;
    run.seed = 3;
    run.autoplay = true;
    run.seconds = 25;
    const replay::Recording rec = test::recordRun(run);
    const uint32_t interval = rec.checkpointInterval;
    // A move in the middle of the run, well after the start.
    size_t moved = 0;
    for (size_t i = 0; i < rec.events.size(); ++i)
        if (rec.events[i].kind == replay::InputEvent::Kind::Move && rec.events[i].frame > 900) {
            moved = i;
            break;
        }
    ASSERT_GT(moved, 0u);
    const uint64_t movedFrame = rec.events[moved].frame;

    struct Alteration {
        const char* name;
        std::function<void(replay::Recording&)> change;
        uint64_t firstAtLeast;  // the differing checkpoint is at or after this frame
        bool matchedBefore;
    };
    const std::vector<Alteration> table = {
        {"the finger further right from one move on",
         [&](replay::Recording& r) {
             for (size_t i = moved; i < r.events.size(); ++i) r.events[i].x += 8 * 200;
         },
         movedFrame, true},
        {"a longer frame", [&](replay::Recording& r) { r.frames[1000] *= 2; }, 1000, true},
        {"another stored value at the start",
         [](replay::Recording& r) { r.store.push_back(test::storedInt("zzz", 1)); }, 0, false},
        {"a checkpoint's digest", [&](replay::Recording& r) { r.checkpoints[7] ^= 1; },
         8ull * interval - 1, true},
    };
    for (const Alteration& a : table) {
        SCOPED_TRACE(a.name);
        replay::Recording altered = rec;
        a.change(altered);
        const replay::ReplayResult r = replay::replayHeadless(altered);
        ASSERT_EQ(r.outcome, Outcome::Differs) << replay::resultJson(r);
        EXPECT_GE(r.firstDifferingFrame, a.firstAtLeast);
        EXPECT_EQ((r.firstDifferingFrame + 1) % interval, 0u);  // a checkpoint's frame
        EXPECT_EQ(r.matchedBefore, a.matchedBefore);
        if (a.matchedBefore) {
            EXPECT_EQ(r.lastMatchingFrame + interval, r.firstDifferingFrame);
            EXPECT_LT(r.lastMatchingFrame, std::max<uint64_t>(a.firstAtLeast, interval));
        }
    }
}

// Two minutes of the runner with the finger dragging all the time fit in 16 KB: a sweep from
// side to side at a steady speed (scripted), and the autoplayer's steering.
TEST(RecordReplay, TwoMinutesOfSteadyDraggingFitInSixteenKilobytes) {
    test::RunSetup sweep;
    sweep.seed = 12;
    sweep.script = "0.5 tap StartButton\n";
    float x = 540, step = 3.7f;
    sweep.actions.push_back({ScriptAction::Kind::Press, 3.6, {x, 1500}, {}, Key::Escape, 0});
    for (double t = 3.6 + 1.0 / 60; t < 120; t += 1.0 / 60) {
        if (x + step > 900 || x + step < 180) step = -step;
        x += step;
        sweep.actions.push_back({ScriptAction::Kind::Drag, t, {x, 1500}, {}, Key::Escape, 0});
    }
    sweep.seconds = 120;
    test::RunSetup bot;
    bot.seed = 12;
    bot.autoplay = true;
    bot.seconds = 120;
    for (const auto& [name, run] : {std::pair{"steady sweep", sweep}, std::pair{"autoplay", bot}}) {
        const replay::Recording rec = test::recordRun(run);
        const size_t bytes = replay::encodeRecording(rec).size();
        std::printf("two minutes of %s: %zu frames, %zu events, %zu bytes\n", name,
                    rec.frames.size(), rec.events.size(), bytes);
        EXPECT_GT(rec.events.size(), 6000u) << name;
        EXPECT_LT(bytes, 16u * 1024) << name;
    }
}

// A recording of another simulation version, or longer than the cap, is refused unplayed.
TEST(RecordReplay, AnotherSimulationVersionOrALengthOverTheCapIsRefused) {
    test::RunSetup run;
    run.autoplay = true;
    run.seconds = 2;
    const replay::Recording rec = test::recordRun(run);
    replay::Recording other = rec;
    other.simulationVersion = replay::simulationVersion() + 1;
    const replay::ReplayResult a = replay::replayHeadless(other);
    EXPECT_EQ(a.outcome, Outcome::Refused);
    EXPECT_NE(a.error.find("simulation version"), std::string::npos) << a.error;
    EXPECT_EQ(a.frames, 0u);
    const replay::ReplayResult b = replay::replayHeadless(rec, {.maxFrames = 100});
    EXPECT_EQ(b.outcome, Outcome::Refused);
    EXPECT_NE(b.error.find("cap"), std::string::npos) << b.error;
    EXPECT_EQ(b.frames, 0u);
}

}  // namespace
}  // namespace sk
