// Test components that write down their own callbacks, for checking the engine's call order.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace sk::test {

// A shared list of "name.hook" lines in call order.
using CallLog = std::vector<std::string>;

class Recorder : public ComponentOf<Recorder> {
  public:
    SK_COMPONENT(Recorder)
    CallLog* calls = nullptr;
    std::string label = "r";
    void created() override { note("created"); }
    void firstRun() override { note("firstRun"); }
    void physicsStep() override { note("physicsStep"); }
    void frame() override { note("frame"); }
    void afterFrame() override { note("afterFrame"); }
    void destroyed() override { note("destroyed"); }

  private:
    void note(const char* hook) {
        if (calls) calls->push_back(label + "." + hook);
    }
};

// Counts its frames only; has no other hooks.
class FrameCounter : public ComponentOf<FrameCounter> {
  public:
    SK_COMPONENT(FrameCounter)
    int frames = 0;
    void frame() override { ++frames; }
};

// Throws from its frame, or from its destroyed hook, as a dead handle in game code would; the
// engine logs it and carries on.
class HookThrower : public ComponentOf<HookThrower> {
  public:
    SK_COMPONENT(HookThrower)
    bool inFrame = true;
    bool inDestroyed = false;
    void frame() override {
        if (inFrame) throw DeadReference("use of a destroyed or unset component");
    }
    void destroyed() override {
        if (inDestroyed) throw DeadReference("use of a destroyed or unset scene object");
    }
};

}  // namespace sk::test
