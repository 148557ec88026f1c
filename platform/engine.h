// The engine: owns the scene, runs the frame loop, and holds the platform services.
//
// One frame, in this order (Engine::runFrame):
//   1. Input edges for this frame (pressed / held / released, keys).
//   2. The physics steps due by the accumulator (fixed step, at most Time::maxStepsPerFrame; the
//      rest is dropped). Each step: pending first runs; every component's physics step; routines
//      waiting for the physics step; then the systems' physics work (the rigid-body step, and the
//      contacts collected during it delivered as events).
//   3. Pointer events: the press goes to the first pointer layer that takes it (the UI before the
//      3D scene); that layer gets the drags and the release.
//   4. Pending first runs; every component's frame; routines resumed (game-time waits, next
//      frame); repeated calls; tweens; the systems' frame work (animators).
//   5. Every component's after-frame.
//   6. Render (the systems' render work).
//   7. Routines waiting for the end of the frame.
//   8. Deferred destruction, then a requested scene load.
// Components are called in the order they were created. Game code runs on this thread only.
//
// Ownership: the engine owns the current scene's root objects and the objects kept across
// loads; templates belong to Resources. Systems (physics, renderer, audio, UI) are owned by the
// engine once added and are called at the phases above.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app.h"
#include "platform/input.h"
#include "platform/maths.h"
#include "platform/object.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace sk {

// ---- Systems --------------------------------------------------------------------------------

// A part of the platform layer that the frame loop calls (physics, animation, audio, renderer).
class System {
  public:
    virtual ~System() = default;
    virtual const char* systemName() const = 0;
    // Step 2, after the components' physics step and the physics-step routines.
    virtual void physicsStep(Engine&) {}
    // Step 4, after the tweens.
    virtual void frame(Engine&) {}
    // Step 6.
    virtual void render(Engine&) {}
    // Before a scene is unloaded, and after the new one is built.
    virtual void sceneUnloading(Engine&) {}
    virtual void sceneLoaded(Engine&) {}
};

// A receiver of pointer presses (the UI, colliders). Higher priority is asked first.
class PointerLayer {
  public:
    virtual ~PointerLayer() = default;
    virtual int priority() const = 0;
    // The pointer went down at a screen position; true when this layer takes it.
    virtual bool press(Engine&, vec2 screen) = 0;
    // The taken press moved (called every frame while it is held).
    virtual void drag(Engine&, vec2 screen) = 0;
    virtual void release(Engine&, vec2 screen) = 0;
    // The layer's press target is going away (scene unload); forget it.
    virtual void cancel() {}
};

// Watches, and may steer, every frame: a recorder notes each frame's duration and the state it
// left; a replay gives each frame its recorded duration and input. Called on the engine's thread.
class FrameWatcher {
  public:
    virtual ~FrameWatcher() = default;
    // Before step 1 of a frame; may change the frame's real duration (seconds).
    virtual void frameStarting(Engine&, double& realSeconds) = 0;
    // After step 8 of the frame.
    virtual void frameEnded(Engine&) = 0;
};

// Where a script's `tap NAME` presses: the centre of a visible, interactable button.
using ButtonLocator = std::function<std::optional<vec2>(Engine&, std::string_view name)>;

// ---- Engine ---------------------------------------------------------------------------------

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- Services ----
    Log log;
    Time time;
    Input input;
    Random random{1};
    Application app;
    Tweens tweens;
    Scenes scenes;
    Resources resources;
    // The save store; an in-memory store until the app opens the file.
    SaveStore& store() { return *store_; }
    void setStore(std::unique_ptr<SaveStore> s);

    // The screen in pixels (headless: the 1080×1920 reference screen).
    vec2 screenSize() const { return screen_; }
    void setScreenSize(vec2 s) { screen_ = s; }
    // The screen's safe area: how far in from each edge, in screen pixels, a notch, rounded
    // corners or a home bar reach (all 0 where the platform reports none: the desktop,
    // headless). UI canvases lay out inside it (Canvas::safeArea).
    struct Insets {
        float top = 0, right = 0, bottom = 0, left = 0;
        bool operator==(const Insets&) const = default;
    };
    Insets safeInsets() const { return safeInsets_; }
    void setSafeInsets(Insets insets) { safeInsets_ = insets; }

    // ---- Objects ----
    // A new empty root object of the current scene.
    SceneObject& createObject(std::string name);
    // A copy of `templ` at a world position and rotation (under `parent` if given, keeping
    // that world placement). Its components' created hooks have run when this returns.
    SceneObject& spawn(const SceneObject& templ, vec3 position, quat rotation,
                       SceneObject* parent = nullptr);
    SceneObject& spawn(const SceneObject& templ);  // at the template's own placement
    // Destroys an object (and its tree) at the end of the frame, or after `delay` game seconds.
    void destroy(SceneObject& obj, float delay = 0);
    // Destroys a component at the end of the frame. Asking again, or destroying its object in
    // the same frame, is harmless: the component is destroyed once (with its object, if that
    // goes first).
    void destroy(Component& c);
    // Keeps an object (a root, or it becomes one) alive across scene loads; a delayed destroy
    // given to it, or to one of its children, still happens at its time.
    void keepAcrossLoads(SceneObject& obj);
    bool keptAcrossLoads(const SceneObject& obj) const;
    // The first active object with this tag, or nullptr; all active objects with it. The first
    // is remembered per tag, so asking every frame costs no walk, until an object with that tag
    // may have come before it in the walk (a tree holding one joins under a parent, moves, or is
    // activated), it leaves the tree or stops qualifying; new roots (spawns) come last and keep
    // it. A tag is set while its object is built, not changed on an object already in the scene.
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // The first active object with this name (searching whole trees), or nullptr.
    SceneObject* findByName(std::string_view name) const;
    // Visits every object of the scene (and the kept ones), depth first.
    void forEachObject(const std::function<void(SceneObject&)>& fn) const;
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

    // ---- Scenes ----
    // Loads a scene now (start-up and tests); false when unknown.
    bool loadSceneNow(std::string_view nameOrNumber);
    bool loadSceneNow(int number);

    // ---- Frame loop ----
    // Runs one frame that lasted `realSeconds` (see the order at the top of this file).
    void runFrame(double realSeconds);
    void addSystem(std::unique_ptr<System> s);
    template <class T>
    T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // The one frame watcher (nullptr: none); the caller keeps it alive while it is set.
    void setFrameWatcher(FrameWatcher* watcher) { watcher_ = watcher; }
    FrameWatcher* frameWatcher() const { return watcher_; }
    // True from the start to the end of runFrame (what is queued then belongs to the next frame).
    bool inFrame() const { return inFrame_; }
    void addPointerLayer(PointerLayer* layer);
    void removePointerLayer(PointerLayer* layer);
    ButtonLocator buttonLocator;
    // Calls `fn`, logging an exception with the object's name instead of letting it out.
    void guarded(const SceneObject* obj, const char* what, const std::function<void()>& fn);

    // ---- For the scene model (SceneObject, Component) ----
    void componentAttached(Component& c);
    void objectActivated(SceneObject& obj);
    void objectAttachedToScene(SceneObject& obj);  // a detached tree joins the scene
    // `obj` and its tree joined the tree under a parent (anywhere in findWithTag's walk), or
    // became active.
    void treeChanged(const SceneObject& obj);
    // `obj` and its tree are leaving the tree (detached from their parent, or a root released).
    void objectLeaving(const SceneObject& obj);
    // Changes whenever an object joins, leaves or moves in the tree, or becomes active.
    uint64_t treeVersion() const { return treeVersion_; }
    void startRoutine(Component& owner, std::string name, Routine r);
    void stopRoutines(const Component& owner, std::string_view name);  // "" stops all
    void invokeRepeating(Component& owner, std::string name, float delay, float interval);
    void cancelInvokes(const Component& owner, std::string_view name);  // "" cancels all
    size_t routineCount() const;
    bool building() const { return building_ > 0; }
    // Adds a root object owned by the engine (used by createObject and spawn).
    SceneObject& adoptRoot(std::unique_ptr<SceneObject> obj);
    std::unique_ptr<SceneObject> releaseRoot(SceneObject* obj);

  private:
    struct RoutineEntry;
    struct InvokeEntry;
    struct PendingDestroy;

    void runCreated(Component& c);
    void callCreatedTree(SceneObject& obj);
    void runFirstRuns();
    void resumeRoutines(WaitKind kind);
    void runInvokes();
    void processDestroys();
    void destroyNow(SceneObject& obj);
    void destroyComponentNow(Component& c);
    void unloadScene();
    void buildScene(const Scenes::Entry& e);
    void dispatchPointer();
    void compactLists();

    std::unique_ptr<SaveStore> store_;
    vec2 screen_{1080.f, 1920.f};
    Insets safeInsets_{};
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Ref<SceneObject>> kept_;
    std::vector<std::unique_ptr<System>> systems_;
    std::vector<PointerLayer*> pointerLayers_;
    PointerLayer* pointerOwner_ = nullptr;
    FrameWatcher* watcher_ = nullptr;
    bool inFrame_ = false;

    // Components by hook, in creation order (nullptr: removed, compacted at the end of frame).
    std::vector<Component*> physicsList_, frameList_, afterFrameList_;
    std::vector<Component*> firstRunPending_;
    std::vector<Component*> createdPending_;  // while building a scene
    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    std::vector<PendingDestroy> destroys_;
    // Handles, not pointers: a component's object may be freed before this list is processed.
    std::vector<Ref<Component>> componentDestroys_;
    uint64_t pass_ = 0;
    int building_ = 0;
    // findWithTag's answers, valid while the object still qualifies. An answer is dropped when
    // an object with its tag may have come before it in the walk: a tree holding that tag
    // inserted under a parent, or activated (a new root comes last; an object leaving drops
    // only the answers inside it).
    struct TagFound {
        std::string tag;
        Ref<SceneObject> object;
    };
    mutable std::vector<TagFound> tagsFound_;
    uint64_t treeVersion_ = 0;
    bool listsDirty_ = false;
};

}  // namespace sk
