// Headless scenes for the services' tests: the simulated services installed with quick,
// deterministic settings (nothing written to disk), a recording Android bridge, and helpers to
// tap buttons and read the log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "platform/core/harness.h"
#include "platform/sim/recording_bridge.h"
#include "platform/sim/services.h"
#include "platform/sim/sim_ads.h"
#include "platform/sim/sim_game_services.h"
#include "platform/sim/sim_share.h"
#include "platform/sim/toast.h"
#include "platform/ui.h"
#include "runner/services/AdManager.h"
#include "tests/support/error_lines.h"

namespace sk::test {

// The built-in defaults made quick and certain: every load succeeds after 0.5 s, a video runs
// 2 s, full-screen ads wait for their close button, interstitials are not paced (they show at
// once, whenever asked for), scores stay in memory.
inline ServiceSettings quickSettings() {
    ServiceSettings s;
    s.simAds.loadLatency = 0.5;
    s.simAds.bannerFailureRate = 0;
    s.simAds.interstitialFailureRate = 0;
    s.simAds.rewardFailureRate = 0;
    s.simAds.videoSeconds = 2;
    s.simAds.autoClose = AdAutoClose::Never;
    s.simAds.interstitialFirstAfter = 0;
    s.simAds.interstitialMinInterval = 0;
    s.simAds.interstitialShowDelay = 0;
    s.simGames.signInLatency = 0.2;
    s.simGames.scoreLatency = 0.1;
    s.simGames.scoresFile = "memory";
    return s;
}

// Scene numbers of the small fixture scenes.
inline constexpr int kAdsOnlyScene = 90;  // one object with an AdManager
inline constexpr int kEmptyScene = 91;    // nothing

class ServicesScene {
  public:
    // `android`: a bridge for the recording bridge to pass every call on to (none: stand-ins).
    // `savePath`: the save store's file (none: a store in memory).
    explicit ServicesScene(ServiceSettings settings = quickSettings(), int scene = 0,
                           std::shared_ptr<AndroidBridge> android = nullptr,
                           const std::string& savePath = "")
        : h({.fps = 60, .seed = 3}) {
        h.engine.log.setEcho(false);
        errors.watch(h.engine.log);
        allowRunnerServiceLines(errors);
        if (!savePath.empty())
            h.engine.setStore(std::make_unique<SaveStore>(savePath, h.engine.log));
        registerContent(h.engine);
        h.engine.scenes.add(kAdsOnlyScene, "ads-only",
                            [](Engine& e) { e.createObject("AdManager").add<AdManager>(); });
        h.engine.scenes.add(kEmptyScene, "empty", [](Engine&) {});
        recording = std::make_shared<RecordingBridge>(std::move(android));
        setAndroidBridge(recording);
        SimServices::install(h.engine, std::move(settings));
        h.engine.loadSceneNow(scene);
    }
    ~ServicesScene() { setAndroidBridge(nullptr); }

    Engine& engine() { return h.engine; }
    SaveStore& store() { return h.engine.store(); }
    SimServices& sim() { return SimServices::of(h.engine); }
    SimAdNetwork& ads() { return sim().ads(); }
    SimGameServices& games() { return sim().games(); }

    // Taps a button by name (or bound operation) through the real pointer path.
    void tap(const std::string& name) {
        h.script.add({ScriptAction::Kind::Tap, h.clock(), {}, name, Key::Escape, 0});
        h.step(2);
    }
    // True when a visible, interactable, reachable button of that name is on screen.
    bool reachable(const std::string& name) {
        return h.engine.buttonLocator && h.engine.buttonLocator(h.engine, name).has_value();
    }
    bool runUntil(const std::function<bool()>& done, double seconds = 10) {
        return h.runUntil(done, seconds);
    }

    // The log from entry `from` on, as "info: TEXT" / "error: TEXT", keeping lines that contain
    // any of `parts` (all lines when none is given).
    std::vector<std::string> log(size_t from = 0, std::vector<std::string> parts = {}) const {
        std::vector<std::string> out;
        const auto& all = h.engine.log.entries();
        for (size_t i = from; i < all.size(); ++i) {
            bool keep = parts.empty();
            for (const std::string& p : parts)
                keep = keep || all[i].text.find(p) != std::string::npos;
            if (keep)
                out.push_back((all[i].level == LogLevel::Info ? "info: " : "error: ") +
                              all[i].text);
        }
        return out;
    }
    size_t logMark() const { return h.engine.log.entries().size(); }

    // Fails the test on an error line it did not declare (first: it outlives the engine).
    ErrorLines errors;
    Harness h;
    std::shared_ptr<RecordingBridge> recording;
};

}  // namespace sk::test
