// Window-style sessions of the runner (wavering frame durations, several runs, restarts, the
// start screen and the game-over card between runs): what the game hands the scores service at
// each run's end, how that grows with the session, and whether each one replays to the state it
// claims.

#include <gtest/gtest.h>

#include <cstdio>

#include "replay/replay.h"
#include "replay/run_score.h"
#include "tests/replay/session_fixture.h"

namespace sk {
namespace {

using replay::Outcome;

struct SessionCase {
    const char* name;
    test::SessionSetup setup;
};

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

}  // namespace
}  // namespace sk
