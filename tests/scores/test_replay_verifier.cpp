// The service's verifier on real recordings: what it accepts, and each way a recording can be
// forged, edited, damaged or played by a machine.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "recordings.h"
#include "replay/recording.h"
#include "replay/replay.h"
#include "replay/run_score.h"
#include "scores/plausibility.h"
#include "scores/process_verifier.h"
#include "scores/replay_verifier.h"
#include "tests/replay/replay_fixture.h"
#include "tests/replay/session_fixture.h"

namespace sk::scores {
namespace {

using testing::recordRun;

// Bytes go into a std::string by range, not as a C string, so zero bytes inside the recording
// survive. Tests edit a parsed recording and pass it through here, which gives a well-formed file
// whose contents are wrong.
std::string encode(const replay::Recording& r) {
    const auto bytes = replay::encodeRecording(r);
    return std::string(bytes.begin(), bytes.end());
}

replay::Recording parse(const std::string& bytes) {
    auto p = replay::parseRecording(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // ASSERT cannot be used in a function that returns a value, so a failed parse is recorded as a
    // failure and the caller goes on with an empty recording.
    EXPECT_TRUE(p.recording) << p.error;
    return p.recording ? *p.recording : replay::Recording{};
}

// The two recordings are made once and shared by the whole suite, so a test has to copy or parse
// them before changing anything. The verifier is a plain member, so each test gets a new one.
class ScoresReplayVerifier : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        hand = new std::string(
            recordRun("verifier_hand", "--seconds 40 --seed 5", testing::handScript(5, 40)));
        autoplay = new std::string(recordRun("verifier_auto", "--seconds 30 --autoplay"));
    }
    static void TearDownTestSuite() {
        delete hand;
        delete autoplay;
    }
    // The deadline is an hour away, so time plays no part in these verdicts and only the recording
    // decides them.
    Verdict verify(const std::string& bytes) {
        return verifier->verify(bytes, std::chrono::steady_clock::now() + std::chrono::hours(1));
    }
    static std::string* hand;
    static std::string* autoplay;
    // The argument is the frame cap. The 40-second hand recording fits under this one, while the
    // cap of 600 used further down refuses it.
    std::unique_ptr<RunVerifier> verifier = makeReplayVerifier(1296000);
};
std::string* ScoresReplayVerifier::hand = nullptr;
std::string* ScoresReplayVerifier::autoplay = nullptr;

TEST_F(ScoresReplayVerifier, AHandPlayedRunVerifiesToItsTilesAndPassesAsAHand) {
    const Verdict v = verify(*hand);
    ASSERT_EQ(v.outcome, Verdict::Outcome::Verified) << v.detail;
    const replay::Recording rec = parse(*hand);
    // The verifier reaches its tiles by replaying. Comparing them with the score worked out from
    // the recording's own final state shows that both paths agree.
    EXPECT_EQ(v.tiles, replay::runScore(rec, rec.final));
    EXPECT_GT(v.tiles, 0);
    EXPECT_EQ(v.simulationVersion, verifier->simulationVersion());
    EXPECT_NEAR(v.seconds, 40, 0.05);
    // This keeps the next check meaningful: a verdict that lost its inputs would leave the
    // plausibility check almost nothing to judge.
    EXPECT_GT(v.inputs.size(), 100u);
    // An empty string means nothing implausible was found; otherwise the string holds the reason.
    EXPECT_EQ(checkPlausible(v.inputs, {}), "");
}

TEST_F(ScoresReplayVerifier, ForgedEditedDamagedAndForeignRecordingsAreRefused) {
    const replay::Recording original = parse(*hand);
    struct Case {
        const char* what;
        // Each case builds its bytes only when the loop calls it. The lambdas capture locals of
        // this test by reference, which holds because the loop runs before the test returns.
        std::function<std::string()> make;
        Verdict::Outcome outcome;
    };
    const Case cases[] = {
        {"a forged final digest",
         [&] {
             auto r = original;
             // XOR with 1 flips the lowest bit, so the digest is certain to differ from the
             // recorded one, whatever its value.
             r.final.digest ^= 1;
             return encode(r);
         },
         Verdict::Outcome::Mismatch},
        {"forged tiles",
         [&] {
             auto r = original;
             // The digest is left as it was, so this shows that the tiles are checked as well as
             // the digest.
             r.final.tiles += 100;
             return encode(r);
         },
         Verdict::Outcome::Mismatch},
        {"an edited input",
         [&] {
             auto r = original;
             // Only the Move events shift, and the recorded final state stays. The file still
             // decodes, so the fault shows up only once the replay ends somewhere else than the
             // recording says.
             for (auto& e : r.events)
                 if (e.kind == replay::InputEvent::Kind::Move) e.x += 800;
             return encode(r);
         },
         Verdict::Outcome::Mismatch},
        {"a truncated file", [&] { return hand->substr(0, hand->size() - 9); },
         Verdict::Outcome::Damaged},
        {"a flipped byte",
         [&] {
             std::string b = *hand;
             // One bit changes in the middle and the length stays the same, unlike the truncated
             // case above, so a check of the size alone would not notice it.
             b[b.size() / 2] ^= 0x20;
             return b;
         },
         Verdict::Outcome::Damaged},
        {"not a recording", [] { return std::string("{\"tiles\": 399377}"); },
         Verdict::Outcome::Damaged},
        {"another simulation version",
         [&] {
             auto r = original;
             r.simulationVersion += 1;
             return encode(r);
         },
         Verdict::Outcome::OtherVersion},
        {"the archery duel",
         [&] {
             auto r = original;
             r.scene = "main";
             return encode(r);
         },
         Verdict::Outcome::NotRunner},
        {"autoplay", [&] { return *autoplay; }, Verdict::Outcome::Autoplay},
    };
    for (const Case& c : cases) {
        const Verdict v = verify(c.make());
        // The casts make a failure print both outcomes as plain numbers.
        EXPECT_EQ(int(v.outcome), int(c.outcome)) << c.what << ": " << v.detail;
    }
}

// A best already in the store at the start is the recording's claim, not its play: a player
// who edits the save to hold a best of 5000 and then plays records a consistent run, whose score
// is what the run reached.
TEST_F(ScoresReplayVerifier, ABestPlantedInTheSaveIsNotTheScore) {
    // The process id keeps test processes that run side by side from sharing a store. A file left
    // by an earlier process with the same id is removed first, and it does not matter if there is
    // none.
    const std::string save = ::testing::TempDir() + std::to_string(::getpid()) + "_planted.db";
    std::remove(save.c_str());
    // This one-second run is there to create the store with its kv table, which the sqlite3
    // command below needs before it can plant a value.
    ASSERT_EQ(std::system((std::string(SKARVEL_BINARY) + " --headless --seconds 1 --save " + save +
                           " > /dev/null 2>&1")
                              .c_str()),
              0);
    // REPLACE makes the insert work whether or not the first run already wrote totalTiles. The
    // sqlite3 command-line tool has to be on the path.
    ASSERT_EQ(
        std::system(("sqlite3 " + save +
                     " \"INSERT OR REPLACE INTO kv (key, value) VALUES ('totalTiles', 5000)\"")
                        .c_str()),
        0);
    const std::string out = save + ".skrv";
    // The script is the one left in the temporary directory when the suite recorded its hand run,
    // found by the same process id. Seed and length match that run too, so the planted best is the
    // intended difference.
    ASSERT_EQ(
        std::system((std::string(SKARVEL_BINARY) + " --headless --seconds 40 --seed 5 --save " +
                     save + " --record " + out + " --script " + ::testing::TempDir() +
                     std::to_string(::getpid()) + "_verifier_hand.script > /dev/null 2>&1")
                        .c_str()),
        0);
    const std::string bytes = testing::readBytes(out);
    const replay::Recording r = parse(bytes);
    EXPECT_EQ(replay::startBest(r), 5000);
    // The run ends below the planted 5000, so the best it carried in is still the best at its end.
    EXPECT_EQ(r.final.best, 5000);
    const Verdict v = verify(bytes);
    ASSERT_EQ(v.outcome, Verdict::Outcome::Verified) << v.detail;
    EXPECT_EQ(v.tiles, r.final.tiles);
    // Without this the test would prove little: only a run that stays under 5000 tells its own
    // tiles apart from the planted best.
    EXPECT_LT(v.tiles, 5000);
}

TEST_F(ScoresReplayVerifier, ARunOverTheFrameCapIsRefusedUnplayed) {
    // The deadline is again an hour away, so TooLong can only come from the cap of 600 frames. The
    // same outcome also reports a missed deadline, as the process verifier's test shows.
    auto capped = makeReplayVerifier(600);
    const Verdict v =
        capped->verify(*hand, std::chrono::steady_clock::now() + std::chrono::hours(1));
    EXPECT_EQ(v.outcome, Verdict::Outcome::TooLong) << v.detail;
}

TEST_F(ScoresReplayVerifier, AutoplayWithItsFlagRemovedStillReplaysButNotAsAHand) {
    replay::Recording r = parse(*autoplay);
    // Clearing the flag leaves the inputs and the final state alone, so the replay still matches
    // and the verdict is Verified. Catching the machine is then up to the plausibility check on
    // the inputs, which callers must run themselves.
    r.autoplay = false;
    const Verdict v = verify(encode(r));
    ASSERT_EQ(v.outcome, Verdict::Outcome::Verified) << v.detail;
    EXPECT_NE(checkPlausible(v.inputs, {}), "") << v.inputs.size() << " events";
}

}  // namespace
}  // namespace sk::scores

namespace sk::scores {
namespace {

// The service's own verifier: replays in child processes, several at once, cut off at their
// deadline (one replay in one process at a time is what the engine allows).
TEST(ScoresProcessVerifier, ReplaysAtOnceAgreeAndALateOneIsCutOff) {
    const std::string run =
        testing::recordRun("process_hand", "--seconds 20 --seed 9", testing::handScript(9, 20));
    const std::string longRun =
        testing::recordRun("process_long", "--seconds 1200 --seed 3", testing::handScript(3, 30));
    auto verifier = makeProcessVerifier(SCORES_BINARY, 1296000);
    // This verifier is only asked for its version and replays nothing, so its cap of 1 does not
    // matter.
    EXPECT_EQ(verifier->simulationVersion(), makeReplayVerifier(1)->simulationVersion());
    // The deadline is worked out at each call, so every replay gets its own full 60 seconds.
    const auto later = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(60); };
    // The vector gets its full size before the threads start and never grows. Each thread writes
    // only the element at its own index, captured by value, so no lock is needed.
    std::vector<Verdict> verdicts(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < verdicts.size(); ++i)
        threads.emplace_back([&, i] { verdicts[i] = verifier->verify(run, later()); });
    // All threads must be joined before the verdicts are read below.
    for (auto& t : threads) t.join();
    for (const Verdict& v : verdicts) {
        EXPECT_EQ(v.outcome, Verdict::Outcome::Verified) << v.detail;
        // Every replay had the same bytes, so any difference from the first verdict would mean
        // that replays running at once disturb each other.
        EXPECT_EQ(v.claimedDigest, verdicts[0].claimedDigest);
        EXPECT_EQ(v.inputs.size(), verdicts[0].inputs.size());
    }
    // 20 minutes of play take longer to replay than a millisecond.
    const Verdict late =
        verifier->verify(longRun, std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
    EXPECT_EQ(late.outcome, Verdict::Outcome::TooLong) << late.detail;
    // The killed child is replaced.
    const Verdict after = verifier->verify(run, later());
    EXPECT_EQ(after.outcome, Verdict::Outcome::Verified) << after.detail;
    // A verdict other than Verified must also come back from the child unchanged.
    EXPECT_EQ(verifier->verify("garbage", later()).outcome, Verdict::Outcome::Damaged);
}

// A window-style session of several runs: every later run goes as its own recording, which the
// service's verifier replays, in its process and in a fresh one, to the run's own tiles. A run's
// start the game never reaches (a client writes what it likes there) is refused unplayed.
TEST(ScoresRunVerifier, EachRunOfASessionVerifiesAloneAndAStartTheGameNeverReachesIsRefused) {
    auto verifier = makeReplayVerifier(1296000);
    const auto later = [] { return std::chrono::steady_clock::now() + std::chrono::hours(1); };
    // Hands of other seeds and pace, one long enough for interstitials between its runs, one
    // buying in the shop before its second run.
    std::vector<test::SessionSetup> setups(3);
    setups[0].seed = 9;
    setups[0].seconds = 90;
    setups[0].menuSeconds = 2;
    setups[1].seed = 41;
    setups[1].seconds = 150;
    setups[1].menuSeconds = 4;
    setups[2].seed = 31;
    setups[2].seconds = 50;
    setups[2].menuSeconds = 1;
    setups[2].store = {test::storedInt("coinsAmount", 1000)};
    setups[2].menuTaps = {"ShopButton", "hat_Lock", "hat_btn", "ShopBack"};
    // Declared outside the loop because the last session is used again below: its final run is the
    // one sent to a fresh process and altered in the table.
    test::Session session;
    for (const test::SessionSetup& setup : setups) {
        SCOPED_TRACE(setup.seed);
        session = test::recordSession(setup);
        // With at least three runs, the loop below checks two or more that did not open the
        // session.
        ASSERT_GE(session.runs.size(), 3u);
        for (size_t i = 1; i < session.runs.size(); ++i) {
            SCOPED_TRACE(i);
            // The recording is dereferenced on the next line, so a run that could not be cut out
            // has to stop the test here, with its refusal as the message.
            ASSERT_TRUE(session.runs[i].alone) << session.runs[i].refusal;
            const Verdict v = verifier->verify(encode(*session.runs[i].alone), later());
            ASSERT_EQ(v.outcome, Verdict::Outcome::Verified) << v.detail;
            EXPECT_EQ(v.tiles, session.runs[i].tiles);  // its own, whatever the session's best
        }
    }
    const replay::Recording& run = *session.runs.back().alone;
    // The first verifier has just replayed many runs in this process. A child process shows that
    // the recording needs nothing those replays left behind.
    auto processes = makeProcessVerifier(SCORES_BINARY, 1296000);
    const Verdict fresh = processes->verify(encode(run), later());
    EXPECT_EQ(fresh.outcome, Verdict::Outcome::Verified) << fresh.detail;

    struct Planted {
        const char* name;
        std::function<void(replay::RunStart&)> change;
    };
    // Each entry spoils one aspect of an otherwise good start. The clock entry adds 864000000000
    // ticks, which is a day of 86400 seconds at 10,000,000 ticks a second.
    const std::vector<Planted> table = {
        {"a slow motion", [](replay::RunStart& s) { s.time.scale = 0.25f; }},
        {"a fast forward", [](replay::RunStart& s) { s.time.scale = 5; }},
        {"a finer physics step",
         [](replay::RunStart& s) {
             // Both the double and the float form are changed, so the two still agree and the step
             // size itself is what has to be refused.
             s.time.fixedDeltaExact = 0.01;
             s.time.fixedDelta = 0.01f;
         }},
        {"more steps a frame", [](replay::RunStart& s) { s.time.maxSteps = 100; }},
        {"physics two steps behind",
         [](replay::RunStart& s) { s.time.fixedTime -= 2 * s.time.fixedDeltaExact; }},
        {"steps that took no time", [](replay::RunStart& s) { s.time.steps += 1000; }},
        {"a local clock a day on", [](replay::RunStart& s) { s.ticks += 864000000000ull; }},
        {"a real time apart from the frames", [](replay::RunStart& s) { s.time.realTime += 60; }},
        {"a session flag the game does not set",
         [](replay::RunStart& s) { s.sessionFlags.push_back("cheat"); }},
        {"an ad manager twice", [](replay::RunStart& s) { s.kept.push_back("AdManager"); }},
        {"an interstitial before the ads started",
         [](replay::RunStart& s) {
             // Both times lie in the past and only their order is impossible. With a real time of
             // 100, the ads' session starts at 99 and the last interstitial is at 98.
             s.adsSessionStart = s.time.realTime - 1;
             s.adsLastInterstitial = s.time.realTime - 2;
         }},
        {"a clock before the session", [](replay::RunStart& s) { s.time.gameTime = -1; }},
    };
    for (const Planted& p : table) {
        SCOPED_TRACE(p.name);
        // A fresh copy for each entry, so that changes do not add up and every refusal belongs to
        // one entry.
        replay::Recording planted = run;
        p.change(*planted.runStart);
        const Verdict v = verifier->verify(encode(planted), later());
        EXPECT_EQ(v.outcome, Verdict::Outcome::Damaged) << v.detail;
        // Damaged is also the outcome for a broken file, so the detail has to name the start to
        // show that the altered field was the cause.
        EXPECT_NE(v.detail.find("start"), std::string::npos) << v.detail;
    }
}

}  // namespace
}  // namespace sk::scores
