// The app's side of recordings.

// ---- Includes -------------------------------------------------------------------------------
#include <cstdio>

#include "app/recording_run.h"

#include "platform/engine.h"
#include "platform/game_services.h"
#include "platform/sim/services.h"
#include "replay/run_score.h"
#include "replay/run_start.h"
#include "replay/state_digest.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

RunRecording::RunRecording(const Options& options, std::optional<replay::Recording> replay)
    : opt_(options), replay_(std::move(replay)) {}

RunRecording::~RunRecording() = default;

std::string RunRecording::recordingPath(const std::string& given) {
#ifdef __EMSCRIPTEN__
    if (given.find('/') == std::string::npos) {
        const std::string store = SaveStore::defaultPath();
        return store.substr(0, store.rfind('/') + 1) + given;
    }
#endif
    return given;
}

void RunRecording::prepare(Engine& e) {
    if (replay_) {
        replay::startEngine(e, *replay_);
        replay::preloadClips(e);
        std::string why;
        if (replay_->runStart && !replay::restoreRunStart(e, *replay_->runStart, why))
            std::fprintf(stderr, "skarvel: --replay %s: the run's start cannot be set up: %s\n",
                         opt_.replayPath->c_str(), why.c_str());
        player_ = std::make_unique<replay::Player>(e, *replay_);
        player_->quitWhenDone = true;
        return;
    }
    // A run is recorded for --record; a window run always, for the player's kept runs; and any
    // run for the scores service when the settings name one: the client sends the recording of
    // a run worth sending at its end (never autoplay's).
    std::optional<std::string> text = replay::readSettingsText();
    std::string error;
    online_ = text && !opt_.autoplay &&
              !servicesUrlOf(parseServiceSettings(*text, "settings", error).games).empty();
    if (!opt_.recordPath && !online_ && opt_.headless) return;
    replay::RecordSetup setup;
    setup.scene = opt_.scene;
    setup.seed = opt_.seed;
    setup.fps = uint32_t(opt_.fps);
    setup.window = !opt_.headless;
    setup.autoplay = opt_.autoplay;
    setup.autoplayMiss = uint32_t(opt_.autoplayMiss);
    // The services start from the text the recording keeps; a file that cannot be read starts
    // them as usual (its error line, the defaults), which an empty text replays.
    if (text) {
        setup.settings = *text;
        replay::startServices(e, *text, false);
    } else {
        SimServices::of(e);
    }
    recorder_ = std::make_unique<replay::Recorder>(e, setup);
    if (!opt_.headless) {
        kept_ = std::make_unique<KeptRuns>(e, *recorder_);
        recorder_->afterFrame = [this](Engine& engine) { kept_->afterFrame(engine); };
    }
    // Each run of the runner goes to a scores service at its end, as the recording of that run
    // alone (from the frame its scene was built in, with the session's state then; the
    // session's first run, or one whose start a replay cannot set up, as the recording of the
    // session up to then); the recording goes on.
    if (online_ && dynamic_cast<RunSubmitter*>(&gameServices(e)))
        recorder_->onRunEnded = [this, &e](replay::Recording upToNow) {
            if (auto* client = dynamic_cast<RunSubmitter*>(&gameServices(e))) {
                const std::optional<replay::Recording> alone = recorder_->runSoFar();
                const replay::Recording& sent = alone ? *alone : upToNow;
                const std::vector<uint8_t> bytes = replay::encodeRecording(sent);
                client->submitRun(std::string(bytes.begin(), bytes.end()),
                                  replay::runScore(sent, sent.final));
            }
        };
}

bool RunRecording::watchOver() const {
    return player_ && (player_->done() || player_->viewerStopped());
}

void RunRecording::catchUp(Engine& e) {
    if (!player_ || !replay_) return;
    // A run's recording starts in the frame its scene was built in, which ends here.
    if (replay_->runStart && e.time.frameCount() == replay_->runStart->time.frames)
        e.time.endFrame();
    while (!player_->done() && player_->framesPlayed() < replay_->watchFrom) e.runFrame(0);
}

int RunRecording::finish(Engine& e) {
    if (player_) {
        // A replay shown in a window says, as a headless one does, whether it reached the
        // recorded state.
        const uint64_t digest = replay::finalState(e).digest;
        if (const auto& d = player_->difference()) {
            std::fprintf(
                stderr, "skarvel: --replay %s: the replay parts from the recording at frame %llu\n",
                opt_.replayPath->c_str(), static_cast<unsigned long long>(d->frame));
            return 1;
        }
        if (player_->done() && digest != replay_->final.digest) {
            std::fprintf(
                stderr,
                "skarvel: --replay %s: the replay ends in another state than the recording\n",
                opt_.replayPath->c_str());
            return 1;
        }
        return 0;
    }
    if (!recorder_) return 0;
    const std::optional<replay::Recording> alone = recorder_->runSoFar();
    const replay::Recording rec = recorder_->finish();
    recorder_.reset();
    auto* client = online_ ? dynamic_cast<RunSubmitter*>(&gameServices(e)) : nullptr;
    if (client) {
        // The last scene's run (its own recording where there is one), offered when it is
        // worth more than what was sent.
        const replay::Recording& sent = alone ? *alone : rec;
        const std::vector<uint8_t> bytes = replay::encodeRecording(sent);
        client->submitRun(std::string(bytes.begin(), bytes.end()),
                          replay::runScore(sent, sent.final));
        // The answer waits for the service's replay; a run not answered in time stays in the
        // outbox and goes at the next start. (A browser page goes on sending after the run.)
        client->waitUntilIdle(30);
    }
    if (!opt_.recordPath) return 0;
    std::string error;
    const std::string path = recordingPath(*opt_.recordPath);
    if (!replay::writeRecordingFile(path, rec, error)) {
        std::fprintf(stderr, "skarvel: --record %s\n", error.c_str());
        return 2;
    }
    return 0;
}

}  // namespace sk
