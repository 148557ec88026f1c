// Replaying a submitted recording with the game's headless simulation.

// ---- Includes -------------------------------------------------------------------------------
#include "scores/replay_verifier.h"

#include <cstdio>

#include "replay/recording.h"
#include "replay/replay.h"
#include "replay/run_score.h"

namespace sk::scores {

// ---- Types ----------------------------------------------------------------------------------

namespace {

std::string hex16(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

class ReplayVerifier final : public RunVerifier {
  public:
    explicit ReplayVerifier(uint64_t maxFrames) : maxFrames_(maxFrames) {}

    std::string simulationVersion() const override {
        return std::to_string(replay::simulationVersion());
    }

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
        v.simulationVersion = std::to_string(rec.simulationVersion);
        v.seed = rec.seed;
        v.claimedDigest = hex16(rec.final.digest);
        if (rec.simulationVersion != replay::simulationVersion()) {
            v.outcome = O::OtherVersion;
            v.detail = "simulation " + v.simulationVersion + ", this service replays " +
                       simulationVersion();
            return v;
        }
        if (rec.scene != "0" && rec.scene != "runner") {
            v.outcome = O::NotRunner;
            v.detail = "scene " + rec.scene.substr(0, 40);
            return v;
        }
        if (rec.autoplay) {
            v.outcome = O::Autoplay;
            v.detail = "the recording says autoplay played it";
            return v;
        }
        if (rec.frames.size() > maxFrames_) {
            v.outcome = O::TooLong;
            v.detail = std::to_string(rec.frames.size()) + " frames, more than the " +
                       std::to_string(maxFrames_) + " a run may last";
            return v;
        }
        // The input, at the game time of its frame.
        std::vector<double> frameStart(rec.frames.size() + 1, 0.0);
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
                    continue;
            }
            in.frame = e.frame;
            in.seconds = frameStart[std::min<size_t>(e.frame, rec.frames.size())];
            in.x = float(e.x) / 8.f;
            in.y = float(e.y) / 8.f;
            v.inputs.push_back(in);
        }
        v.seconds = frameStart.back();

        replay::ReplayLimits limits;
        limits.maxFrames = maxFrames_;
        const replay::ReplayResult r = replay::replayHeadless(rec, limits);
        switch (r.outcome) {
            case replay::Outcome::Match:
                // The digest covers the state; the figures beside it must be the replay's too,
                // or the file claims a score it did not reach.
                if (r.replayed.tiles != rec.final.tiles || r.replayed.best != rec.final.best ||
                    r.replayed.coins != rec.final.coins) {
                    v.outcome = O::Mismatch;
                    v.detail = "the recording claims tiles " + std::to_string(rec.final.tiles) +
                               ", its replay reaches " + std::to_string(r.replayed.tiles);
                    break;
                }
                v.outcome = O::Verified;
                v.tiles = replay::runScore(rec, r.replayed);
                v.detail = "replayed " + std::to_string(r.frames) + " frames in " +
                           std::to_string(r.wallSeconds) + " s";
                break;
            case replay::Outcome::Differs:
                v.outcome = O::Mismatch;
                v.detail = "the replay parts from the recording at frame " +
                           std::to_string(r.firstDifferingFrame) + " (tiles " +
                           std::to_string(r.replayed.tiles) + ", claimed " +
                           std::to_string(r.recorded.tiles) + ")";
                break;
            case replay::Outcome::Refused:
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
