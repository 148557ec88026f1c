// Animation: keyframed clips, animator controllers (named states, triggers, transitions), the
// Animator component that plays them, and behaviours attached to states.
//
// A clip (`AnimationClip`) holds curves of keyframes on the local position, rotation (Euler
// angles in degrees, see eulerToQuat) and scale of the animator's own object (path "") and of
// objects below it (slash paths such as "body/charters"), one curve per axis. A curve holds its
// value before its first key and after its last; between keys it is linear, smooth (a cubic
// Hermite curve with automatic tangents, flat at the first and last key) or a step.
//
// A controller (`AnimatorController`) is content, described in a few lines and shared by every
// animator that uses it:
//     auto c = std::make_shared<AnimatorController>();
//     c->state("idle", idleClip).loop();
//     c->state("shoot", shootClip).then("idle");
//     c->anyStateOnTrigger("hit", "hit");
//     c->fromStateOnTrigger("idle", "jump", "jump");
// The first state described is the entry state unless entry() names another. A state plays its
// clip once (holding the last pose) or looping; a state with `then` goes on to the next state when
// its clip has played once, carrying the time left over. A state without a clip writes nothing.
//
// Every frame, in frame step 4 after the tweens (AnimationSystem), each animator that is enabled
// on an active object makes one pass:
//   1. A state entered since the last pass (the entry state at the very first pass, a state given
//      to play()) stays at its start time; otherwise the current state's time advances by the
//      frame's game-time delta × the animator's speed × the state's speed.
//   2. Trigger transitions: the first transition from any state, then the first from the current
//      state, whose trigger is set fires: the trigger is cleared (consumed) and the target state is
//      entered at time 0. One trigger transition per pass. A transition may lead back to the
//      state it leaves; that is a new entry.
//   3. A state that is not looping and has `then` goes on to that state once its time reaches the
//      clip's length, carrying the time left over (a chain of states may pass in one pass).
//   4. The current state's clip is sampled at the state's time and written to the objects.
// Each entry into a state calls `stateEntered` of the state's behaviours once, in that pass, in
// the order they were attached. A trigger that no transition of the current state uses stays set
// until one does, or until resetTrigger(). A disabled animator (or one on an inactive object)
// makes no pass: its state, time, triggers and the pose it wrote stay as they are, and it goes on
// from there when enabled again.
//
// Axes a clip does not animate are left alone: position and scale axes keep whatever value the
// object has; rotation axes keep the Euler angles the object had when the clip was bound. Paths
// are looked up (and the clip bound) when a state whose clip differs from the last one bound is
// entered; a path with no object behind it is skipped (and reported once per animator).
//
// Ownership: clips and controllers are shared (std::shared_ptr) and must not change once an
// animator plays them. Each animator keeps its own state, time and triggers, and its own copy of
// each state behaviour (copied from the controller's). Copying an animator (spawning a template)
// copies its state and gives the copy fresh behaviour copies; its paths are looked up anew on
// the copy's own objects.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine.h"
#include "platform/object.h"

namespace sk {

class Animator;

// ---- Clips ----------------------------------------------------------------------------------

// What a curve drives: one axis of the local position, rotation (Euler degrees) or scale.
enum class Channel : uint8_t {
    PositionX,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
};
inline constexpr int kChannelCount = 9;

enum class Interpolation : uint8_t { Linear, Smooth, Step };

struct Keyframe {
    float time;   // seconds from the start of the clip
    float value;  // world units, degrees or scale factor
};
struct VectorKey {
    float time;
    vec3 value;
};

// One channel of one object, keyed over time.
struct Curve {
    std::string path;  // "" = the animator's own object
    Channel channel;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe> keys;  // sorted by time
    // The curve's value at `t` seconds.
    float sample(float t) const;
};

class AnimationClip {
  public:
    // The curves of one path, by channel (-1: that channel is not animated).
    struct Track {
        std::string path;
        int curve[kChannelCount];
        bool moves, turns, scales;  // any position / rotation / scale channel
    };

    // The clip's name: a runner's bounce state has the name of its clip.
    std::string name;

    explicit AnimationClip(std::string name = "clip");
    // Adds a curve on one channel of the object at `path` (keys in any order).
    AnimationClip& curve(std::string path, Channel channel, std::vector<Keyframe> keys,
                         Interpolation interpolation = Interpolation::Linear);
    // Adds the three curves of a local position (world units) keyed as vectors.
    AnimationClip& position(std::string path, const std::vector<VectorKey>& keys,
                            Interpolation interpolation = Interpolation::Linear);
    // Adds the three curves of a local rotation keyed as Euler angles in degrees.
    AnimationClip& rotation(std::string path, const std::vector<VectorKey>& degrees,
                            Interpolation interpolation = Interpolation::Linear);
    // Adds the three curves of a local scale.
    AnimationClip& scale(std::string path, const std::vector<VectorKey>& keys,
                         Interpolation interpolation = Interpolation::Linear);
    // Sets the length in seconds (by default the time of the last key of any curve).
    AnimationClip& setLength(float seconds);

    // Seconds the clip lasts.
    float length() const { return length_; }
    const std::vector<Curve>& curves() const { return curves_; }
    const std::vector<Track>& tracks() const { return tracks_; }

  private:
    void addCurve(Curve c);
    std::vector<Curve> curves_;
    std::vector<Track> tracks_;
    float length_ = 0;
    bool lengthSet_ = false;
};

using ClipRef = std::shared_ptr<const AnimationClip>;

// ---- State behaviours -----------------------------------------------------------------------

// What an animator tells about its current state.
struct AnimatorStateInfo {
    std::string_view name;  // the state's name (valid while the controller lives); "" when none
    int index = -1;         // the state's index in its controller
    float time = 0;         // seconds since the state was entered (scaled by the speeds)
    float length = 0;       // the clip's length in seconds (0 without a clip)
    // time / length: 1 when the clip has played once (grows past 1); 1 for a zero-length state.
    float normalizedTime = 0;
    bool loop = false;
    // True when this is the state called `stateName`.
    bool is(std::string_view stateName) const { return index >= 0 && name == stateName; }
};

// An object attached to a state of a controller. Each animator gets its own copy.
class StateBehaviour {
  public:
    virtual ~StateBehaviour() = default;
    // The animator entered the state this behaviour is attached to (once per entry), in the
    // animator's pass of frame step 4. It may play states (entered in the same pass), set
    // triggers and spawn objects.
    virtual void stateEntered(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                              int /*layerIndex*/) {}
    virtual std::unique_ptr<StateBehaviour> clone() const = 0;
};

// Base for every concrete state behaviour: gives it copying.
template <class Self>
class StateBehaviourOf : public StateBehaviour {
  public:
    std::unique_ptr<StateBehaviour> clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

// ---- Controllers ----------------------------------------------------------------------------

class AnimatorState {
  public:
    explicit AnimatorState(std::string name, ClipRef clip);
    // Goes on to state `next` when the clip has played once (not with loop()).
    AnimatorState& then(std::string next);
    // Plays the clip over and over.
    AnimatorState& loop(bool on = true);
    // Plays the clip at `factor` times its speed.
    AnimatorState& speed(float factor);
    // Attaches a behaviour to the state and returns it, to set its fields.
    template <class T, class... Args>
    T& addBehaviour(Args&&... args) {
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *b;
        behaviours_.push_back(std::move(b));
        return ref;
    }

    const std::string& name() const { return name_; }
    const ClipRef& clip() const { return clip_; }
    void setClip(ClipRef c) { clip_ = std::move(c); }
    bool looping() const { return loop_; }
    float speedFactor() const { return speed_; }
    const std::string& next() const { return next_; }
    const std::vector<std::unique_ptr<StateBehaviour>>& behaviours() const { return behaviours_; }
    float length() const { return clip_ ? clip_->length() : 0.f; }

  private:
    std::string name_;
    ClipRef clip_;
    std::string next_;
    bool loop_ = false;
    float speed_ = 1;
    std::vector<std::unique_ptr<StateBehaviour>> behaviours_;
};

class AnimatorController {
  public:
    // A transition fired by a trigger, from one state or (from = -1) from any state.
    struct Transition {
        int from;
        int trigger;
        int to;
    };

    AnimatorController() = default;
    AnimatorController(const AnimatorController&) = delete;
    AnimatorController& operator=(const AnimatorController&) = delete;

    // Adds the state `name` playing `clip` (none: a state that writes nothing) and returns it; an
    // existing state of that name is returned instead, given `clip` if one is passed.
    AnimatorState& state(std::string name, ClipRef clip = nullptr);
    // When `trigger` is set, goes to state `target` from whatever state is playing.
    AnimatorController& anyStateOnTrigger(std::string trigger, std::string target);
    // When `trigger` is set while state `from` plays, goes to state `target`.
    AnimatorController& fromStateOnTrigger(std::string from, std::string trigger,
                                           std::string target);
    // Declares a trigger that no transition uses (setting an undeclared trigger is an error).
    AnimatorController& trigger(std::string name);
    // Makes `name` the state every animator starts in (default: the first state described).
    AnimatorController& entry(std::string name);

    // Lookups (-1 when unknown).
    int stateIndex(std::string_view name) const;
    int triggerIndex(std::string_view name) const;
    size_t stateCount() const { return states_.size(); }
    size_t triggerCount() const { return triggers_.size(); }
    const AnimatorState& stateAt(size_t i) const { return *states_[i]; }
    const std::string& triggerName(size_t i) const { return triggers_[i]; }

    // For animators: the description with names turned into indices. Names that lead nowhere
    // are dropped and listed in `problems` (an animator logs them once).
    struct Compiled {
        int entry = -1;
        std::vector<int> next;                           // per state: the `then` state, or -1
        std::vector<Transition> anyState;                // in the order described
        std::vector<std::vector<Transition>> fromState;  // per state
        std::vector<std::string> problems;
        mutable bool reported = false;  // the problems went to a log once
    };
    const Compiled& compiled() const;
    // Bumped by every change, so that animators notice a controller that grew.
    uint32_t version() const { return version_; }

  private:
    struct NamedTransition {
        std::string from;  // "" for any state
        std::string trigger;
        std::string to;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using IndexMap = std::unordered_map<std::string, int, Hash, std::equal_to<>>;

    int addTrigger(std::string name);

    std::vector<std::unique_ptr<AnimatorState>> states_;
    IndexMap stateIndex_;
    std::vector<std::string> triggers_;
    IndexMap triggerIndex_;
    std::vector<NamedTransition> transitions_;
    std::string entry_;
    uint32_t version_ = 1;
    mutable Compiled compiled_;
    mutable uint32_t compiledVersion_ = 0;
};

using ControllerRef = std::shared_ptr<const AnimatorController>;

// ---- Animator -------------------------------------------------------------------------------

class Animator : public ComponentOf<Animator> {
  public:
    SK_COMPONENT(Animator)

    // The controller played (shared); assigning another one starts it afresh at the next pass.
    ControllerRef controller;
    // Playback speed factor of every state.
    float speed = 1;

    // Switches to state `name` now, at time 0; its behaviours hear of the entry at the next pass.
    // An unknown name is reported in the log and changes nothing.
    void play(std::string_view name);
    // Sets the trigger `name` until a transition consumes it; unknown names are reported.
    void setTrigger(std::string_view name);
    // Clears the trigger `name`.
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;
    // The state playing now (index -1 before the first pass or without a controller).
    AnimatorStateInfo currentState() const;
    bool isInState(std::string_view name) const { return currentState().is(name); }
    // This animator's own copy of the first behaviour of type T on state `stateName`, or nullptr.
    template <class T>
    T* behaviour(std::string_view stateName) {
        const int s = bind() ? controller->stateIndex(stateName) : -1;
        if (s < 0) return nullptr;
        for (auto& b : behaviours_.states[size_t(s)])
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }

    // Hooks: registers with the animation system, and leaves it.
    void created() override;
    void destroyed() override;

    // For the animation system: one pass by `dt` seconds of game time (see the top of the file).
    void advance(float dt);

  private:
    struct Binding {
        SceneObject* object = nullptr;
        std::shared_ptr<LifeToken> life;
        vec3 restEuler{0.f};
    };
    // This animator's behaviours, per state: a copy of the animator gets copies of them.
    struct BehaviourSet {
        BehaviourSet() = default;
        BehaviourSet(const BehaviourSet& o);
        BehaviourSet& operator=(const BehaviourSet&) = delete;
        std::vector<std::vector<std::unique_ptr<StateBehaviour>>> states;
    };
    // Per-instance caches that a copy must not share: they start empty in every copy.
    struct Cache {
        Cache() = default;
        Cache(const Cache&) {}
        Cache& operator=(const Cache&) { return *this; }
        std::vector<Binding> bindings;
        const AnimationClip* boundClip = nullptr;
    };

    bool bind();
    void enter(int state, float time);
    void fireEntry();
    void bindClip();
    void writePose();
    void report(const std::string& line) const;

    // Per-instance state, copied with the animator.
    int current_ = -1;
    float time_ = 0;
    bool entryPending_ = false;
    bool inCallbacks_ = false;
    bool missingReported_ = false;
    std::vector<uint8_t> triggers_;
    BehaviourSet behaviours_;
    const AnimatorController* bound_ = nullptr;
    uint32_t boundVersion_ = 0;
    Cache cache_;
};

// ---- The animation system -------------------------------------------------------------------

// Samples every registered animator in frame step 4 (after the tweens), in creation order.
class AnimationSystem : public System {
  public:
    // The engine's animation system, made on first use.
    static AnimationSystem& of(Engine& engine);

    const char* systemName() const override { return "animation"; }
    void frame(Engine& engine) override;

    // For animators (their created and destroyed hooks).
    void add(Animator& a);
    void remove(Animator& a);
    size_t animatorCount() const;

  private:
    std::vector<Ref<Animator>> animators_;
    bool dirty_ = false;
};

}  // namespace sk
