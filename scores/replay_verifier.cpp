// Replaying a submitted recording with the game's headless simulation.

// ---- Includes -------------------------------------------------------------------------------
#include "scores/replay_verifier.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "replay/recorder.h"
#include "replay/recording.h"
#include "replay/replay.h"
#include "replay/run_score.h"

namespace sk::scores {

// ---- Types ----------------------------------------------------------------------------------

namespace {

// Writes 16 lowercase hex digits with leading zeros, so 255 becomes 00000000000000ff. The buffer
// has one more place for the terminator.
std::string hex16(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// What the game never produces at a run's start (a client could write anything there): "" when
// the start is one the runner's session reaches, else what is wrong. The format's reader has
// refused clocks out of range and counters that disagree already; these are the runner's own.
std::string implausibleStart(const replay::Recording& r) {
    // The caller must have checked that runStart is present. The checks run in order and the first
    // that fails names the reason.
    const replay::RunStart& s = *r.runStart;
    const Time::Saved& t = s.time;
    // A default-constructed clock supplies the expected step settings, so they are not written
    // here a second time. They are compared exactly because they are settings, not measured
    // values.
    const Time::Saved fresh;
    if (t.fixedDeltaExact != fresh.fixedDeltaExact || t.fixedDelta != fresh.fixedDelta ||
        t.maxSteps != fresh.maxSteps || (t.targetFps != -1 && t.targetFps != 60))
        return "a physics step or frame pacing the game does not set";
    if (t.frames < 1 || !t.smoothStarted) return "no frame before the run";
    // The runner's speed: 1 at a run's start and after a fall, 1 + tiles / 250 while it runs (up
    // to about 2); 0 while the duel pauses.
    const double tiles = (double(t.scale) - 1) * 250;
    // A scale of 1.5 gives 125 tiles and passes, while 1.002 gives 0.5, which is no whole tile,
    // and is refused. The small margins absorb the rounding of a float scale, and the limit of 260
    // tiles allows scales up to 2.04.
    if (t.scale != 0 &&
        !(tiles >= -1e-3 && tiles <= 260 && std::abs(tiles - std::round(tiles)) < 1e-2))
        return "a time scale the game does not set";
    // After 10 s of real time, for example, game time may stand at 20.1 s at the most.
    if (t.gameTime > t.realTime * 2.01 + 1e-6) return "more game time than real time allows";
    // The accumulator: game time is never a whole step or more ahead of the physics' time.
    if (t.gameTime - t.fixedTime >= t.fixedDeltaExact + 1e-9 || t.fixedTime > t.gameTime + 1e-9)
        return "a physics accumulator the frame loop does not leave";
    // Only too many steps are refused: with a step of 0.02 s, 100 steps need a physics time of at
    // least 2 s. Fewer steps than the time has room for are accepted.
    if (double(t.steps) * t.fixedDeltaExact > t.fixedTime + 1e-6)
        return "more physics steps than their time";
    // The local clock and the real clock run off the same frame durations.
    if (std::abs(t.realTime - s.clockSeconds) > 1e-6 * std::max(1.0, t.realTime))
        return "a local clock apart from the frames' time";
    const uint64_t now = replay::clockTicks(r.startTicks, s.clockSeconds);
    const uint64_t frameBefore =
        replay::clockTicks(r.startTicks, std::max(0.0, s.clockSeconds - 1));
    // The stamp may lie anywhere from one second before the clock's reading up to the reading
    // itself. In the first second of a session the lower bound is held at the start, so it never
    // falls before startTicks.
    if (s.ticks > now || s.ticks < frameBefore) return "a local clock apart from the frames' time";
    for (const std::string& flag : s.sessionFlags)
        if (flag != "dragged") return "a session flag the game does not set";
    // A negative time of the last interstitial skips the comparison with the session's start.
    if (s.adsSessionStart > t.realTime ||
        (s.adsLastInterstitial >= 0 && s.adsLastInterstitial < s.adsSessionStart))
        return "an ad clock apart from the session's";
    // The recording is const, so a copy is sorted. Sorting puts equal names side by side, where
    // adjacent_find sees them.
    std::vector<std::string> kept = s.kept;
    std::sort(kept.begin(), kept.end());
    if (std::adjacent_find(kept.begin(), kept.end()) != kept.end())
        return "an object kept across loads twice";
    return "";
}

// Judges a recording in steps: parse it, refuse what needs no replay, convert its input, then run
// the simulation and compare. The cheap checks come first, so a replay is paid for only when the
// recording could still be accepted. It keeps nothing between calls except the frame cap.
class ReplayVerifier final : public RunVerifier {
  public:
    explicit ReplayVerifier(uint64_t maxFrames) : maxFrames_(maxFrames) {}

    std::string simulationVersion() const override {
        return std::to_string(replay::simulationVersion());
    }

    // The deadline parameter is ignored. The frame cap bounds the work here, and ProcessVerifier
    // enforces the deadline from outside by killing the process.
    Verdict verify(std::string_view bytes, std::chrono::steady_clock::time_point) override {
        using O = Verdict::Outcome;
        Verdict v;
        const auto parsed = replay::parseRecording(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        if (!parsed.recording) {
            v.outcome = O::Damaged;
            v.detail = parsed.error;
            return v;
        }
        const replay::Recording& rec = *parsed.recording;
        // These three are filled in before the checks, so a refused recording still reports its
        // version, seed and claimed digest. Only a recording that cannot be parsed leaves them
        // unset.
        v.simulationVersion = std::to_string(rec.simulationVersion);
        v.seed = rec.seed;
        v.claimedDigest = hex16(rec.final.digest);
        // Checked before the rest, since a recording from other simulation rules cannot be
        // expected to replay to the same state.
        if (rec.simulationVersion != replay::simulationVersion()) {
            v.outcome = O::OtherVersion;
            v.detail = "simulation " + v.simulationVersion + ", this service replays " +
                       simulationVersion();
            return v;
        }
        if (rec.scene != "0" && rec.scene != "runner") {
            v.outcome = O::NotRunner;
            // The scene name comes from the recording and may be long, so the message takes only
            // its first 40 characters.
            v.detail = "scene " + rec.scene.substr(0, 40);
            return v;
        }
        if (rec.autoplay) {
            v.outcome = O::Autoplay;
            v.detail = "the recording says autoplay played it";
            return v;
        }
        // A recording without a stored start has nothing to check here and goes on to the replay.
        if (rec.runStart) {
            const std::string wrong = implausibleStart(rec);
            if (!wrong.empty()) {
                v.outcome = O::Damaged;
                v.detail = "the run's start is not one the game reaches: " + wrong;
                return v;
            }
        }
        // A run of exactly maxFrames_ frames still passes. The check stands before the table below
        // is allocated, so its size is bounded too.
        if (rec.frames.size() > maxFrames_) {
            v.outcome = O::TooLong;
            v.detail = std::to_string(rec.frames.size()) + " frames, more than the " +
                       std::to_string(maxFrames_) + " a run may last";
            return v;
        }
        // The input, at the game time of its frame.
        std::vector<double> frameStart(rec.frames.size() + 1, 0.0);
        // Running sum of the frame durations: frames of 0.02, 0.02 and 0.03 s give 0, 0.02, 0.04
        // and 0.07. Entry i is the start of frame i, and the extra last entry is the length of the
        // run.
        for (size_t i = 0; i < rec.frames.size(); ++i)
            frameStart[i + 1] = frameStart[i] + rec.frames[i];
        for (const replay::InputEvent& e : rec.events) {
            RunInput in;
            switch (e.kind) {
                case replay::InputEvent::Kind::Press:
                    in.kind = RunInput::Kind::Press;
                    break;
                case replay::InputEvent::Kind::Move:
                    in.kind = RunInput::Kind::Drag;
                    break;
                case replay::InputEvent::Kind::Release:
                    in.kind = RunInput::Kind::Release;
                    break;
                case replay::InputEvent::Kind::Key:
                    in.kind = RunInput::Kind::Key;
                    break;
                case replay::InputEvent::Kind::Screen:
                    // Leaves the switch and the loop body together, so a screen event adds no
                    // input to the verdict.
                    continue;
            }
            in.frame = e.frame;
            // An event's frame may lie past the last one, so the index is clamped. With 3 frames,
            // an event at frame 9 gets entry 3, the end of the run.
            in.seconds = frameStart[std::min<size_t>(e.frame, rec.frames.size())];
            // Positions are recorded in eighths: 100 becomes 12.5.
            in.x = float(e.x) / 8.f;
            in.y = float(e.y) / 8.f;
            v.inputs.push_back(in);
        }
        v.seconds = frameStart.back();

        replay::ReplayLimits limits;
        // The simulation gets the same cap, so the replay itself is bounded and not only the
        // number of recorded frames.
        limits.maxFrames = maxFrames_;
        const replay::ReplayResult r = replay::replayHeadless(rec, limits);
        switch (r.outcome) {
            case replay::Outcome::Match:
                // The digest covers the state; the figures beside it must be the replay's too,
                // or the file claims a score it did not reach.
                if (r.replayed.tiles != rec.final.tiles || r.replayed.best != rec.final.best ||
                    r.replayed.coins != rec.final.coins) {
                    // The text names only the tiles, although a difference in best or coins leads
                    // here too. Both numbers in it can therefore be equal.
                    v.outcome = O::Mismatch;
                    v.detail = "the recording claims tiles " + std::to_string(rec.final.tiles) +
                               ", its replay reaches " + std::to_string(r.replayed.tiles);
                    break;
                }
                v.outcome = O::Verified;
                // The score comes from the replayed state, not from the recording's own figures.
                // This is the only branch that sets tiles.
                v.tiles = replay::runScore(rec, r.replayed);
                v.detail = "replayed " + std::to_string(r.frames) + " frames in " +
                           std::to_string(r.wallSeconds) + " s";
                break;
            case replay::Outcome::Differs:
                v.outcome = O::Mismatch;
                // Shows the first frame that differs, and both tile counts, so the log tells an
                // early divergence from a late one.
                v.detail = "the replay parts from the recording at frame " +
                           std::to_string(r.firstDifferingFrame) + " (tiles " +
                           std::to_string(r.replayed.tiles) + ", claimed " +
                           std::to_string(r.recorded.tiles) + ")";
                break;
            case replay::Outcome::Refused:
                // The simulation would not run this recording, so it counts as damaged and not as
                // a false claim.
                v.outcome = O::Damaged;
                v.detail = r.error;
                break;
        }
        return v;
    }

  private:
    uint64_t maxFrames_;
};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::unique_ptr<RunVerifier> makeReplayVerifier(uint64_t maxFrames) {
    return std::make_unique<ReplayVerifier>(maxFrames);
}

}  // namespace sk::scores
