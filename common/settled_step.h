// Skipping a physics step that would change nothing, for a component that only mirrors the store
// and objects' active flags (a panel showing flags as switched objects).
//
// Such a step is a function of the store's values, the active flags of the objects it switches
// and whether their handles still hold. When one step switched nothing, and none of those has
// moved since it began (the store's version, SceneObject::activityVersion), the next step would
// switch nothing either and may be skipped. Whatever else the step reads (such as handles kept in
// public fields) the component checks itself. A copy of the component starts unsettled: its
// objects are others.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>

#include "platform/object.h"
#include "platform/store.h"

namespace sk {

class SettledStep {
  public:
    SettledStep() = default;
    SettledStep(const SettledStep&) {}
    SettledStep& operator=(const SettledStep&) {
        settled_ = false;
        return *this;
    }

    // True when the last step switched nothing and nothing it read has moved since.
    bool holds(const SaveStore& store) const {
        return settled_ && store.version() == version_ &&
               SceneObject::activityVersion() == activity_;
    }
    // Call at the start of a step that runs.
    void begin(const SaveStore& store) {
        version_ = store.version();
        activity_ = SceneObject::activityVersion();
    }
    // Call at its end: `changed` is whether the step itself switched or changed anything.
    void end(const SaveStore& store, bool changed) {
        settled_ =
            !changed && store.version() == version_ && SceneObject::activityVersion() == activity_;
    }
    // Makes the next step run (its inputs changed in a way the versions do not show).
    void reset() { settled_ = false; }

  private:
    bool settled_ = false;
    uint64_t version_ = 0, activity_ = 0;
};

}  // namespace sk
