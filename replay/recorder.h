// Recording a run as it plays, and playing a recording back on an engine.
//
// Recorder: made after the engine's store is open and before the scene loads (the recording
// starts from the store's values then). From then on it is the engine's frame watcher and its
// input's queue filter: every event the game receives is put on the recording's grid (eighths of
// a reference pixel) before the game sees it, every frame's duration is kept (a duration other
// than 1/fps to whole microseconds, which is then what the game sees), the local clock reads the
// start plus the frames' durations, and a digest is kept after every checkpoint's frame.
// finish() adds the final state and hands the recording over; destroying the recorder detaches
// it either way.
//
// Player: the other way round, on an engine set up as the recording says (startEngine()): each
// frame gets its recorded duration and, before it starts, its recorded events; every other
// input (a window's mouse) is kept out. It compares each checkpoint's digest as it passes.
// done() turns true once the recorded frames have run; a frame run after that is an ordinary
// frame.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "replay/recording.h"

namespace sk::replay {

// How a recorded run was started (what the engine itself does not know).
struct RecordSetup {
    std::string scene = "0";
    uint64_t seed = 1;  // the seed the engine's random numbers started from
    uint32_t fps = 60;
    bool window = false;
    bool autoplay = false;
    uint32_t autoplayMiss = 0;
    std::string settings;  // the settings text the simulated services were started with
};

class Recorder final : public FrameWatcher {
  public:
    Recorder(Engine& engine, const RecordSetup& setup);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Adds the final state of now, detaches, and hands the recording over.
    Recording finish();
    // The recording so far (no final state yet).
    const Recording& recording() const { return rec_; }
    // A copy of the recording so far with the final state of now; the recording goes on.
    Recording snapshot() const;
    // Called after every recorded frame (the app keeps the runner's runs from it).
    std::function<void(Engine&)> afterFrame;
    // Called at the end of a frame in which a run of the runner has ended (its ball fell),
    // with the recording up to that frame and the final state of now: a whole recording, which
    // a replay verifies as it would the finished one, while this one goes on. Looked for every
    // kRunEndFrames frames, so at most that many frames after the fall.
    std::function<void(Recording)> onRunEnded;
    static constexpr uint64_t kRunEndFrames = 6;
    // The recording of the current scene's run alone, from the frame its scene was built in,
    // with the final state of now (format 2: it starts from the session's state then, see
    // replay/run_start.h); nothing when the scene was the session's first, or the session's
    // state at its start was not one a replay can set up (runStartRefusal() says why).
    std::optional<Recording> runSoFar() const;
    const std::string& runStartRefusal() const { return cutRefused_; }

    void frameStarting(Engine& engine, double& realSeconds) override;
    void frameEnded(Engine& engine) override;

    // Before a scene is unloaded for another (an engine system calls it).
    void sceneUnloading(Engine& engine);

  private:
    bool filter(QueuedInput& event);
    void noteScreen();
    void detach();

    // Where the current scene's run started.
    struct Cut {
        uint64_t first = 0;  // its first frame
        RunStart start;
        std::vector<StoredValue> store;
        vec2 screen{0.f};
        std::vector<uint32_t> checkpoints;  // from its first frame on
    };

    Engine* engine_;
    Recording rec_;
    std::shared_ptr<Recorder*> self_;  // what the engine's system reaches the recorder by
    std::optional<Cut> pending_, cut_;
    std::string cutRefused_;
    double rateSeconds_;
    double clockSeconds_ = 0;  // the frames' durations so far
    vec2 screen_;
    bool runOver_ = false;  // the runner's ball was down when last looked at
};

// What a player found at a checkpoint that differs.
struct Difference {
    uint64_t frame = 0;              // the checkpoint's frame
    std::optional<uint64_t> before;  // the last checkpoint's frame that matched
};

class Player final : public FrameWatcher {
  public:
    // Plays `recording` (kept by reference: it must outlive the player) on `engine`.
    Player(Engine& engine, const Recording& recording);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool done() const { return next_ >= rec_.frames.size(); }
    // Asks the app to quit after the last recorded frame (a replay shown in a window); the
    // viewer's back key (Escape) then quits it early, and viewerStopped() says so.
    bool quitWhenDone = false;
    bool viewerStopped() const { return viewerStopped_; }
    uint64_t framesPlayed() const { return next_; }
    // The first checkpoint whose digest differed, if one did.
    const std::optional<Difference>& difference() const { return difference_; }

    void frameStarting(Engine& engine, double& realSeconds) override;
    void frameEnded(Engine& engine) override;

  private:
    Engine* engine_;
    const Recording& rec_;
    uint64_t next_ = 0;  // the next recorded frame
    size_t nextEvent_ = 0;
    double clockSeconds_ = 0;
    bool injecting_ = false;
    bool playing_ = false;  // a recorded frame is running
    bool viewerStopped_ = false;
    vec2 screen_;  // the recording's screen size as of the frame
    std::optional<uint64_t> lastMatch_;
    std::optional<Difference> difference_;
};

// Sets an engine up as `recording` started: seed, screen, clock, autoplay flags, an in-memory
// store with the recorded values and the simulated services from the recorded settings. The
// content must be registered; the scene is not loaded.
void startEngine(Engine& engine, const Recording& recording);
// An in-memory store holding `values` (a recording's stored values).
std::unique_ptr<SaveStore> memoryStore(Log& log, const std::vector<StoredValue>& values);
// Reads the settings file the simulated services start from (platform/core/settings.h's
// settingsPath()): its text, or nothing when it cannot be read (then the services start from
// the file as usual, with its error line and the defaults, and a recording keeps "": the
// defaults).
std::optional<std::string> readSettingsText();
// Starts the engine's simulated services from a settings text (as a recording keeps it).
// `memoryScores`: the game services' scores stay in memory whatever the settings say.
void startServices(Engine& engine, const std::string& settings, bool memoryScores);
// Looks every clip of the games up once: a missing one gives its one error line now and is
// replaced by a short silence (what a run and its replay both do before the scene loads).
void preloadClips(Engine& engine);

// The reference position of a screen position on the recording's grid (eighths of a pixel),
// and back to the screen.
void toGrid(const Engine& engine, vec2 screen, int32_t& x, int32_t& y);
vec2 fromGrid(const Engine& engine, int32_t x, int32_t y);
// The engine's local clock after `seconds` of frames from `startTicks`.
uint64_t clockTicks(uint64_t startTicks, double seconds);

}  // namespace sk::replay
