// A headless runner scene for tests: scene 0 with a fresh in-memory store, stepped at a fixed
// frame rate, with helpers to start the run and read the runner's state.
#pragma once

#include <gtest/gtest.h>

#include "content/scenes.h"
#include "platform/camera.h"
#include "platform/core/harness.h"
#include "platform/ui.h"
#include "runner/play/BallBehavior.h"
#include "runner/play/CameraFollow.h"
#include "runner/play/DragMove.h"
#include "runner/progress/GameManager.h"
#include "runner/progress/MenuScript.h"
#include "tests/support/error_lines.h"

namespace sk::test {

class RunnerScene {
  public:
    explicit RunnerScene(int fps = 60, uint64_t seed = 1) : h({.fps = fps, .seed = seed}) {
        h.engine.log.setEcho(false);
        errors.watch(h.engine.log);
        allowRunnerServiceLines(errors);
        registerContent(h.engine);
        h.engine.loadSceneNow("0");
    }
    Engine& engine() { return h.engine; }
    SaveStore& store() { return h.engine.store(); }
    BallBehavior& runner() { return *BallBehavior::BB; }
    GameManager& game() { return *GameManager::_instance; }
    SceneObject& runnerObject() { return BallBehavior::BB->object(); }
    // Taps a button by name (or bound operation) through the real pointer path.
    void tap(const std::string& name) {
        std::string err;
        h.script.add({ScriptAction::Kind::Tap, h.clock(), {}, name, Key::Escape, 0});
        h.step(2);
    }
    // Presses start and runs until the countdown has let the runner go.
    void start() {
        if (h.frames() == 0) h.step();  // the start screen is laid out by the first frame
        tap("StartButton");
        h.runSeconds(3.1);
    }
    // Fails the test on an error line it did not declare (first: it outlives the engine).
    ErrorLines errors;
    Harness h;
};

}  // namespace sk::test
