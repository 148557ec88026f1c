// The value-tweening library: eased changes of an object's position, rotation or scale.
//
// A tween changes its object from the value it has when the tween starts to a target over a
// duration in game time, with a named easing curve (default: ease-out exponential). Tweens are
// advanced in the frame pass after routines and repeated calls; a tween whose object is destroyed
// ends with it. Several tweens on the same object and channel run side by side; the one started
// last writes last.
//
// Rotate-to about one axis works on the object's local Euler angle about that axis: a target more
// than 180 degrees from the start angle is first moved one full turn towards the start (from 0, a
// target of 10000 becomes 9640), and the angle then runs linearly through the eased fraction.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace sk {

enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};
inline constexpr Ease kDefaultEase = Ease::OutExpo;

// The eased fraction for a linear fraction t in [0, 1] (0 → 0, 1 → 1).
float ease(Ease curve, float t);
// Curve by name ("linear", "easeOutBounce", "easeInOutSine", …); false when unknown.
bool easeFromName(std::string_view name, Ease& out);

enum class Axis : uint8_t { X, Y, Z };

using TweenId = uint64_t;

class Tweens {
  public:
    // Move to a world position (all axes, or one world axis).
    TweenId move(SceneObject& obj, vec3 target, float seconds, Ease e = kDefaultEase);
    TweenId moveAxis(SceneObject& obj, Axis axis, float target, float seconds,
                     Ease e = kDefaultEase);
    TweenId moveX(SceneObject& o, float x, float s, Ease e = kDefaultEase) {
        return moveAxis(o, Axis::X, x, s, e);
    }
    TweenId moveY(SceneObject& o, float y, float s, Ease e = kDefaultEase) {
        return moveAxis(o, Axis::Y, y, s, e);
    }
    TweenId moveZ(SceneObject& o, float z, float s, Ease e = kDefaultEase) {
        return moveAxis(o, Axis::Z, z, s, e);
    }
    // Move to a local position.
    TweenId moveLocal(SceneObject& obj, vec3 target, float seconds, Ease e = kDefaultEase);
    // Rotate to `degrees` about one local axis (see the rule at the top of this file).
    TweenId rotateAround(SceneObject& obj, Axis axis, float degrees, float seconds,
                         Ease e = kDefaultEase);
    // Scale to a local scale.
    TweenId scale(SceneObject& obj, vec3 target, float seconds, Ease e = kDefaultEase);

    void cancel(TweenId id);
    // Cancels every tween on `obj`.
    void cancelAll(const SceneObject& obj);
    bool isTweening(const SceneObject& obj) const;
    size_t activeCount() const { return tweens_.size(); }
    void clear() { tweens_.clear(); }

    // For the frame loop: advances every tween by `dt` seconds of game time.
    void update(float dt);

    // The target angle actually used by rotateAround for a start angle and a requested target.
    static float adjustedTargetAngle(float start, float target);

  private:
    enum class Channel : uint8_t { Position, PositionAxis, LocalPosition, RotateAxis, Scale };
    struct Tween {
        TweenId id;
        Ref<SceneObject> obj;
        Channel channel;
        Axis axis;
        Ease curve;
        vec3 from, to;   // for axis channels only .x is used
        vec3 eulerBase;  // the other Euler angles of a rotate-to
        float duration, elapsed;
    };
    TweenId push(Tween t);
    std::vector<Tween> tweens_;
    std::vector<Tween> added_;  // tweens started while update() runs
    bool updating_ = false;
    TweenId nextId_ = 1;
};

}  // namespace sk
