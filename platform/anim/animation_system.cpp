// The animation system: the list of animators and their pass in frame step 4.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <exception>

#include "platform/animation.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

AnimationSystem& AnimationSystem::of(Engine& engine) {
    if (auto* s = engine.system<AnimationSystem>()) return *s;
    auto made = std::make_unique<AnimationSystem>();
    // Taken before the move below, which leaves `made` empty; the system itself stays where it is
    // on the heap.
    AnimationSystem& ref = *made;
    engine.addSystem(std::move(made));
    return ref;
}

void AnimationSystem::frame(Engine& engine) {
    const float dt = engine.time.deltaTime();
    // By index: an animator created during the pass (by a state behaviour) joins it at the end.
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i].get();
        // An empty slot is only noted here. Erasing it now would shift the later animators under
        // the index and skip one.
        if (!a) {
            dirty_ = true;
            continue;
        }
        if (!a->isActiveAndEnabled()) continue;
        // Caught per animator, so one that throws is logged and the others still make their pass.
        try {
            a->advance(dt);
        } catch (const std::exception& ex) {
            engine.log.error(a->object().name + " (Animator).pass: " + ex.what());
        } catch (...) {
            engine.log.error(a->object().name + " (Animator).pass: unknown error");
        }
    }
    // The sweep waits until the loop is over and keeps the remaining animators in creation order.
    if (dirty_) {
        std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
        dirty_ = false;
    }
}

void AnimationSystem::add(Animator& a) {
    // A second registration is ignored; otherwise the animator would advance twice per frame.
    for (const Ref<Animator>& r : animators_)
        if (r.get() == &a) return;
    animators_.emplace_back(&a);
}

void AnimationSystem::remove(Animator& a) {
    for (Ref<Animator>& r : animators_)
        if (r.raw() == &a) {
            // The slot is emptied, not erased, because an animator may be destroyed while frame()
            // is walking the list.
            r = nullptr;
            dirty_ = true;
        }
}

size_t AnimationSystem::animatorCount() const {
    // Emptied slots may still await the sweep, so the list's size would count too many.
    return size_t(std::count_if(animators_.begin(), animators_.end(),
                                [](const Ref<Animator>& r) { return bool(r); }));
}

}  // namespace sk
