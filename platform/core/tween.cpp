// Tweens: eased position, rotation and scale changes driven by game time.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cmath>

#include "platform/tween.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

int axisIndex(Axis a) {
    return a == Axis::X ? 0 : a == Axis::Y ? 1 : 2;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

float Tweens::adjustedTargetAngle(float start, float target) {
    // A target more than half a turn away is moved one full turn towards the start.
    if (target - start > 180.f) return target - 360.f;
    // At most one turn is added or taken: from 350 to 10 the difference is -340, so the goal
    // becomes 370 and the object turns 20 degrees forward; from 0 to 720 it becomes 360.
    if (target - start < -180.f) return target + 360.f;
    return target;
}

TweenId Tweens::push(Tween t) {
    t.id = nextId_++;
    // While update() walks tweens_, a push_back there could invalidate its loop, so a tween
    // started in the middle of an update waits in added_ and first moves at the next one.
    if (updating_)
        added_.push_back(std::move(t));
    else
        tweens_.push_back(std::move(t));
    return nextId_ - 1;
}

TweenId Tweens::move(SceneObject& obj, vec3 target, float seconds, Ease e) {
    return push(
        {0, obj.ref(), Channel::Position, Axis::X, e, obj.position(), target, vec3(0), seconds, 0});
}

TweenId Tweens::moveAxis(SceneObject& obj, Axis axis, float target, float seconds, Ease e) {
    const float from = obj.position()[axisIndex(axis)];
    // The one coordinate is spread over a whole vec3; update() reads back just its x, whichever
    // axis is animated.
    return push({0, obj.ref(), Channel::PositionAxis, axis, e, vec3(from), vec3(target), vec3(0),
                 seconds, 0});
}

TweenId Tweens::moveLocal(SceneObject& obj, vec3 target, float seconds, Ease e) {
    return push({0, obj.ref(), Channel::LocalPosition, Axis::X, e, obj.localPosition(), target,
                 vec3(0), seconds, 0});
}

TweenId Tweens::rotateAround(SceneObject& obj, Axis axis, float degrees, float seconds, Ease e) {
    // The end angle is settled here against the angle at the start, and all three start angles go
    // along as eulerBase for update() to build on.
    const vec3 euler = obj.localEulerAngles();
    const float from = euler[axisIndex(axis)];
    const float to = adjustedTargetAngle(from, degrees);
    return push(
        {0, obj.ref(), Channel::RotateAxis, axis, e, vec3(from), vec3(to), euler, seconds, 0});
}

TweenId Tweens::scale(SceneObject& obj, vec3 target, float seconds, Ease e) {
    return push(
        {0, obj.ref(), Channel::Scale, Axis::X, e, obj.localScale(), target, vec3(0), seconds, 0});
}

void Tweens::cancel(TweenId id) {
    // A negative duration marks a tween as dead. Nothing is erased here, so update() may be
    // looping meanwhile; one cancelled in added_ still joins tweens_ and is swept an update later.
    for (auto* list : {&tweens_, &added_})
        for (auto& t : *list)
            if (t.id == id) t.duration = -1;  // swept by update()
}

void Tweens::cancelAll(const SceneObject& obj) {
    for (auto* list : {&tweens_, &added_})
        for (auto& t : *list)
            if (t.obj.get() == &obj) t.duration = -1;
}

bool Tweens::isTweening(const SceneObject& obj) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return t.duration >= 0 && t.obj.get() == &obj; });
}

void Tweens::update(float dt) {
    updating_ = true;
    for (auto& t : tweens_) {
        SceneObject* o = t.obj.get();
        if (!o || t.duration < 0) {
            t.duration = -1;
            continue;
        }
        t.elapsed += dt;
        // A zero duration skips the division and finishes at the first update. Otherwise lin stops
        // at 1, so a long frame cannot overshoot: 0.9 s of 1 s plus 0.3 s gives 1, not 1.2.
        const float lin = t.duration > 0 ? std::min(1.f, t.elapsed / t.duration) : 1.f;
        const float k = ease(t.curve, lin);
        switch (t.channel) {
            case Channel::Position:
                o->setPosition(t.from + (t.to - t.from) * k);
                break;
            case Channel::PositionAxis: {
                // The position is read afresh so that the other two axes keep what another tween
                // or the game gave them meanwhile.
                vec3 p = o->position();
                p[axisIndex(t.axis)] = t.from.x + (t.to.x - t.from.x) * k;
                o->setPosition(p);
                break;
            }
            case Channel::LocalPosition:
                o->setLocalPosition(t.from + (t.to - t.from) * k);
                break;
            case Channel::RotateAxis: {
                // Built on the stored angles, not the object's current ones: the other two axes
                // are held at their start values throughout.
                vec3 euler = t.eulerBase;
                euler[axisIndex(t.axis)] = t.from.x + (t.to.x - t.from.x) * k;
                o->setLocalEulerAngles(euler);
                break;
            }
            case Channel::Scale:
                o->setLocalScale(t.from + (t.to - t.from) * k);
                break;
        }
        if (lin >= 1.f) t.duration = -1;
    }
    updating_ = false;
    std::erase_if(tweens_, [](const Tween& t) { return t.duration < 0; });
    if (!added_.empty()) {
        for (auto& t : added_) tweens_.push_back(std::move(t));
        added_.clear();
    }
}

}  // namespace sk
