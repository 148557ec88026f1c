// Animator controllers: states, triggers and transitions described by name, and their
// compilation into indices for the animators that play them.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/animation.h"

namespace sk {

// ---- Public functions: states ---------------------------------------------------------------

AnimatorState::AnimatorState(std::string name, ClipRef clip)
    : name_(std::move(name)), clip_(std::move(clip)) {}

// Keeps only the name. compiled() looks it up later, so `next` may be described after this state.
AnimatorState& AnimatorState::then(std::string next) {
    next_ = std::move(next);
    return *this;
}

AnimatorState& AnimatorState::loop(bool on) {
    loop_ = on;
    return *this;
}

AnimatorState& AnimatorState::speed(float factor) {
    speed_ = factor;
    return *this;
}

// ---- Public functions: controllers ----------------------------------------------------------

AnimatorState& AnimatorController::state(std::string name, ClipRef clip) {
    // Outdates the result cached by compiled(), even when the state already exists.
    ++version_;
    if (auto it = stateIndex_.find(name); it != stateIndex_.end()) {
        AnimatorState& s = *states_[size_t(it->second)];
        // A null clip leaves the existing state's clip in place, so a state can be fetched by name
        // alone.
        if (clip) s.setClip(std::move(clip));
        return s;
    }
    // The index is the slot the next line fills, and `name` must be copied into the map before it
    // is moved into the state.
    stateIndex_.emplace(name, int(states_.size()));
    states_.push_back(std::make_unique<AnimatorState>(std::move(name), std::move(clip)));
    // States are held by pointer, so this reference stays valid as `states_` grows.
    return *states_.back();
}

AnimatorController& AnimatorController::anyStateOnTrigger(std::string trigger, std::string target) {
    // An empty `from` stands for any state; compiled() turns it into -1.
    return fromStateOnTrigger("", std::move(trigger), std::move(target));
}

AnimatorController& AnimatorController::fromStateOnTrigger(std::string from, std::string trigger,
                                                           std::string target) {
    ++version_;
    // Registers the trigger before the name is moved away, so compiled() finds an index for every
    // transition's trigger.
    addTrigger(trigger);
    transitions_.push_back({std::move(from), std::move(trigger), std::move(target)});
    return *this;
}

AnimatorController& AnimatorController::trigger(std::string name) {
    ++version_;
    addTrigger(std::move(name));
    return *this;
}

AnimatorController& AnimatorController::entry(std::string name) {
    ++version_;
    entry_ = std::move(name);
    return *this;
}

int AnimatorController::stateIndex(std::string_view name) const {
    auto it = stateIndex_.find(name);
    return it == stateIndex_.end() ? -1 : it->second;
}

int AnimatorController::triggerIndex(std::string_view name) const {
    auto it = triggerIndex_.find(name);
    return it == triggerIndex_.end() ? -1 : it->second;
}

// Returns the index of `name` in `triggers_`, adding it if new. Nothing is removed or reordered,
// so indices stay valid as triggers are added.
int AnimatorController::addTrigger(std::string name) {
    if (auto it = triggerIndex_.find(name); it != triggerIndex_.end()) return it->second;
    const int i = int(triggers_.size());
    triggerIndex_.emplace(name, i);
    triggers_.push_back(std::move(name));
    return i;
}

const AnimatorController::Compiled& AnimatorController::compiled() const {
    // The versions start at 0 and 1, so the first call always compiles. A later rebuild overwrites
    // `compiled_`, and with it whatever an earlier returned reference shows.
    if (compiledVersion_ == version_) return compiled_;
    Compiled c;
    const size_t n = states_.size();
    c.fromState.resize(n);
    c.next.assign(n, -1);
    if (!entry_.empty()) {
        c.entry = stateIndex(entry_);
        if (c.entry < 0)
            c.problems.push_back("entry state \"" + entry_ + "\" is not a state; describe it");
    }
    // Also the fallback for an unknown entry name; without states the entry stays -1.
    if (c.entry < 0 && n > 0) c.entry = 0;
    for (size_t i = 0; i < n; ++i) {
        const AnimatorState& s = *states_[i];
        if (s.next().empty()) continue;
        c.next[i] = stateIndex(s.next());
        if (c.next[i] < 0)
            c.problems.push_back("state \"" + s.name() + "\" goes on to \"" + s.next() +
                                 "\", which is not a state; describe it or fix the name");
    }
    for (const NamedTransition& t : transitions_) {
        const int to = stateIndex(t.to);
        const int from = t.from.empty() ? -1 : stateIndex(t.from);
        // An unknown `from` must be dropped here: its -1 would otherwise pass for "any state"
        // below.
        if (to < 0 || (!t.from.empty() && from < 0)) {
            c.problems.push_back("transition on trigger \"" + t.trigger + "\" from \"" +
                                 (t.from.empty() ? std::string("any state") : t.from) + "\" to \"" +
                                 t.to + "\" names a missing state; describe it");
            continue;
        }
        // With states idle 0 and jump 1 and trigger "jump" 0, going from idle to jump gives {0, 0,
        // 1} in fromState[0]; from any state it gives {-1, 0, 1} in anyState.
        const Transition tr{from, triggerIndex(t.trigger), to};
        if (from < 0)
            c.anyState.push_back(tr);
        else
            c.fromState[size_t(from)].push_back(tr);
    }
    compiled_ = std::move(c);
    compiledVersion_ = version_;
    return compiled_;
}

}  // namespace sk
