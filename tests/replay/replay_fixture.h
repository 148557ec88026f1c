// Recording a run in this process, as the app's --record does, for the replay tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "platform/core/harness.h"
#include "replay/recorder.h"
#include "replay/recording.h"
#include "replay/replay.h"
#include "runner/play/RunnerAutoplay.h"

namespace sk::test {

// How a recorded run is played.
struct RunSetup {
    std::string scene = "0";
    uint64_t seed = 1;
    int fps = 60;
    bool autoplay = false;
    int miss = 0;
    bool window = false;                // someone at the screen (full-screen ads wait for a close)
    std::vector<StoredValue> store;     // the store's values at the start
    std::string script;                 // timed input, as --script takes it
    std::vector<ScriptAction> actions;  // more timed input (generated drags)
    double seconds = 20;
    std::function<void(replay::Recording)> onRunEnded;  // the recorder's, when set
};

// Records a run as runApp does: store, clips, autoplay, services from the settings text, the
// recorder, the scene, the frames. `probe` sees the engine after every frame.
inline replay::Recording recordRun(const RunSetup& s,
                                   const std::function<void(Engine&)>& probe = {}) {
    Harness h({.fps = s.fps, .seed = s.seed});
    Engine& e = h.engine;
    e.log.setEcho(false);
    e.app.autoplay = s.autoplay;
    if (s.window) e.app.urlOpener = [](const std::string&) {};
    registerContent(e);
    e.setStore(replay::memoryStore(e.log, s.store));
    replay::preloadClips(e);
    if (s.autoplay) addRunnerAutoplay(e, s.miss, s.seed);
    replay::RecordSetup setup;
    setup.scene = s.scene;
    setup.seed = s.seed;
    setup.fps = uint32_t(s.fps);
    setup.window = s.window;
    setup.autoplay = s.autoplay;
    setup.autoplayMiss = uint32_t(s.miss);
    setup.settings = replay::readSettingsText().value_or("");
    replay::startServices(e, setup.settings, true);
    replay::Recorder recorder(e, setup);
    recorder.onRunEnded = s.onRunEnded;
    if (!s.script.empty()) {
        std::string error;
        EXPECT_TRUE(h.script.parse(s.script, error)) << error;
    }
    for (const ScriptAction& a : s.actions) h.script.add(a);
    e.loadSceneNow(s.scene);
    if (probe) h.afterEachFrame = [&] { probe(e); };
    h.runSeconds(s.seconds);
    h.afterEachFrame = nullptr;
    return recorder.finish();
}

inline StoredValue storedInt(std::string key, int32_t value) {
    StoredValue v;
    v.key = std::move(key);
    v.number = value;
    return v;
}

}  // namespace sk::test
