// The engine's private bookkeeping types, shared by engine.cpp and routines.cpp.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "platform/engine.h"

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

struct Engine::RoutineEntry {
    Component* owner;
    std::string name;
    Routine::Handle handle;
    WaitKind wait;
    double wakeTime;      // for WaitKind::Seconds, in game time
    uint64_t queuedPass;  // the pass counter when it started waiting: resumed by a later pass
    bool stopped;
    bool running;
};

struct Engine::InvokeEntry {
    Component* owner;
    std::string name;
    double due;  // game time
    float interval;
    bool cancelled;
};

struct Engine::PendingDestroy {
    Ref<SceneObject> obj;
    double at;  // game time
};

}  // namespace sk
