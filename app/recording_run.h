// The app's side of recordings: --record for any run (window, headless, browser) and --replay
// shown in a window. (A headless --replay needs no run of the app's own: runApp hands it to
// replay::replayHeadless.)
//
// For --record, and for every window run (whose runner keeps the player's last and best runs:
// app/kept_runs.h), prepare() starts the simulated services from the settings file's text and
// the recorder, once the store is open and before the scene loads; finish() writes the file. For a
// window --replay, prepare() sets the engine up as the recording started (an in-memory store:
// the save is not touched) and plays its frames; the run quits after the last one.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <memory>
#include <optional>
#include <string>

#include "app/kept_runs.h"
#include "app/options.h"
#include "replay/recorder.h"
#include "replay/recording.h"

namespace sk {

class Engine;

class RunRecording {
  public:
    // `replay`: the parsed --replay recording, if any.
    RunRecording(const Options& options, std::optional<replay::Recording> replay);
    ~RunRecording();

    // Before the scene loads, with the store open (see above).
    void prepare(Engine& engine);
    // After the scene has loaded: a window replay of a kept run runs the frames before the
    // run's own start unseen (Recording::watchFrom).
    void catchUp(Engine& engine);
    // After the run's last frame: writes the --record file; 0, or 2 when it cannot be written.
    int finish(Engine& engine);
    bool replaying() const { return replay_.has_value(); }
    // A replay shown in a window ran to its end, or its viewer stopped it (the back key).
    bool watchOver() const;

    // Where --record FILE goes and --replay FILE is read: in a browser, a bare name is a file
    // of the save's folder (kept in IndexedDB, where the page offers it for download);
    // elsewhere the path as given.
    static std::string recordingPath(const std::string& given);

  private:
    Options opt_;
    std::optional<replay::Recording> replay_;
    std::unique_ptr<replay::Recorder> recorder_;
    std::unique_ptr<KeptRuns> kept_;
    std::unique_ptr<replay::Player> player_;
    bool online_ = false;  // runs go to the scores service (one is named; not autoplay)
};

}  // namespace sk
