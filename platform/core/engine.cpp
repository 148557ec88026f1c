// The engine: the frame loop, component registration, spawning, destruction, scene loads.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <exception>

#include "platform/core/engine_internal.h"
#include "platform/engine.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Runs the game: each frame goes from input through physics steps, pointer events, frame hooks and
// rendering to destruction and scene loads. A component enters through runCreated, which puts it
// on a list per hook it declares, then waits in firstRunPending_ until it is first active and
// enabled; the frame passes skip it until then. Destruction is queued and carried out near the end
// of the frame, so the hook passes do not lose entries under them. Scene building holds back the
// created hooks until the whole scene stands. Exceptions from hooks and pointer layers are logged
// and the frame goes on.
constexpr double kTimeEpsilon = 1e-9;

// Calls one component hook; an exception is logged with the object's name and swallowed.
template <class Fn>
void callHook(Engine& e, Component* c, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& ex) {
        e.log.error(c->object().name + " (" + c->typeName() + ")." + hook + ": " + ex.what());
    } catch (...) {
        e.log.error(c->object().name + " (" + c->typeName() + ")." + hook + ": unknown error");
    }
}

// Runs `fn` for every component in `list` that has had its first run and is active and
// enabled. Only the entries present when the pass began are visited.
template <class Fn>
void forEachRunning(const std::vector<Component*>& list, Fn&& fn) {
    // A hook may spawn objects, which appends to this same list and can move its storage, so the
    // loop keeps an index and a fixed count, not iterators.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->state.firstRunDone && c->isActiveAndEnabled()) fn(c);
    }
}

// The first active object with `tag` in `obj`'s tree, depth first (inactive subtrees skipped).
SceneObject* firstWithTag(SceneObject& obj, std::string_view tag) {
    if (!obj.activeInHierarchy()) return nullptr;
    // An object waiting for destruction is passed over, but its children are still searched.
    if (obj.tag == tag && !obj.isDestroyPending()) return &obj;
    for (const auto& ch : obj.children())
        if (SceneObject* found = firstWithTag(*ch, tag)) return found;
    return nullptr;
}

// Whether any object of `obj`'s tree, active or not, carries `tag`.
bool holdsTag(const SceneObject& obj, std::string_view tag) {
    if (obj.tag == tag) return true;
    for (const auto& ch : obj.children())
        if (holdsTag(*ch, tag)) return true;
    return false;
}

// Parents come before their children. The child count is read again on each turn, so a child that
// `fn` appends is visited too.
void walkTree(SceneObject& obj, const std::function<void(SceneObject&)>& fn) {
    fn(obj);
    for (size_t i = 0; i < obj.childCount(); ++i) walkTree(*obj.child(i), fn);
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------------

Engine::Engine() : store_(std::make_unique<SaveStore>(log)) {
    resources.bind(*this);
    scenes.setLog([this](std::string_view line) { log.error(line); });
    // These are starting capacities, not limits: they spare the lists from growing step by step
    // during play.
    physicsList_.reserve(1024);
    frameList_.reserve(1024);
    afterFrameList_.reserve(256);
    firstRunPending_.reserve(256);
    routines_.reserve(256);
    invokes_.reserve(64);
    destroys_.reserve(64);
}

// Order matters here: systems hear of the unload first, then objects run their destroyed hooks
// while systems, routines and the store are still usable, and the systems themselves go last.
Engine::~Engine() {
    // Destroy the scene while the engine's services still exist.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneUnloading(*this);
    // destroyNow erases from roots_, so the roots are copied before the loop.
    std::vector<SceneObject*> all;
    for (auto& r : roots_) all.push_back(r.get());
    for (SceneObject* r : all) destroyNow(*r);
    // A coroutine frame is not freed by its handle, so routines still listed after the objects are
    // gone are destroyed by hand.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    roots_.clear();
    systems_.clear();
}

// A null store is ignored, so the one made by the constructor stays in use.
void Engine::setStore(std::unique_ptr<SaveStore> s) {
    if (s) store_ = std::move(s);
}

// A system may be added while the systems are being called (one made on first use, say from a
// contact callback); the loops over systems_ go by index, so the new one joins at the end.
void Engine::addSystem(std::unique_ptr<System> s) {
    systems_.push_back(std::move(s));
}

void Engine::addPointerLayer(PointerLayer* layer) {
    pointerLayers_.push_back(layer);
    std::stable_sort(
        pointerLayers_.begin(), pointerLayers_.end(),
        [](PointerLayer* a, PointerLayer* b) { return a->priority() > b->priority(); });
}

// The layer also loses a gesture it owns, or the next drag would call through a pointer the engine
// no longer tracks.
void Engine::removePointerLayer(PointerLayer* layer) {
    std::erase(pointerLayers_, layer);
    if (pointerOwner_ == layer) pointerOwner_ = nullptr;
}

// Runs `fn` and turns an exception into a log line, so the caller always carries on after it. A
// null `obj` logs under the name "engine", as in "engine: pointer press: ...".
void Engine::guarded(const SceneObject* obj, const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& ex) {
        log.error(std::string(obj ? obj->name : "engine") + ": " + what + ": " + ex.what());
    } catch (...) {
        log.error(std::string(obj ? obj->name : "engine") + ": " + what + ": unknown error");
    }
}

// ---- Objects --------------------------------------------------------------------------------

SceneObject& Engine::adoptRoot(std::unique_ptr<SceneObject> obj) {
    // A new root comes last in findWithTag's walk, after every answer it remembers: those stay.
    ++treeVersion_;
    SceneObject& ref = *obj;
    // Read before bindEngine changes the object's state. An object already in the scene that
    // merely becomes a root must not go through the created pass as a newcomer.
    const bool joins = !obj->inScene();
    roots_.push_back(std::move(obj));
    ref.bindEngine(this, true);
    if (joins) objectAttachedToScene(ref);
    return ref;
}

// Hands ownership to the caller, so dropping the result frees the tree. Returns null when `obj` is
// not a root. Remembered tag answers inside the tree are cleared first, while its parent links can
// still be followed.
std::unique_ptr<SceneObject> Engine::releaseRoot(SceneObject* obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == obj; });
    if (it == roots_.end()) return nullptr;
    objectLeaving(*obj);
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

SceneObject& Engine::createObject(std::string name) {
    return adoptRoot(std::make_unique<SceneObject>(std::move(name)));
}

SceneObject& Engine::spawn(const SceneObject& templ) {
    return spawn(templ, templ.position(), templ.rotation());
}

// `position` and `rotation` are in world space. The copy is placed before it joins the scene, so
// created hooks already see the final placement.
SceneObject& Engine::spawn(const SceneObject& templ, vec3 position, quat rotation,
                           SceneObject* parent) {
    std::unique_ptr<SceneObject> copy = templ.copyTree();
    SceneObject& ref = *copy;
    if (parent) {
        // World to local: under an unrotated, unscaled parent at (10, 0, 0), a requested (12, 0,
        // 0) becomes the local position (2, 0, 0). Likewise, a rotation equal to the parent's
        // becomes the identity.
        copy->setLocalPosition(parent->inverseTransformPoint(position));
        copy->setLocalRotation(glm::inverse(parent->rotation()) * rotation);
        parent->adoptChild(std::move(copy));
    } else {
        copy->setLocalPosition(position);
        copy->setLocalRotation(rotation);
        adoptRoot(std::move(copy));
    }
    return ref;
}

// Nothing is freed here; processDestroys does that near the end of a frame. Without a delay the
// object is marked at once, so the find functions skip it for the rest of the frame. With a delay
// of 2 at game time 5 the entry falls due at 7, and until then the object lives on unmarked. A
// negative delay counts as zero.
void Engine::destroy(SceneObject& obj, float delay) {
    if (delay <= 0) obj.markDestroyPending();
    destroys_.push_back({obj.ref(), time.gameTime() + std::max(0.f, delay)});
}

void Engine::destroy(Component& c) {
    // Pending already: asked before, or its object is on its way out and takes it along.
    if (c.state.destroyPending || !c.lifeToken()->alive) return;
    c.state.destroyPending = true;
    SceneObject::structureChanged();
    componentDestroys_.push_back(Ref<Component>(&c));
}

bool Engine::keptAcrossLoads(const SceneObject& obj) const {
    return std::any_of(kept_.begin(), kept_.end(),
                       [&](const Ref<SceneObject>& k) { return k.get() == &obj; });
}

// unloadScene compares only roots with kept_, so a child has to become a root to survive the load.
void Engine::keepAcrossLoads(SceneObject& obj) {
    if (obj.parent()) obj.setParent(nullptr, true);
    kept_.push_back(obj.ref());
}

// Each tag's last answer is remembered, which spares repeated calls the walk over the whole tree.
SceneObject* Engine::findWithTag(std::string_view tag) const {
    TagFound* known = nullptr;
    for (TagFound& t : tagsFound_)
        if (t.tag == tag) known = &t;
    if (known && known->object) {
        // The remembered object may have been retagged, deactivated or marked for destruction
        // since, so it is checked again before use; if it fails, the full walk below replaces it.
        SceneObject* o = known->object.get();
        if (o->tag == tag && o->activeInHierarchy() && !o->isDestroyPending()) return o;
    }
    SceneObject* found = nullptr;
    for (auto& r : roots_)
        if ((found = firstWithTag(*r, tag))) break;
    // Only a found object is remembered: one tagged later must be found the next time.
    if (found) {
        if (!known) known = &tagsFound_.emplace_back(TagFound{std::string(tag), {}});
        known->object = found->ref();
    }
    return found;
}

// holdsTag counts inactive objects too, so an answer may be dropped without need. That costs one
// new walk, while keeping a stale answer could return the wrong object.
void Engine::treeChanged(const SceneObject& obj) {
    ++treeVersion_;
    // Only an object of the new or newly active tree can now come before a remembered answer
    // (the others keep their order and flags), so only answers whose tag it holds are lost.
    for (TagFound& t : tagsFound_)
        if (t.object && holdsTag(obj, t.tag)) t.object = Ref<SceneObject>();
}

void Engine::objectLeaving(const SceneObject& obj) {
    ++treeVersion_;
    // The objects left in the tree keep their order, so only an answer inside `obj` is lost.
    for (TagFound& t : tagsFound_)
        for (const SceneObject* o = t.object.get(); o; o = o->parent())
            if (o == &obj) {
                t.object = Ref<SceneObject>();
                break;
            }
}

// Results come in the same depth-first order as findWithTag's walk, but nothing is remembered. An
// inactive object hides its whole subtree; one marked for destruction hides only itself.
std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        if (o.tag == tag && !o.isDestroyPending()) out.push_back(&o);
        for (size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i));
    };
    for (auto& r : roots_) visit(*r);
    return out;
}

SceneObject* Engine::findByName(std::string_view name) const {
    SceneObject* found = nullptr;
    std::function<bool(SceneObject&)> visit = [&](SceneObject& o) {
        if (!o.activeInHierarchy()) return false;
        if (o.name == name && !o.isDestroyPending()) {
            found = &o;
            return true;
        }
        for (size_t i = 0; i < o.childCount(); ++i)
            if (visit(*o.child(i))) return true;
        return false;
    };
    for (auto& r : roots_)
        if (visit(*r)) break;
    return found;
}

// Unlike the find functions, this also visits inactive objects and those marked for destruction.
// Going by index lets `fn` add roots, which are then visited too.
void Engine::forEachObject(const std::function<void(SceneObject&)>& fn) const {
    for (size_t i = 0; i < roots_.size(); ++i) walkTree(*roots_[i], fn);
}

// ---- Component registration -----------------------------------------------------------------

void Engine::runCreated(Component& c) {
    if (c.state.createdDone) return;
    // Both flags and the list entries are set before the hook runs, so a created hook that
    // activates or attaches something cannot start the same component twice, and one that throws
    // leaves it registered.
    c.state.createdDone = true;
    c.state.registered = true;
    const uint32_t h = c.hooks();
    if (h & HookPhysicsStep) physicsList_.push_back(&c);
    if (h & HookFrame) frameList_.push_back(&c);
    if (h & HookAfterFrame) afterFrameList_.push_back(&c);
    firstRunPending_.push_back(&c);
    if (h & HookCreated) callHook(*this, &c, "created", [&] { c.created(); });
}

void Engine::componentAttached(Component& c) {
    // During a scene build the component only queues; buildScene starts it later. Outside a build,
    // a component on an inactive object is left alone until objectActivated reaches it.
    if (building_ > 0) {
        createdPending_.push_back(&c);
        return;
    }
    if (c.object().activeInHierarchy()) runCreated(c);
}

void Engine::callCreatedTree(SceneObject& obj) {
    if (!obj.activeInHierarchy()) return;
    // A created hook may add components or children, so sizes and pointers are read afresh on each
    // turn; what it appends is started in this same pass.
    for (size_t i = 0; i < obj.components().size(); ++i) {
        Component* c = obj.components()[i].get();
        if (!c->state.createdDone && !c->state.destroyPending) runCreated(*c);
    }
    for (size_t i = 0; i < obj.childCount(); ++i) callCreatedTree(*obj.child(i));
}

void Engine::objectActivated(SceneObject& obj) {
    treeChanged(obj);
    if (building_ > 0) return;
    callCreatedTree(obj);
}

void Engine::objectAttachedToScene(SceneObject& obj) {
    if (building_ > 0) {
        // Inactive objects are queued as well, because their state may still change during the
        // build; buildScene checks it at the end.
        walkTree(obj, [&](SceneObject& o) {
            for (auto& c : o.components()) createdPending_.push_back(c.get());
        });
        return;
    }
    callCreatedTree(obj);
}

// Components registered by a firstRun hook join the end of the list and are handled in this same
// pass. Inactive or disabled ones stay listed and are tried again at the next call.
void Engine::runFirstRuns() {
    bool any = false;
    for (size_t i = 0; i < firstRunPending_.size(); ++i) {
        Component* c = firstRunPending_[i];
        if (!c) continue;
        if (!c->state.registered) {
            firstRunPending_[i] = nullptr;
            any = true;
            continue;
        }
        if (!c->isActiveAndEnabled()) continue;
        // Entries are blanked rather than erased, which would shift the ones still to come; the
        // blanks are removed together after the loop.
        firstRunPending_[i] = nullptr;
        any = true;
        // Set before the hook, so a component whose firstRun throws still takes part in later
        // passes and is not run a second time.
        c->state.firstRunDone = true;
        if (c->hooks() & HookFirstRun) callHook(*this, c, "firstRun", [&] { c->firstRun(); });
    }
    if (any) std::erase(firstRunPending_, nullptr);
}

// ---- Frame loop -----------------------------------------------------------------------------

void Engine::runFrame(double realSeconds) {
    if (watcher_) watcher_->frameStarting(*this, realSeconds);
    inFrame_ = true;
    time.beginFrame(realSeconds);

    // 1. Input edges.
    input.beginFrame();

    // 2. Physics steps.
    while (time.nextStepDue()) {
        time.setInPhysicsStep(true);
        runFirstRuns();
        forEachRunning(physicsList_, [&](Component* c) {
            callHook(*this, c, "physicsStep", [&] { c->physicsStep(); });
        });
        resumeRoutines(WaitKind::PhysicsStep);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(*this);
        time.setInPhysicsStep(false);
    }

    // 3. Pointer events.
    dispatchPointer();

    // 4. Frame.
    runFirstRuns();
    forEachRunning(frameList_,
                   [&](Component* c) { callHook(*this, c, "frame", [&] { c->frame(); }); });
    resumeRoutines(WaitKind::NextFrame);
    runInvokes();
    tweens.update(time.deltaTime());
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->frame(*this);

    // 5. After frame.
    forEachRunning(afterFrameList_, [&](Component* c) {
        callHook(*this, c, "afterFrame", [&] { c->afterFrame(); });
    });

    // 6. Render.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->render(*this);

    // 7. End of frame.
    resumeRoutines(WaitKind::EndOfFrame);

    // 8. Destruction and scene loads.
    processDestroys();
    if (auto pending = scenes.takePending()) {
        unloadScene();
        buildScene(**pending);
    }
    time.endFrame();
    inFrame_ = false;
    if (watcher_) watcher_->frameEnded(*this);
}

void Engine::dispatchPointer() {
    const vec2 pos = input.pointerPosition();
    if (input.pointerPressed()) {
        // Each press starts a new gesture. The first layer to take it owns the drags and the
        // release that follow; if none does, they go nowhere.
        pointerOwner_ = nullptr;
        for (size_t i = 0; i < pointerLayers_.size(); ++i) {
            PointerLayer* layer = pointerLayers_[i];
            bool taken = false;
            // A layer that throws leaves `taken` false, so the next one is asked.
            guarded(nullptr, "pointer press", [&] { taken = layer->press(*this, pos); });
            if (taken) {
                pointerOwner_ = layer;
                break;
            }
        }
    }
    if (pointerOwner_ && input.pointerHeld())
        guarded(nullptr, "pointer drag", [&] { pointerOwner_->drag(*this, pos); });
    if (pointerOwner_ && input.pointerReleased()) {
        PointerLayer* owner = pointerOwner_;
        // Cleared before the call, so the gesture is over even if release throws; the local copy
        // still names the layer to call.
        pointerOwner_ = nullptr;
        guarded(nullptr, "pointer release", [&] { owner->release(*this, pos); });
    }
}

// ---- Destruction ----------------------------------------------------------------------------

void Engine::processDestroys() {
    if (destroys_.empty() && componentDestroys_.empty()) return;
    const double now = time.gameTime() + kTimeEpsilon;
    // Objects whose time has come (entries added by destroyed hooks wait for the next frame).
    std::vector<SceneObject*> due;
    for (size_t i = 0; i < destroys_.size(); ++i) {
        PendingDestroy& d = destroys_[i];
        if (!d.obj) {
            d.at = -1;  // gone already: drop the entry
            continue;
        }
        if (d.at <= now) {
            due.push_back(d.obj.get());
            d.at = -1;
        }
    }
    std::erase_if(destroys_, [](const PendingDestroy& d) { return d.at < 0; });
    // An object may be listed twice, or sit below another one destroyed here: only the topmost
    // of each tree is destroyed, decided before any is freed (a freed child's parent pointer
    // must not be read).
    std::vector<SceneObject*> tops;
    for (SceneObject* o : due) {
        bool covered = std::find(tops.begin(), tops.end(), o) != tops.end();
        for (SceneObject* p = o->parent(); p && !covered; p = p->parent())
            covered = std::find(due.begin(), due.end(), p) != due.end();
        if (!covered && o->lifeToken()->alive) tops.push_back(o);
    }
    for (SceneObject* o : tops) destroyNow(*o);
    // Components last: those whose object was just destroyed are gone, and their handles say so.
    std::vector<Ref<Component>> comps;
    comps.swap(componentDestroys_);
    for (const Ref<Component>& c : comps)
        if (Component* target = c.get()) destroyComponentNow(*target);
}

void Engine::destroyComponentNow(Component& c) {
    if (c.state.registered) {
        // compactLists drops only unregistered components, so this must be cleared before it runs,
        // or the lists would keep a pointer to a removed component.
        c.state.registered = false;
        if (c.hooks() & HookDestroyed) callHook(*this, &c, "destroyed", [&] { c.destroyed(); });
    }
    c.lifeToken()->alive = false;
    stopRoutines(c, "");
    cancelInvokes(c, "");
    compactLists();
    // This comes last, as `c` must not be used once its object has let go of it.
    c.object().removeComponent(&c);
}

void Engine::destroyNow(SceneObject& obj) {
    // Hooks first, while the whole tree still exists; then unregister; then free.
    walkTree(obj, [&](SceneObject& o) {
        // Only registered components get the hook: one whose created never ran, say on an object
        // that was never active, is not told of its end.
        for (auto& c : o.components())
            if (c->state.registered && (c->hooks() & HookDestroyed))
                callHook(*this, c.get(), "destroyed", [&] { c->destroyed(); });
    });
    obj.markDestroyPending();
    walkTree(obj, [&](SceneObject& o) {
        for (auto& c : o.components()) {
            c->state.registered = false;
            stopRoutines(*c, "");
            cancelInvokes(*c, "");
        }
    });
    compactLists();
    obj.killTree();
    if (obj.parent()) {
        obj.parent()->detachChild(&obj);  // the returned owner frees the tree here
    } else {
        // The returned owner is discarded, which frees the tree.
        releaseRoot(&obj);
    }
}

// Erasing shifts the entries, so this must not run while forEachRunning or runFirstRuns is walking
// a list.
void Engine::compactLists() {
    auto gone = [](Component* c) { return c == nullptr || !c->state.registered; };
    std::erase_if(physicsList_, gone);
    std::erase_if(frameList_, gone);
    std::erase_if(afterFrameList_, gone);
    std::erase_if(firstRunPending_, gone);
}

// ---- Scenes ---------------------------------------------------------------------------------

bool Engine::loadSceneNow(std::string_view nameOrNumber) {
    const Scenes::Entry* e = scenes.findByNameOrNumber(nameOrNumber);
    if (!e) {
        log.error("no scene \"" + std::string(nameOrNumber) +
                  "\"; known scenes are listed by --help");
        return false;
    }
    unloadScene();
    buildScene(*e);
    return true;
}

bool Engine::loadSceneNow(int number) {
    return loadSceneNow(std::to_string(number));
}

void Engine::unloadScene() {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneUnloading(*this);
    if (pointerOwner_) {
        pointerOwner_->cancel();
        pointerOwner_ = nullptr;
    }
    std::erase_if(kept_, [](const Ref<SceneObject>& r) { return !r; });
    std::vector<SceneObject*> doomed;
    for (auto& r : roots_) {
        const bool keep = std::any_of(kept_.begin(), kept_.end(), [&](const Ref<SceneObject>& k) {
            return k.get() == r.get();
        });
        if (!keep) doomed.push_back(r.get());
    }
    for (SceneObject* o : doomed) destroyNow(*o);
    // The pending destroys of the unloaded scene's objects went with them; those of the kept
    // objects (and their children) still happen at their time.
    std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.obj; });
}

void Engine::buildScene(const Scenes::Entry& e) {
    scenes.setActive(e);
    // While this is above zero, created hooks are queued. `guarded` swallows a failure in the
    // build, so the count always comes back down and the objects made so far are still started.
    ++building_;
    guarded(nullptr, "building the scene", [&] { e.build(*this); });
    --building_;
    log.info("scene loaded: " + e.name);
    std::vector<Component*> pending;
    // Swapped out with the count back at zero, so components that created hooks attach from here
    // on start at once instead of queuing.
    pending.swap(createdPending_);
    for (Component* c : pending)
        if (c->state.registered == false && !c->state.destroyPending &&
            c->object().activeInHierarchy())
            runCreated(*c);
    // Systems are told after the created hooks, but before any firstRun of the new scene, which
    // waits for the next frame.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneLoaded(*this);
}

}  // namespace sk
