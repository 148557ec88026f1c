// Scene objects and components: the scene model that all game code is written against.
//
// A `SceneObject` is a node of a scene: a name, a tag, an active flag, a placement (position,
// rotation, scale, relative to its parent), named children and components. Objects are owned by
// their parent, root objects by their scene; a *template* is an object tree kept out of the scene
// (registered by resource path, or an inactive object of the scene) of which copies are spawned.
//
// A `Component` is a plain class attached to one object. Derive from `ComponentOf<Self>`; override
// only the hooks you need (the engine calls only overridden hooks). When each hook fires:
//   created        once, when the component exists on an object that is active in the scene
//                  (after the scene builder has set its fields, or after a copy is complete; for
//                  an object that starts inactive, when it is first activated).
//   firstRun       once, before the component's first physics step or frame, at the first of
//                  those passes in which it is enabled on an object active in the scene.
//   physicsStep    every fixed physics step while enabled and active.
//   frame          every rendered frame while enabled and active.
//   afterFrame     after every component's frame.
//   triggerEnter / triggerStay / collisionEnter   physics contacts (delivered after the step).
//   pointerPressed / pointerDragged / pointerReleased   pointer on this object's collider.
//   destroyed      once, when the component or its object is destroyed (at the end of a frame or
//                  with its scene).
// A hook may create, spawn, destroy, re-parent and switch objects: structural changes made during
// a pass are safe; destruction is deferred to the end of the frame. An exception thrown by a hook
// is logged with the object's name and the engine goes on with the next callback.
//
// Placement: positions in world units, rotations as quaternions (Euler angles in degrees, applied
// Z, then X, then Y: roll, pitch, yaw, the convention of a Y-up game world), scale per axis.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/ref.h"

namespace sk {

class Engine;
class Collider;
struct Collision;
class Routine;

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using quat = glm::quat;
using mat4 = glm::mat4;

// Quaternion from Euler angles in degrees (pitch about x, yaw about y, roll about z).
quat eulerToQuat(vec3 degrees);
// Euler angles in degrees, each in [0, 360), of a rotation made by eulerToQuat.
vec3 quatToEuler(const quat& q);

enum class Space { Self, World };

// ---- Component ------------------------------------------------------------------------------

// Bit set of the hooks a component type overrides.
enum Hook : uint32_t {
    HookCreated = 1u << 0,
    HookFirstRun = 1u << 1,
    HookFrame = 1u << 2,
    HookAfterFrame = 1u << 3,
    HookPhysicsStep = 1u << 4,
    HookTriggerEnter = 1u << 5,
    HookTriggerStay = 1u << 6,
    HookCollisionEnter = 1u << 7,
    HookPointer = 1u << 8,
    HookDestroyed = 1u << 9,
};

class Component {
  public:
    // Whether the component runs. A disabled component gets no physics step, frame or contact.
    bool enabled = true;

    Component();
    Component(const Component& other);  // a fresh component with the same fields, not attached
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    // Hooks (see the top of this file for when each fires).
    virtual void created() {}
    virtual void firstRun() {}
    virtual void frame() {}
    virtual void afterFrame() {}
    virtual void physicsStep() {}
    virtual void triggerEnter(Collider& /*other*/) {}
    virtual void triggerStay(Collider& /*other*/) {}
    virtual void collisionEnter(const Collision& /*collision*/) {}
    virtual void pointerPressed() {}
    virtual void pointerDragged() {}
    virtual void pointerReleased() {}
    virtual void destroyed() {}

    // The object this component is attached to.
    SceneObject& object() const { return *object_; }
    // The engine that runs this component's object.
    Engine& engine() const;
    // True when the component is enabled and its object is active in the scene.
    bool isActiveAndEnabled() const;

    // ---- Operations by name (buttons, repeated calls and routines started by name) ----
    // Override to register the component's named operations with addOperation and
    // addRoutineOperation; called once per component, the first time an operation is looked up.
    virtual void declareOperations() {}
    // Registers a callable operation under `name` (bound to UI buttons, called by invoke()).
    void addOperation(std::string name, std::function<void()> op);
    // Registers an operation that starts a routine; startRoutine(name) calls it.
    void addRoutineOperation(std::string name, std::function<Routine()> op);
    // Calls the operation `name`; false (and an error line) when there is none.
    bool invoke(std::string_view name);
    bool hasOperation(std::string_view name) const;

    // ---- Routines (platform/time.h) ----
    // Starts a routine by reference, under a name used to stop it; runs it to its first wait.
    void startRoutine(std::string name, Routine routine);
    // Starts the routine operation registered under `name`.
    void startRoutine(std::string_view name);
    // Stops the routines started under `name`, or all of this component's routines.
    void stopRoutine(std::string_view name);
    void stopAllRoutines();

    // ---- Repeated calls (game time) ----
    // Calls operation `name` after `delay` seconds, then every `interval` seconds (0: once).
    void invokeRepeating(std::string name, float delay, float interval);
    void invokeOnce(std::string name, float delay) { invokeRepeating(std::move(name), delay, 0); }
    void cancelInvoke(std::string_view name);
    void cancelAllInvokes();

    // For the engine.
    virtual std::unique_ptr<Component> clone() const = 0;
    virtual const char* typeName() const = 0;
    uint32_t hooks() const { return hooks_; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }
    void attach(SceneObject* owner) { object_ = owner; }
    struct EngineState {
        bool createdDone = false;
        bool firstRunDone = false;
        bool registered = false;
        bool destroyPending = false;
    };
    EngineState state;

  protected:
    uint32_t hooks_ = 0;

  private:
    SceneObject* object_ = nullptr;
    std::shared_ptr<LifeToken> life_;
    void ensureOperations();
    bool opsDeclared_ = false;
    std::unordered_map<std::string, std::function<void()>> ops_;
    std::unordered_map<std::string, std::function<Routine()>> routineOps_;
};

// Base for every concrete component: gives it copying and the set of hooks it overrides.
// `Base` is Component or an abstract component family (such as a collider base class).
template <class Self, class Base = Component>
class ComponentOf : public Base {
  public:
    ComponentOf() { this->hooks_ = overriddenHooks(); }
    ComponentOf(const ComponentOf& o) : Base(o) { this->hooks_ = overriddenHooks(); }

    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }

  private:
    static constexpr uint32_t overriddenHooks() {
        uint32_t m = 0;
        if (!std::is_same_v<decltype(&Self::created), void (Component::*)()>) m |= HookCreated;
        if (!std::is_same_v<decltype(&Self::firstRun), void (Component::*)()>) m |= HookFirstRun;
        if (!std::is_same_v<decltype(&Self::frame), void (Component::*)()>) m |= HookFrame;
        if (!std::is_same_v<decltype(&Self::afterFrame), void (Component::*)()>)
            m |= HookAfterFrame;
        if (!std::is_same_v<decltype(&Self::physicsStep), void (Component::*)()>)
            m |= HookPhysicsStep;
        if (!std::is_same_v<decltype(&Self::triggerEnter), void (Component::*)(Collider&)>)
            m |= HookTriggerEnter;
        if (!std::is_same_v<decltype(&Self::triggerStay), void (Component::*)(Collider&)>)
            m |= HookTriggerStay;
        if (!std::is_same_v<decltype(&Self::collisionEnter), void (Component::*)(const Collision&)>)
            m |= HookCollisionEnter;
        if (!std::is_same_v<decltype(&Self::pointerPressed), void (Component::*)()> ||
            !std::is_same_v<decltype(&Self::pointerDragged), void (Component::*)()> ||
            !std::is_same_v<decltype(&Self::pointerReleased), void (Component::*)()>)
            m |= HookPointer;
        if (!std::is_same_v<decltype(&Self::destroyed), void (Component::*)()>) m |= HookDestroyed;
        return m;
    }
};

// Names the component type in log lines; put in the class body: SK_COMPONENT(BallBehavior)
#define SK_COMPONENT(Name)                  \
    const char* typeName() const override { \
        return #Name;                       \
    }

// ---- SceneObject ----------------------------------------------------------------------------

class SceneObject {
  public:
    std::string name;
    std::string tag;

    explicit SceneObject(std::string name = "Object");
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // ---- Active flag ----
    bool activeSelf() const { return activeSelf_; }
    // Active and every parent active (and part of a running scene, for scene objects).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Switches the object on or off; children follow through activeInHierarchy.
    void setActive(bool on);
    // Moves whenever any object's active flag is switched or any object dies (its handles
    // test false from then on), in any engine of the process; while it stays, activeSelf() and
    // the test of a handle give what they gave. Lets a component that mirrors flags skip a
    // step in which nothing it reads has moved.
    static uint64_t activityVersion();

    // ---- Placement (local: relative to the parent; world: in the scene) ----
    vec3 localPosition() const { return localPos_; }
    quat localRotation() const { return localRot_; }
    vec3 localScale() const { return localScale_; }
    void setLocalPosition(vec3 p);
    void setLocalRotation(quat q);
    void setLocalScale(vec3 s);
    vec3 position() const;    // world position
    quat rotation() const;    // world rotation
    vec3 lossyScale() const;  // world scale (product of the scales up the tree)
    // Changes whenever the world placement (position, rotation, scale) is worked out anew, as
    // it is after any change to this object's or a parent's placement, or a re-parenting; while
    // it stays the same, so do position(), rotation() and lossyScale(). Lets a reader (the
    // physics world) skip an object that did not move since its last look.
    uint64_t placementVersion() const {
        if (worldDirty_) updateWorld();
        return placementVersion_;
    }
    void setPosition(vec3 world);
    void setRotation(quat world);
    void setPositionAndRotation(vec3 world, quat rot);
    // Local Euler angles in degrees (see eulerToQuat) and their world counterparts.
    vec3 localEulerAngles() const { return quatToEuler(localRot_); }
    void setLocalEulerAngles(vec3 degrees) { setLocalRotation(eulerToQuat(degrees)); }
    vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(vec3 degrees) { setRotation(eulerToQuat(degrees)); }
    // Moves by `delta` world units, along the object's own axes (Self) or the world's.
    void translate(vec3 delta, Space space = Space::Self);
    // Turns by Euler angles in degrees about the object's own axes (Self) or the world's.
    void rotate(vec3 degrees, Space space = Space::Self);
    // Turns the object so that its forward (+z) axis points at `target`, with `up` as up.
    void lookAt(vec3 target, vec3 up = vec3(0, 1, 0));
    vec3 forward() const;  // world +z of the object
    vec3 right() const;    // world +x
    vec3 up() const;       // world +y
    mat4 localToWorld() const;
    mat4 worldToLocal() const;
    // World point of a point given in this object's local frame, and back.
    vec3 transformPoint(vec3 local) const;
    vec3 inverseTransformPoint(vec3 world) const;

    // ---- Tree ----
    SceneObject* parent() const { return parent_; }
    // Re-parents (nullptr: a root of the object's scene), keeping the world placement or not.
    void setParent(SceneObject* newParent, bool keepWorldPlacement = true);
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t i) const {
        return i < children_.size() ? children_[i].get() : nullptr;
    }
    // Child by a slash path of names, such as "body/charters/Bip001"; nullptr when absent.
    SceneObject* find(std::string_view path) const;
    // Makes a new empty child object.
    SceneObject& addChild(std::string childName);
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    SceneObject& root();

    // ---- Components ----
    // Adds a component of type T; its `created` hook follows the rules at the top of this file.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attachComponent(std::move(c));
        return ref;
    }
    // The first component of type T on this object, or nullptr.
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->state.destroyPending) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->state.destroyPending)
                out.push_back(t);
        return out;
    }
    // The first T on this object or below it (depth first), including inactive ones if asked.
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && inScene_) return nullptr;
        if (T* t = get<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Moves whenever, in any engine of the process, an object gains or loses a child or a
    // component, or is marked for destruction (itself or one of its components), or dies;
    // while it stays, so do find() and get<T>() on every object (names are set while an object
    // is built, not changed on one in the scene). Lets a reader keep what it found.
    static uint64_t structureVersion();
    // For the engine: a change above made outside SceneObject (a component marked for
    // destruction).
    static void structureChanged();

    // ---- Identity and engine ----
    Ref<SceneObject> ref() { return Ref<SceneObject>(this); }
    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }
    // The engine running this object's scene, or nullptr for a template kept out of the scene.
    Engine* engine() const { return engine_; }
    bool inScene() const { return inScene_; }
    bool isDestroyPending() const { return destroyPending_; }

    // ---- For the engine ----
    // A deep copy of this object's tree and components, not yet in any scene. Handles inside
    // the copied components that pointed into this tree point into the copy.
    std::unique_ptr<SceneObject> copyTree() const;
    void attachComponent(std::unique_ptr<Component> c);
    void removeComponent(Component* c);  // destroys the component now
    std::unique_ptr<SceneObject> detachChild(SceneObject* c);
    void adoptChild(std::unique_ptr<SceneObject> c, size_t index = SIZE_MAX);
    // Binds the tree to an engine (in a running scene) or unbinds it (nullptr).
    void bindEngine(Engine* e, bool inScene);
    void markDestroyPending();
    void killTree();  // marks every handle into this tree dead

  private:
    void markWorldDirty();
    void refreshActive(bool parentActive);
    void updateWorld() const;

    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool inScene_ = false;
    bool destroyPending_ = false;
    vec3 localPos_{0.f};
    quat localRot_{1.f, 0.f, 0.f, 0.f};
    vec3 localScale_{1.f};
    mutable bool worldDirty_ = true;
    // The local placement as a matrix, worked out again only after a setLocal* call.
    mutable bool localDirty_ = true;
    mutable mat4 local_{1.f};
    mutable mat4 world_{1.f};
    mutable quat worldRot_{1.f, 0.f, 0.f, 0.f};
    mutable vec3 worldScale_{1.f};
    mutable uint64_t placementVersion_ = 0;
    // The inverse of world_ as of placement version inverseVersion_ (0: none yet). Moving an
    // object under a parent asks for the parent's inverse at every setPosition, and the
    // parent (the runner's platform holder) mostly stays put.
    mutable uint64_t inverseVersion_ = 0;
    mutable mat4 worldInverse_{1.f};
    SceneObject* parent_ = nullptr;
    Engine* engine_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<LifeToken> life_;
};

// Here, where SceneObject is complete: asked for every component at every pass of the frame.
inline bool Component::isActiveAndEnabled() const {
    return enabled && object_ && object_->activeInHierarchy() && !state.destroyPending;
}

// ---- Ref helpers defined here because they need the target types ----------------------------

template <class T>
void Ref<T>::reset(T* target) {
    ptr_ = target;
    if (!target) {
        life_.reset();
    } else if constexpr (std::is_base_of_v<SceneObject, T>) {
        life_ = target->lifeToken();
    } else {
        life_ = static_cast<const Component*>(target)->lifeToken();
    }
}

}  // namespace sk
