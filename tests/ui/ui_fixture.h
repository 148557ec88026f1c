// A small UI test scene: a harness at a chosen screen size, a canvas, a component whose named
// operations count their calls, and pointer gestures at screen pixels.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/core/harness.h"
#include "platform/ui.h"
#include "tests/support/error_lines.h"

namespace sk::test {

// Operations "Play", "Back", "Level", "Scroll" count their calls and note their order.
class Ops : public ComponentOf<Ops> {
  public:
    SK_COMPONENT(Ops)
    std::map<std::string, int> calls;
    std::vector<std::string> order;
    void declareOperations() override {
        for (const char* op : {"Play", "Back", "Level", "Scroll"})
            addOperation(op, [this, op] {
                ++calls[op];
                order.push_back(op);
            });
    }
    int count(const std::string& op) const {
        auto it = calls.find(op);
        return it == calls.end() ? 0 : it->second;
    }
};

// A lower pointer layer standing for the 3D scene's colliders.
class SceneLayer : public PointerLayer {
  public:
    int priority() const override { return 0; }
    bool press(Engine&, vec2) override {
        ++presses;
        return true;
    }
    void drag(Engine&, vec2) override { ++drags; }
    void release(Engine&, vec2) override { ++releases; }
    int presses = 0, drags = 0, releases = 0;
};

struct UIScene {
    explicit UIScene(vec2 screen = {1080, 1920}) : h({.fps = 60, .seed = 1, .screen = screen}) {
        h.engine.log.setEcho(false);
        errors.watch(h.engine.log);
        ops = &h.engine.createObject("Game").add<Ops>();
        canvas = &ui::canvas(h.engine, "UI");
    }

    // Fails the test on an error line it did not declare (first: it outlives the engine).
    ErrorLines errors;
    Harness h;
    Ops* ops = nullptr;
    Canvas* canvas = nullptr;

    Engine& engine() { return h.engine; }
    SceneObject& root() { return canvas->object(); }
    UISystem& system() { return UISystem::of(h.engine); }
    vec2 screen() const { return h.engine.screenSize(); }

    // A point given on the 1080×1920 portrait reference layout (top-left origin, y down) mapped
    // to the screen as a Fit canvas shows it: scaled by the smaller ratio, centred.
    vec2 toScreen(vec2 ref) const {
        const vec2 s = screen();
        const float k = std::min(s.x / 1080.f, s.y / 1920.f);
        return {s.x / 2 + (ref.x - 540.f) * k, s.y / 2 + (ref.y - 960.f) * k};
    }

    void pressAt(vec2 p) {
        h.engine.input.queuePress(p);
        h.step();
    }
    void moveTo(vec2 p) {
        h.engine.input.queueMove(p);
        h.step();
    }
    void releaseAt(vec2 p) {
        h.engine.input.queueRelease(p);
        h.step();
    }
    void tapAt(vec2 p) {
        pressAt(p);
        releaseAt(p);
    }
};

}  // namespace sk::test
