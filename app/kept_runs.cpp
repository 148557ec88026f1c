// The runner game's kept runs.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <filesystem>

#include "app/kept_runs.h"

#include "platform/engine.h"
#include "runner/play/BallBehavior.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

void setWatchable(Engine& e, const std::string& which, bool on) {
    auto& list = e.app.watchableRuns;
    const auto at = std::find(list.begin(), list.end(), which);
    if (on && at == list.end()) list.push_back(which);
    if (!on && at != list.end()) list.erase(at);
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::string KeptRuns::path(const std::string& storePath, const std::string& which) {
    if (storePath.empty() || (which != "last" && which != "best")) return {};
    const std::filesystem::path folder = std::filesystem::path(storePath).parent_path();
    return (folder / (which + "-run.rec")).string();
}

KeptRuns::KeptRuns(Engine& e, replay::Recorder& recorder)
    : recorder_(recorder), storePath_(e.store().path()) {
    for (const char* which : {"last", "best"}) {
        const std::string file = path(storePath_, which);
        if (file.empty()) continue;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        const replay::ParseResult kept = replay::readRecordingFile(file);
        // A kept run of another simulation version cannot be shown: it is not offered.
        const bool playable = kept.recording && kept.recording->simulationVersion ==
                                                    recorder.recording().simulationVersion;
        setWatchable(e, which, playable);
        if (playable && std::string(which) == "best") bestTiles_ = kept.recording->final.tiles;
    }
}

void KeptRuns::afterFrame(Engine& e) {
    BallBehavior* ball = BallBehavior::BB;
    if (!ball || e.scenes.activeName() != "runner") return;
    // (A reference, not an address: a new scene's runner may take the old one's memory.)
    if (!runner_ || runner_.get() != ball) {
        // A new scene: it was loaded at the end of the frame just run (so its run starts with
        // the next), or, for the session's first, before the first frame.
        runStart_ = !sawRunner_ && e.time.frameCount() == 1 ? 0 : e.time.frameCount();
        runner_ = ball;
        sawRunner_ = true;
        kept_ = false;
    }
    if (ball->isDead && !kept_) {
        kept_ = true;
        keep(e);
    }
}

void KeptRuns::keep(Engine& e) {
    replay::Recording run = recorder_.snapshot();
    run.watchFrom = std::min<uint64_t>(runStart_, run.frames.size());
    bool wrote = false;
    std::string error;
    const std::string last = path(storePath_, "last");
    if (!last.empty() && replay::writeRecordingFile(last, run, error)) {
        setWatchable(e, "last", true);
        wrote = true;
    }
    if (run.final.tiles > bestTiles_) {
        const std::string best = path(storePath_, "best");
        if (!best.empty() && replay::writeRecordingFile(best, run, error)) {
            bestTiles_ = run.final.tiles;
            setWatchable(e, "best", true);
        }
    }
    if (!wrote && !failed_ && !last.empty()) {
        failed_ = true;
        e.log.error("kept runs: " + error + "; the game-over card cannot offer to watch it");
    }
}

}  // namespace sk
