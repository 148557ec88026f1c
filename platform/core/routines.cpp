// Routines (C++20 coroutines) and repeated calls: starting, resuming, stopping.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <exception>

#include "platform/core/engine_internal.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Slack added to the clock in the due tests, so that a time missed only by floating-point rounding
// counts as reached now and not one call later.
constexpr double kTimeEpsilon = 1e-9;

// Rethrows the stored exception to get at its type and text. The pointer must not be null, so both
// callers test p.error first.
std::string describeError(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

// ---- Routines -------------------------------------------------------------------------------

void Engine::startRoutine(Component& owner, std::string name, Routine r) {
    // From here the entry owns the coroutine frame and must destroy it exactly once, which is why
    // each destroy is followed by clearing the handle.
    Routine::Handle h = r.release();
    if (!h) return;
    routines_.push_back({&owner, std::move(name), h, WaitKind::None, 0, pass_, false, false});
    const size_t index = routines_.size() - 1;
    // Run it now up to its first wait. The vector may grow while it runs: index, not reference.
    routines_[index].running = true;
    h.resume();
    RoutineEntry& e = routines_[index];
    e.running = false;
    auto& p = h.promise();
    if (p.error) {
        log.error(owner.object().name + " (" + owner.typeName() + ") routine " + e.name + ": " +
                  describeError(p.error));
        e.stopped = true;
    }
    if (p.wait == WaitKind::Done) e.stopped = true;
    e.wait = p.wait;
    e.wakeTime = time.gameTime() + p.seconds;
    // A routine started from inside resumeRoutines is appended where that loop will still arrive.
    // The current pass number makes the loop skip it: started in pass 7, it resumes in pass 8 at
    // the earliest.
    e.queuedPass = pass_;
    if (e.stopped) {
        // The entry stays in the list with a null handle, because a resumeRoutines loop may be
        // walking the list by index; the sweep there removes it.
        h.destroy();
        e.handle = {};
    }
}

// An empty name stops every routine of the owner.
void Engine::stopRoutines(const Component& owner, std::string_view name) {
    for (auto& e : routines_) {
        if (e.owner != &owner || e.stopped) continue;
        if (!name.empty() && e.name != name) continue;
        e.stopped = true;
        // A routine may be stopped by code it is running itself. Destroying a frame that is not
        // suspended is undefined behaviour, so it is only flagged here, and the function that
        // resumed it destroys it afterwards.
        if (!e.running && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    }
}

size_t Engine::routineCount() const {
    return size_t(std::count_if(routines_.begin(), routines_.end(),
                                [](const RoutineEntry& e) { return !e.stopped; }));
}

void Engine::resumeRoutines(WaitKind kind) {
    const uint64_t pass = ++pass_;
    const double now = time.gameTime() + kTimeEpsilon;
    const bool frameKinds = kind == WaitKind::NextFrame;
    bool anyEnded = false;
    for (size_t i = 0; i < routines_.size(); ++i) {
        {
            // This reference must end with the block: resume() may start routines, which can
            // reallocate the vector.
            RoutineEntry& e = routines_[i];
            if (e.stopped) {
                anyEnded = true;
                continue;
            }
            if (e.queuedPass >= pass) continue;
            const bool match = frameKinds ? (e.wait == WaitKind::NextFrame ||
                                             (e.wait == WaitKind::Seconds && e.wakeTime <= now))
                                          : e.wait == kind;
            // While its owner is inactive a routine keeps its wait. If its time passes meanwhile,
            // it resumes on the first NextFrame call after the owner is active again.
            if (!match || !e.owner->isActiveAndEnabled()) continue;
            e.running = true;
        }
        Routine::Handle h = routines_[i].handle;
        h.resume();
        RoutineEntry& e = routines_[i];
        e.running = false;
        auto& p = h.promise();
        if (p.error) {
            log.error(e.owner->object().name + " (" + e.owner->typeName() + ") routine " + e.name +
                      ": " + describeError(p.error));
            e.stopped = true;
        }
        if (p.wait == WaitKind::Done) e.stopped = true;
        e.wait = p.wait;
        // Counted from now, not from the old wakeTime, so lateness adds up: a 0.5 s wait due at
        // 2.0 but resumed at 2.02 next wakes at 2.52.
        e.wakeTime = time.gameTime() + p.seconds;
        e.queuedPass = pass;
        if (e.stopped) anyEnded = true;
    }
    if (anyEnded) {
        for (auto& e : routines_)
            if (e.stopped && !e.running && e.handle) {
                e.handle.destroy();
                e.handle = {};
            }
        std::erase_if(routines_, [](const RoutineEntry& e) { return e.stopped && !e.running; });
    }
}

// ---- Repeated calls -------------------------------------------------------------------------

void Engine::invokeRepeating(Component& owner, std::string name, float delay, float interval) {
    // A negative delay or interval becomes 0, and an interval of 0 makes runInvokes call once and
    // drop the entry.
    invokes_.push_back({&owner, std::move(name), time.gameTime() + std::max(0.f, delay),
                        std::max(0.f, interval), false});
}

void Engine::cancelInvokes(const Component& owner, std::string_view name) {
    // Only flagged, since the cancel may come from a call made by the runInvokes loop, whose
    // indices an erase would shift.
    for (auto& e : invokes_)
        if (e.owner == &owner && (name.empty() || e.name == name)) e.cancelled = true;
}

void Engine::runInvokes() {
    const double now = time.gameTime() + kTimeEpsilon;
    bool anyEnded = false;
    for (size_t i = 0; i < invokes_.size(); ++i) {
        if (invokes_[i].cancelled) {
            anyEnded = true;
            continue;
        }
        if (invokes_[i].due > now || !invokes_[i].owner->isActiveAndEnabled()) continue;
        Component* owner = invokes_[i].owner;
        const std::string name = invokes_[i].name;  // the entry may move while the call runs
        if (invokes_[i].interval > 0) {
            // Stepping from the due time keeps the rhythm free of drift. Each run makes at most
            // one call per entry: with due 2.0, interval 0.5 and the clock at 3.2, the calls for
            // 2.5 and 3.0 follow in the next two runs.
            invokes_[i].due += invokes_[i].interval;
        } else {
            invokes_[i].cancelled = true;
            anyEnded = true;
        }
        try {
            owner->invoke(name);
        } catch (const std::exception& ex) {
            log.error(owner->object().name + " (" + owner->typeName() + ") " + name + ": " +
                      ex.what());
        }
    }
    if (anyEnded) std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

}  // namespace sk
