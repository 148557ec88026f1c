// RunFraming: the runner camera's framing before and during a run.
//
// Further back until the run starts, so that the start screen shows the runner on its pad in
// the middle of the screen; from the countdown's end on (DragMove.hasGameStarted), the play
// offset, which the follower glides to. Every physics step it sets the follower's offset.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"
#include "runner/play/CameraFollow.h"
#include "runner/play/DragMove.h"

namespace sk {

class RunFraming : public ComponentOf<RunFraming> {
  public:
    SK_COMPONENT(RunFraming)
    Ref<CameraFollow> follow;
    vec3 startOffset{0.f}, playOffset{0.f};  // the follower's offsets, world units

    void physicsStep() override {
        const bool playing = DragMove::instance && DragMove::instance->hasGameStarted;
        if (follow) follow->offset = playing ? playOffset : startOffset;
    }
};

}  // namespace sk
