// Window-style sessions of the runner (wavering frame durations, several runs, restarts, the
// start screen and the game-over card between runs): what the game hands the scores service at
// each run's end, how that grows with the session, and whether each one replays to the state it
// claims.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "common/keys.h"
#include "platform/sim/sim_game_services.h"
#include "platform/sim/toast.h"
#include "replay/replay.h"
#include "replay/run_score.h"
#include "tests/replay/replay_fixture.h"
#include "tests/replay/session_fixture.h"

namespace sk {
namespace {

using replay::Outcome;

struct SessionCase {
    const char* name;
    test::SessionSetup setup;
    std::function<void(const test::Session&)> check = {};  // that the case did what it says
};

int32_t storedAt(const replay::Recording& r, std::string_view key) {
    for (const StoredValue& v : r.store)
        if (v.key == key && !v.isText) return v.number;
    return 0;
}

std::vector<SessionCase> sessions() {
    std::vector<SessionCase> out;
    test::SessionSetup bot;
    bot.seed = 4;
    bot.autoplay = true;
    bot.miss = 5;
    bot.seconds = 150;
    out.push_back({"autoplay with misses", bot});
    test::SessionSetup hand;
    hand.seed = 9;
    hand.seconds = 150;
    hand.menuSeconds = 3;
    out.push_back({"scripted hand", hand});
    return out;
}

// The sessions every run of which must replay from its own start: the two above, and hands
// that meet what carries over from one run to the next.
std::vector<SessionCase> everyRunSessions() {
    std::vector<SessionCase> out = sessions();
    test::SessionSetup signIn;
    signIn.seed = 17;
    signIn.seconds = 45;
    signIn.menuSeconds = 1.5;
    signIn.beforeFrame = [](Engine& e, double clock, RunnerAutoplay*) {
        // The first sign-in fails: the next scene signs in again, during its run.
        if (clock == 0) SimServices::of(e).games().scriptNextSignIn(false);
    };
    out.push_back({"the first sign-in failing", signIn, [](const test::Session& s) {
                       // The second run starts signed out and signs in; a later one signed in.
                       ASSERT_TRUE(s.runs[1].alone);
                       EXPECT_FALSE(s.runs[1].alone->runStart->signedIn);
                       ASSERT_TRUE(s.runs.back().alone);
                       EXPECT_TRUE(s.runs.back().alone->runStart->signedIn);
                   }});
    test::SessionSetup toast;
    toast.seed = 23;
    toast.seconds = 45;
    toast.menuSeconds = 1.2;
    toast.beforeFrame = [shown = Ref<BallBehavior>(), deadAt = -1.0](Engine& e, double clock,
                                                                     RunnerAutoplay*) mutable {
        // A greeting arriving on the game-over card, after the run's end was handed over (a
        // sign-in tried again while a run waits): the next run starts under it.
        BallBehavior* ball = BallBehavior::BB;
        if (!ball || !ball->isDead || (shown && shown.get() == ball)) return;
        if (deadAt < 0) deadAt = clock;
        if (clock - deadAt < 0.5) return;
        shown = ball;
        deadAt = -1;
        SimServices::of(e).toast().show("Signed in as Player");
    };
    out.push_back({"a greeting toast as the next run starts", toast, [](const test::Session& s) {
                       ASSERT_TRUE(s.runs[1].alone);
                       EXPECT_TRUE(s.runs[1].alone->runStart->toastVisible);
                   }});
    test::SessionSetup quick;
    quick.seed = 37;
    quick.seconds = 100;
    quick.menuSeconds = 0.5;
    quick.settings = [](std::string text) {
        // An ad network slow to answer: the interstitial asked for at a fall is still on its
        // way when the next run starts.
        const size_t at = text.find("load_latency = 1.0");
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos) text.replace(at, 18, "load_latency = 6.0");
        return text;
    };
    out.push_back({"a slow ad network: a run starts while the next interstitial loads", quick,
                   [](const test::Session& s) {
                       bool loading = false;
                       for (const test::SessionRun& r : s.runs)
                           if (r.alone && r.alone->runStart->interstitialLoadDue >= 0)
                               loading = true;
                       EXPECT_TRUE(loading);
                   }});
    test::SessionSetup shop;
    shop.seed = 31;
    shop.seconds = 50;
    shop.menuSeconds = 1;
    shop.store = {test::storedInt(std::string(keys::coinsAmount), 1000)};
    shop.menuTaps = {"ShopButton", "hat_Lock", "hat_btn", "ShopBack"};
    out.push_back(
        {"a purchase and a skin worn before the second run", shop, [](const test::Session& s) {
             // The third run starts with the hat bought and worn.
             ASSERT_GE(s.runs.size(), 3u);
             ASSERT_TRUE(s.runs[2].alone);
             EXPECT_NE(storedAt(*s.runs[2].alone, keys::propStatus[0]), 0);
             EXPECT_NE(storedAt(*s.runs[2].alone, keys::propWorn[0]), 0);
             EXPECT_EQ(storedAt(*s.runs[1].alone, keys::propStatus[0]), 0);
         }});
    return out;
}

// Every recording handed over at a run's end replays in a fresh engine to every checkpoint and
// to the final state it claims, and proves the best tiles of the session so far. The figures
// show what a run costs the service: the recording starts where the session did.
TEST(SessionRuns, EachRunsEndReplaysToItsStateAndShowsWhatTheSessionCosts) {
    for (const SessionCase& c : sessions()) {
        SCOPED_TRACE(c.name);
        const test::Session s = test::recordSession(c.setup);
        ASSERT_GE(s.runs.size(), 2u) << "the session had fewer than two runs";
        int32_t best = 0;
        for (size_t i = 0; i < s.runs.size(); ++i) {
            SCOPED_TRACE(i);
            const test::SessionRun& run = s.runs[i];
            const std::vector<uint8_t> bytes = replay::encodeRecording(run.upToEnd);
            const uint64_t frames = run.upToEnd.frames.size();
            std::printf(
                "%s, run %zu: %d tiles; the run's own frames %llu; sent %llu frames, "
                "%zu bytes\n",
                c.name, i + 1, run.tiles, static_cast<unsigned long long>(frames - run.startFrame),
                static_cast<unsigned long long>(frames), bytes.size());
            EXPECT_EQ(run.upToEnd.final.tiles, run.tiles);
            best = std::max(best, run.tiles);
            const replay::ReplayResult r = replay::replayBytes(bytes);
            ASSERT_EQ(r.outcome, Outcome::Match) << replay::resultJson(r);
            EXPECT_EQ(r.replayed, run.upToEnd.final);
            EXPECT_EQ(replay::runScore(run.upToEnd, r.replayed), best);
        }
    }
}

// Every run after a session's first has a recording of its own, from the frame its scene was
// built in: through the file format (format 2), replayed in a fresh engine, it reaches every
// checkpoint and the final state the session reached at that run's end.
TEST(SessionRuns, EveryLaterRunsOwnRecordingReplaysToTheStateTheSessionReached) {
    for (const SessionCase& c : everyRunSessions()) {
        SCOPED_TRACE(c.name);
        const test::Session s = test::recordSession(c.setup);
        EXPECT_EQ(s.menuTapsDone, int(c.setup.menuTaps.size()));
        ASSERT_GE(s.runs.size(), 3u);
        if (c.check) c.check(s);
        if (c.setup.seconds > 120) {
            EXPECT_GT(s.interstitials, 0);  // an interstitial came between runs
        }
        EXPECT_FALSE(s.runs[0].alone);  // the session's first: its recording is the session's
        for (size_t i = 1; i < s.runs.size(); ++i) {
            SCOPED_TRACE(i);
            const test::SessionRun& run = s.runs[i];
            ASSERT_TRUE(run.alone) << run.refusal;
            const replay::Recording& alone = *run.alone;
            EXPECT_EQ(alone.frames.size(), run.upToEnd.frames.size() - run.startFrame);
            EXPECT_EQ(alone.final, run.upToEnd.final);
            const std::vector<uint8_t> bytes = replay::encodeRecording(alone);
            EXPECT_EQ(bytes[4], replay::kRunFormatVersion);
            const replay::ReplayResult r = replay::replayBytes(bytes);
            ASSERT_EQ(r.outcome, Outcome::Match) << replay::resultJson(r);
            EXPECT_EQ(r.replayed, alone.final);
            EXPECT_EQ(r.frames, alone.frames.size());
        }
    }
}

// A run's start that is off in one field replays to another state: each field below is one the
// run's replay depends on (a run that shows it is picked), so a start captured wrongly is seen.
TEST(SessionRuns, ARunsStartOffInOneFieldPartsFromTheSession) {
    const std::vector<SessionCase> table = everyRunSessions();
    std::vector<test::Session> sessions;
    for (const SessionCase& c : table) sessions.push_back(test::recordSession(c.setup));
    // The first run of a session after its first that `pick` accepts.
    auto runWhere = [&](const std::function<bool(const replay::RunStart&)>& pick) {
        for (const test::Session& s : sessions)
            for (size_t i = 1; i < s.runs.size(); ++i)
                if (s.runs[i].alone && pick(*s.runs[i].alone->runStart)) return *s.runs[i].alone;
        return replay::Recording{};
    };
    auto any = [](const replay::RunStart&) { return true; };
    struct Perturbation {
        const char* name;
        std::function<bool(const replay::RunStart&)> pick;
        std::function<void(replay::RunStart&)> change;
    };
    const std::vector<Perturbation> perturbations = {
        {"the random numbers", any, [](replay::RunStart& s) { s.random[2] ^= 1; }},
        {"one physics step more", any, [](replay::RunStart& s) { ++s.time.steps; }},
        {"the accumulator a step behind", any,
         [](replay::RunStart& s) { s.time.fixedTime -= s.time.fixedDeltaExact; }},
        {"the time scale", any, [](replay::RunStart& s) { s.time.scale *= 1.5f; }},
        {"signed in where the session was not",
         [](const replay::RunStart& s) { return !s.signedIn; },
         [](replay::RunStart& s) { s.signedIn = true; }},
        {"the toast hidden", [](const replay::RunStart& s) { return s.toastVisible; },
         [](replay::RunStart& s) { s.toastVisible = false; }},
        {"no interstitial due", [](const replay::RunStart& s) { return s.adScreen != 0; },
         [](replay::RunStart& s) {
             s.adScreen = 0;
             s.adShowing = 0;
         }},
        {"the banner not shown", [](const replay::RunStart& s) { return s.bannerShown; },
         [](replay::RunStart& s) {
             s.bannerShown = false;
             std::erase(s.kept, std::string("AdBannerCanvas"));
         }},
    };
    for (const Perturbation& p : perturbations) {
        SCOPED_TRACE(p.name);
        replay::Recording run = runWhere(p.pick);
        ASSERT_TRUE(run.runStart) << "no run of the sessions shows it";
        ASSERT_EQ(replay::replayHeadless(run).outcome, Outcome::Match);
        p.change(*run.runStart);
        const replay::ReplayResult r = replay::replayHeadless(run);
        EXPECT_EQ(r.outcome, Outcome::Differs) << replay::resultJson(r);
    }
}

}  // namespace
}  // namespace sk
