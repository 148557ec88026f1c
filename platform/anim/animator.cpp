// The Animator component: plays a controller's states, fires trigger transitions and state
// entries, and writes the sampled pose of the current state's clip.

// ---- Includes -------------------------------------------------------------------------------
#include <cmath>
#include <exception>

#include "platform/animation.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Entries one pass may make (a chain of zero-length states, behaviours that play states): a
// guard against states that lead to each other without end.
constexpr int kMaxEntriesPerPass = 16;

// The time at which a state's clip is sampled: wrapped for a looping state, held at the ends
// otherwise.
float clipTime(float time, float length, bool loop) {
    // A clip with no length has only its start to sample, and leaving here keeps the looping
    // branch from dividing by zero.
    if (length <= 0) return 0.f;
    // Rounding down also wraps negative times forward. With a length of 2, time 5 gives 5 - 2 * 2
    // = 1, and time -0.5 gives -0.5 + 2 = 1.5.
    if (loop) return time - std::floor(time / length) * length;
    return time < 0 ? 0.f : (time > length ? length : time);
}

}  // namespace

// ---- Public functions: behaviour copies -----------------------------------------------------

Animator::BehaviourSet::BehaviourSet(const BehaviourSet& o) {
    // The outer list is sized first so that a state without behaviours keeps its slot, because the
    // lists are indexed by state number.
    states.resize(o.states.size());
    for (size_t s = 0; s < o.states.size(); ++s)
        for (auto& b : o.states[s]) states[s].push_back(b->clone());
}

// ---- Public functions: game-facing ----------------------------------------------------------

void Animator::play(std::string_view name) {
    if (!bind()) {
        report("play(\"" + std::string(name) + "\") with no controller; set Animator::controller");
        return;
    }
    const int s = controller->stateIndex(name);
    if (s < 0) {
        report("no state \"" + std::string(name) + "\" to play; describe it in the controller");
        return;
    }
    // The state changes at once, but its behaviours wait for the pending flag to be seen, either
    // by the next advance() or by the fireEntry() loop when a behaviour made this call.
    enter(s, 0);
    entryPending_ = true;
}

// Binding first gives the trigger a slot even before the first pass. The trigger then stays set
// until a transition uses it, resetTrigger() clears it or another controller is bound.
void Animator::setTrigger(std::string_view name) {
    const int t = bind() ? controller->triggerIndex(name) : -1;
    if (t < 0) {
        report("no trigger \"" + std::string(name) +
               "\" in the controller; declare it with trigger() or a transition");
        return;
    }
    triggers_[size_t(t)] = 1;
}

void Animator::resetTrigger(std::string_view name) {
    const int t = bind() ? controller->triggerIndex(name) : -1;
    if (t >= 0) triggers_[size_t(t)] = 0;
}

bool Animator::isTriggerSet(std::string_view name) const {
    // A const query cannot bind, so a controller that was just assigned reads as having no
    // triggers set. The size check below covers triggers added to the controller since the last
    // bind.
    if (!controller || bound_ != controller.get()) return false;
    const int t = controller->triggerIndex(name);
    return t >= 0 && size_t(t) < triggers_.size() && triggers_[size_t(t)] != 0;
}

AnimatorStateInfo Animator::currentState() const {
    AnimatorStateInfo info;
    if (!controller || bound_ != controller.get() || current_ < 0 ||
        size_t(current_) >= controller->stateCount())
        return info;
    const AnimatorState& s = controller->stateAt(size_t(current_));
    info.name = s.name();
    info.index = current_;
    info.time = time_;
    info.length = s.length();
    // Not wrapped for looping states: time 5 in a clip of length 2 gives 2.5. A state without
    // length counts as finished.
    info.normalizedTime = info.length > 0 ? time_ / info.length : 1.f;
    info.loop = s.looping();
    return info;
}

void Animator::created() {
    AnimationSystem::of(engine()).add(*this);
}

void Animator::destroyed() {
    if (auto* s = engine().system<AnimationSystem>()) s->remove(*this);
}

// ---- Public functions: the pass -------------------------------------------------------------

void Animator::advance(float dt) {
    if (!bind() || controller->stateCount() == 0) return;
    const AnimatorController::Compiled& c = controller->compiled();
    // The flag sits in the compiled data, not in this component, so animators sharing that data
    // log its problems once between them.
    if (!c.problems.empty() && !c.reported) {
        c.reported = true;
        for (const std::string& p : c.problems) report(p);
    }
    // Kept only for comparing after callbacks. A behaviour may replace the controller, and then
    // neither this pointer nor c may be used again, so the pass ends and a later one binds the new
    // controller.
    const AnimatorController* playing = controller.get();

    // 1. A fresh entry stays at its start time; otherwise time runs.
    if (current_ < 0) {
        enter(c.entry, 0);
        entryPending_ = true;
    }
    if (entryPending_) {
        fireEntry();
    } else {
        time_ += dt * speed * controller->stateAt(size_t(current_)).speedFactor();
    }
    // Behaviours may have switched the animator off or swapped its controller.
    if (controller.get() != playing || !isActiveAndEnabled()) return;

    // 2. One trigger transition: any-state transitions first, then the current state's.
    auto tryFire = [&](const std::vector<AnimatorController::Transition>& list) {
        for (const auto& t : list) {
            if (!triggers_[size_t(t.trigger)]) continue;
            // Cleared before the behaviours run, so one that sets the same trigger again keeps it
            // for a later pass. Other set triggers are left alone, and list order decides which
            // transition wins.
            triggers_[size_t(t.trigger)] = 0;
            enter(t.to, 0);
            fireEntry();
            return true;
        }
        return false;
    };
    if (!tryFire(c.anyState)) tryFire(c.fromState[size_t(current_)]);
    if (controller.get() != playing || !isActiveAndEnabled()) return;

    // 3. A state that has played its clip goes on to its next state.
    for (int guard = 0; guard < kMaxEntriesPerPass; ++guard) {
        const AnimatorState& s = controller->stateAt(size_t(current_));
        const int next = c.next[size_t(current_)];
        // A state with no next one stays current, and clipTime() then holds the end of its clip.
        if (s.looping() || next < 0 || time_ < s.length()) break;
        // The time left over carries into the next state, so a chain does not drift with the frame
        // rate: leaving a state of length 0.5 at time 0.7 starts the next at 0.2.
        enter(next, time_ - s.length());
        fireEntry();
        if (controller.get() != playing) return;
    }

    // 4. The pose.
    writePose();
}

// ---- Internal functions ---------------------------------------------------------------------

bool Animator::bind() {
    if (!controller) return false;
    if (bound_ == controller.get() && boundVersion_ == controller->version()) return true;
    // Inside a behaviour's callback, rebinding would free the behaviour that is running.
    if (inCallbacks_) return bound_ == controller.get();
    // Another controller makes the old state and trigger numbers meaningless, so everything
    // restarts. An edit of the same controller keeps the current state, its time and the set
    // triggers.
    const bool fresh = bound_ != controller.get();
    bound_ = controller.get();
    boundVersion_ = controller->version();
    if (fresh) {
        triggers_.assign(controller->triggerCount(), 0);
        current_ = -1;
        time_ = 0;
        entryPending_ = false;
        cache_.boundClip = nullptr;
    } else {
        triggers_.resize(controller->triggerCount(), 0);
        // The cast turns -1 into the largest size_t, so an animator with no state yet also lands
        // here and stays at -1.
        if (size_t(current_) >= controller->stateCount()) current_ = -1;
    }
    // Each animator runs its own clones. They are made again after an edit too, so whatever a
    // behaviour had stored in itself is lost.
    behaviours_.states.clear();
    behaviours_.states.resize(controller->stateCount());
    for (size_t s = 0; s < controller->stateCount(); ++s)
        for (auto& b : controller->stateAt(s).behaviours())
            behaviours_.states[s].push_back(b->clone());
    return true;
}

// Runs no behaviours itself: the caller must follow with fireEntry() or set entryPending_, or the
// entry goes unannounced.
void Animator::enter(int state, float time) {
    current_ = state;
    time_ = time;
    const AnimatorState& s = controller->stateAt(size_t(state));
    // A clip entered anew is bound now, so that its rest angles are those of this entry.
    if (s.clip() && s.clip().get() != cache_.boundClip) bindClip();
}

void Animator::fireEntry() {
    entryPending_ = false;
    for (int guard = 0; guard < kMaxEntriesPerPass; ++guard) {
        const int s = current_;
        // Taken before the callbacks, so all behaviours of this state get the same info even if
        // one of them plays another state midway.
        const AnimatorStateInfo info = currentState();
        inCallbacks_ = true;
        auto& list = behaviours_.states[size_t(s)];
        for (size_t i = 0; i < list.size(); ++i) {
            // Catching here lets the remaining behaviours run and makes sure inCallbacks_ is
            // cleared; left set, it would block every later rebind.
            try {
                list[i]->stateEntered(*this, info, 0);
            } catch (const std::exception& ex) {
                report("state \"" + std::string(info.name) + "\" behaviour: " + ex.what());
            } catch (...) {
                report("state \"" + std::string(info.name) + "\" behaviour: unknown error");
            }
        }
        inCallbacks_ = false;
        if (!entryPending_) return;
        entryPending_ = false;  // a behaviour played a state: that is the next entry
    }
}

// The current state must have a clip; both callers check that first.
void Animator::bindClip() {
    const AnimationClip* clip = controller->stateAt(size_t(current_)).clip().get();
    cache_.boundClip = clip;
    const auto& tracks = clip->tracks();
    cache_.bindings.resize(tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i) {
        SceneObject* o = tracks[i].path.empty() ? &object() : object().find(tracks[i].path);
        Binding& b = cache_.bindings[i];
        b.object = o;
        // The token is held beside the raw pointer so that writePose() can tell a destroyed object
        // without touching it.
        b.life = o ? o->lifeToken() : nullptr;
        b.restEuler = o ? o->localEulerAngles() : vec3(0.f);
        if (!o && !missingReported_) {
            missingReported_ = true;
            report("clip \"" + clip->name + "\" animates \"" + tracks[i].path +
                   "\", which is not below this object; fix the path or the children");
        }
    }
}

void Animator::writePose() {
    const AnimatorState& s = controller->stateAt(size_t(current_));
    const AnimationClip* clip = s.clip().get();
    if (!clip) return;
    // Catches a state whose clip was replaced while it was playing, since enter() binds only on
    // entry.
    if (clip != cache_.boundClip) bindClip();
    const float t = clipTime(time_, clip->length(), s.looping());
    const auto& tracks = clip->tracks();
    const auto& curves = clip->curves();
    for (size_t i = 0; i < tracks.size(); ++i) {
        const Binding& b = cache_.bindings[i];
        // The object is tested first because the token is null when the path was not found.
        if (!b.object || !b.life->alive) continue;
        const AnimationClip::Track& tr = tracks[i];
        if (tr.moves) {
            vec3 p = b.object->localPosition();
            for (int a = 0; a < 3; ++a)
                if (tr.curve[a] >= 0) p[a] = curves[size_t(tr.curve[a])].sample(t);
            // Axes without a curve keep the object's present position, so other code may drive
            // them.
            b.object->setLocalPosition(p);
        }
        if (tr.turns) {
            // Axes without a curve take the angle stored at binding, not one read back from the
            // rotation written last frame, as the same rotation can come back as different angles.
            vec3 e = b.restEuler;
            for (int a = 0; a < 3; ++a)
                if (tr.curve[3 + a] >= 0) e[a] = curves[size_t(tr.curve[3 + a])].sample(t);
            b.object->setLocalRotation(eulerToQuat(e));
        }
        if (tr.scales) {
            vec3 v = b.object->localScale();
            for (int a = 0; a < 3; ++a)
                if (tr.curve[6 + a] >= 0) v[a] = curves[size_t(tr.curve[6 + a])].sample(t);
            b.object->setLocalScale(v);
        }
    }
}

void Animator::report(const std::string& line) const {
    // An object outside an engine has no log to write to, so the message is dropped.
    if (Engine* e = object().engine()) e->log.error("animator on " + object().name + ": " + line);
}

}  // namespace sk
