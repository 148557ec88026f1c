// Scene objects and components: placement, the tree, components, deep copies.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine.h"
#include "platform/object.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The copy recorded for `original` in a list sorted by original, or nullptr.
template <class T>
T* copyIn(const std::vector<std::pair<const LifeToken*, T*>>& sorted, const LifeToken* original) {
    // The binary search relies on TreeRemap::sort() having run; lower_bound gives the first entry
    // not below the key, so equality is still tested.
    auto it =
        std::lower_bound(sorted.begin(), sorted.end(), original,
                         [](const auto& entry, const LifeToken* key) { return entry.first < key; });
    return it != sorted.end() && it->first == original ? it->second : nullptr;
}

// Records the handles copied during one template copy and maps originals to copies. The maps
// are lists, each original once, sorted once every copy is made (sort()): a template copy (a
// platform at every landing) records a few dozen, which a hash map would allocate one by one.
class TreeRemap final : public CloneRemap {
  public:
    // Keeps the address of the handle itself, so a recorded handle must neither move nor die
    // before copyTree has remapped it.
    void record(RefBase* ref) override { refs.push_back(ref); }
    SceneObject* objectCopyOf(const LifeToken* original) const override {
        return copyIn(objects, original);
    }
    Component* componentCopyOf(const LifeToken* original) const override {
        return copyIn(components, original);
    }
    void sort() {
        // Pairs compare by original first, which is the order copyIn searches by.
        std::sort(objects.begin(), objects.end());
        std::sort(components.begin(), components.end());
    }
    std::vector<RefBase*> refs;
    std::vector<std::pair<const LifeToken*, SceneObject*>> objects;
    std::vector<std::pair<const LifeToken*, Component*>> components;
};

// Brings an angle into [0, 360): -30 becomes 330, 725 becomes 5.
float wrapDegrees(float d) {
    d = std::fmod(d, 360.f);
    if (d < 0) d += 360.f;
    // A tiny negative angle plus 360 can round to exactly 360, which has to read as 0.
    if (d >= 360.f) d -= 360.f;
    return d;
}

// Copies the tree below `src` into `dst` (objects first, so that every object exists before
// any component is copied); components are copied by copyComponents.
void copyObjects(const SceneObject& src, SceneObject& dst, TreeRemap& remap,
                 std::vector<std::pair<const SceneObject*, SceneObject*>>& pairs) {
    dst.name = src.name;
    dst.tag = src.tag;
    dst.setLocalPosition(src.localPosition());
    dst.setLocalRotation(src.localRotation());
    dst.setLocalScale(src.localScale());
    // Set before the children are adopted, so that each child takes its effective state from a
    // parent that is already right.
    dst.setActive(src.activeSelf());
    remap.objects.emplace_back(src.lifeToken().get(), &dst);
    pairs.emplace_back(&src, &dst);
    for (auto& ch : src.children()) {
        auto copy = std::make_unique<SceneObject>(ch->name);
        // The reference stays good after the move: only the ownership passes to dst, the object
        // keeps its address.
        SceneObject& c = *copy;
        dst.adoptChild(std::move(copy));
        copyObjects(*ch, c, remap, pairs);
    }
}

// SceneObject::activityVersion(); atomic because tests may run engines on other threads.
std::atomic<uint64_t> activity{1};

void activityMoved() {
    // Relaxed order keeps the count exact but orders no other memory; the number says only that
    // something changed.
    activity.fetch_add(1, std::memory_order_relaxed);
}

// SceneObject::structureVersion(), atomic for the same reason.
std::atomic<uint64_t> structure{1};

}  // namespace

// Returns a reference to the slot so that copyTree can set and restore it. Each thread has its
// own, so copies made on two threads do not record into each other's lists.
CloneRemap*& activeCloneRemap() {
    thread_local CloneRemap* remap = nullptr;
    return remap;
}

// ---- Euler angles ---------------------------------------------------------------------------

quat eulerToQuat(vec3 d) {
    const vec3 r = glm::radians(d);
    // Applied roll (z), then pitch (x), then yaw (y): q = yaw * pitch * roll.
    const quat qy = glm::angleAxis(r.y, vec3(0, 1, 0));
    const quat qx = glm::angleAxis(r.x, vec3(1, 0, 0));
    const quat qz = glm::angleAxis(r.z, vec3(0, 0, 1));
    return qy * qx * qz;
}

// Gives angles that eulerToQuat turns back into the same rotation, though not always the ones it
// was made from. Pitch comes from asin and stays within 90 degrees of level: a pitch of 100 alone
// comes back as pitch 80 with yaw and roll at 180.
vec3 quatToEuler(const quat& qIn) {
    const quat q = glm::normalize(qIn);
    const mat4 m = glm::toMat4(q);
    // For R = Ry * Rx * Rz: m[2][1] (row 1, column 2) = -sin(pitch).
    const float sp = -m[2][1];
    float pitch, yaw, roll;
    // Looking almost straight up or down, yaw and roll turn about the same axis and the terms used
    // below shrink towards zero. The whole turn is given to yaw, read from the first column, and
    // roll is set to 0.
    if (std::fabs(sp) > 0.99999f) {
        pitch = std::copysign(glm::half_pi<float>(), sp);
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    } else {
        pitch = std::asin(sp);
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    }
    return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)),
            wrapDegrees(glm::degrees(roll))};
}

// ---- Component ------------------------------------------------------------------------------

Component::Component() : life_(std::make_shared<LifeToken>()) {}

// The copy gets a life token of its own, so the death of one component does not mark the other
// dead. The owning object is not carried over; attachComponent sets it.
Component::Component(const Component& other)
    : enabled(other.enabled), hooks_(other.hooks_), life_(std::make_shared<LifeToken>()) {
    // Operations capture `this` of the original, so they are not copied: the copy declares its
    // own on first use.
}

void Component::ensureOperations() {
    if (opsDeclared_) return;
    // Set before the call, so that a declareOperations which itself asks for an operation does not
    // come back here without end.
    opsDeclared_ = true;
    declareOperations();
}

Component::~Component() {
    // The token is shared, so whoever still holds it can read that the component is gone.
    life_->alive = false;
}

Engine& Component::engine() const {
    Engine* e = object_ ? object_->engine() : nullptr;
    // Starting a routine or a repeating call goes through here and throws without an engine,
    // whereas stopping and cancelling check for one and quietly do nothing.
    if (!e) throw DeadReference("component is not in a running scene");
    return *e;
}

void Component::addOperation(std::string name, std::function<void()> op) {
    // Registering a name again replaces the earlier operation.
    ops_[std::move(name)] = std::move(op);
}

void Component::addRoutineOperation(std::string name, std::function<Routine()> op) {
    routineOps_[std::move(name)] = std::move(op);
}

// Plain operations are looked up before routines, so they win when both use a name. True means the
// name was found; for a routine it says that it was handed to the engine, not that it has
// finished.
bool Component::invoke(std::string_view name) {
    ensureOperations();
    auto it = ops_.find(std::string(name));
    if (it != ops_.end()) {
        it->second();
        return true;
    }
    auto rt = routineOps_.find(std::string(name));
    if (rt != routineOps_.end()) {
        startRoutine(std::string(name), rt->second());
        return true;
    }
    if (Engine* e = object_ ? object_->engine() : nullptr)
        e->log.error(std::string(typeName()) + " on " + object_->name + " has no operation \"" +
                     std::string(name) + "\"; register it with addOperation");
    return false;
}

bool Component::hasOperation(std::string_view name) const {
    // Operations are declared on first use, and a query may be that first use, even on a const
    // component.
    const_cast<Component*>(this)->ensureOperations();
    return ops_.count(std::string(name)) || routineOps_.count(std::string(name));
}

void Component::startRoutine(std::string name, Routine routine) {
    engine().startRoutine(*this, std::move(name), std::move(routine));
}

void Component::startRoutine(std::string_view name) {
    ensureOperations();
    auto rt = routineOps_.find(std::string(name));
    if (rt == routineOps_.end()) {
        engine().log.error(std::string(typeName()) + " on " + object().name + " has no routine \"" +
                           std::string(name) + "\"; register it with addRoutineOperation");
        return;
    }
    startRoutine(std::string(name), rt->second());
}

void Component::stopRoutine(std::string_view name) {
    // An empty name stops nothing; stopAllRoutines is the way to stop them all.
    if (name.empty()) return;
    if (Engine* e = object_ ? object_->engine() : nullptr) e->stopRoutines(*this, name);
}

void Component::stopAllRoutines() {
    if (Engine* e = object_ ? object_->engine() : nullptr) e->stopRoutines(*this, "");
}

void Component::invokeRepeating(std::string name, float delay, float interval) {
    engine().invokeRepeating(*this, std::move(name), delay, interval);
}

void Component::cancelInvoke(std::string_view name) {
    if (name.empty()) return;
    if (Engine* e = object_ ? object_->engine() : nullptr) e->cancelInvokes(*this, name);
}

void Component::cancelAllInvokes() {
    if (Engine* e = object_ ? object_->engine() : nullptr) e->cancelInvokes(*this, "");
}

// ---- SceneObject: lifetime ------------------------------------------------------------------

SceneObject::SceneObject(std::string n)
    : name(std::move(n)), life_(std::make_shared<LifeToken>()) {}

SceneObject::~SceneObject() {
    // Marked dead before anything is freed, so a component or child that checks the token while
    // being destroyed already sees the end of this object.
    life_->alive = false;
    activityMoved();
    structureChanged();
    // Components go first, then the children, while the object's other members still exist for
    // their destructors to use.
    components_.clear();
    children_.clear();
}

// Marks the whole tree dead without freeing it: handles stop seeing it at once, while the memory
// stays with its owner until that lets go.
void SceneObject::killTree() {
    life_->alive = false;
    activityMoved();
    structureChanged();
    for (auto& c : components_) c->lifeToken()->alive = false;
    for (auto& ch : children_) ch->killTree();
}

// Flags the subtree but keeps it linked and alive; find() passes over flagged objects from here
// on.
void SceneObject::markDestroyPending() {
    destroyPending_ = true;
    structureChanged();
    for (auto& c : components_) c->state.destroyPending = true;
    for (auto& ch : children_) ch->markDestroyPending();
}

// ---- SceneObject: active flag ---------------------------------------------------------------

uint64_t SceneObject::structureVersion() {
    return structure.load(std::memory_order_relaxed);
}

void SceneObject::structureChanged() {
    // The counter is shared by all trees and engines, so a reader comparing it with a saved value
    // may see a change that happened elsewhere.
    structure.fetch_add(1, std::memory_order_relaxed);
}

uint64_t SceneObject::activityVersion() {
    return activity.load(std::memory_order_relaxed);
}

void SceneObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    activityMoved();
    const bool wasActive = activeInHierarchy_;
    // A root has no parent to switch it off, so it counts as having an active one.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    // The engine hears only of a change from inactive to active in effect: switching on a child
    // below an inactive parent changes its flag but reports nothing.
    if (!wasActive && activeInHierarchy_ && engine_ && inScene_) engine_->objectActivated(*this);
}

void SceneObject::refreshActive(bool parentActive) {
    // The own flag is left alone, so a child switched off by itself stays off when its parent
    // comes back, and the others return.
    const bool now = activeSelf_ && parentActive;
    activeInHierarchy_ = now;
    for (auto& ch : children_) ch->refreshActive(now);
}

// ---- SceneObject: placement -----------------------------------------------------------------

void SceneObject::markWorldDirty() {
    // A dirty object's descendants are always dirty too (a child is cleaned only through its
    // parent), so the walk can stop at the first dirty object.
    if (worldDirty_) return;
    // Every setter ends up here, and the matrices are worked out only when somebody reads them, so
    // several changes in a row cost one update.
    worldDirty_ = true;
    for (auto& ch : children_) ch->markWorldDirty();
}

void SceneObject::updateWorld() const {
    if (!worldDirty_) return;
    // The local matrix changes only with the local placement: an object carried by a moving
    // parent reuses it and pays for one product, the parent's world by it.
    if (localDirty_) {
        // Read from right to left: scale, then rotate, then move. With scale 2, no rotation and
        // position (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
        local_ = glm::translate(mat4(1.f), localPos_) * glm::toMat4(localRot_) *
                 glm::scale(mat4(1.f), localScale_);
        localDirty_ = false;
    }
    const mat4& local = local_;
    if (parent_) {
        // The parent is brought up to date first, and through it all ancestors. This also upholds
        // the rule markWorldDirty relies on: no clean object below a dirty one.
        parent_->updateWorld();
        world_ = parent_->world_ * local;
        worldRot_ = glm::normalize(parent_->worldRot_ * localRot_);
        // Multiplied axis by axis, which leaves out the skew that an unevenly scaled parent gives
        // a rotated child; only world_ carries that.
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRot_ = localRot_;
        worldScale_ = localScale_;
    }
    // Tells worldToLocal that its stored inverse is out of date.
    ++placementVersion_;
    worldDirty_ = false;
}

void SceneObject::setLocalPosition(vec3 p) {
    localPos_ = p;
    localDirty_ = true;
    markWorldDirty();
}
void SceneObject::setLocalRotation(quat q) {
    // Normalised on every set, so rounding errors do not build up when rotate() is applied frame
    // after frame.
    localRot_ = glm::normalize(q);
    localDirty_ = true;
    markWorldDirty();
}
void SceneObject::setLocalScale(vec3 s) {
    localScale_ = s;
    localDirty_ = true;
    markWorldDirty();
}

vec3 SceneObject::position() const {
    updateWorld();
    return vec3(world_[3]);
}
quat SceneObject::rotation() const {
    updateWorld();
    return worldRot_;
}
vec3 SceneObject::lossyScale() const {
    updateWorld();
    return worldScale_;
}
mat4 SceneObject::localToWorld() const {
    updateWorld();
    return world_;
}
mat4 SceneObject::worldToLocal() const {
    updateWorld();
    // The inverse is computed only when asked for, and once per placement, so repeated conversions
    // of points share it.
    if (inverseVersion_ != placementVersion_) {
        worldInverse_ = glm::inverse(world_);
        inverseVersion_ = placementVersion_;
    }
    return worldInverse_;
}

vec3 SceneObject::transformPoint(vec3 local) const {
    // The 1 in w makes the translation count, as a point needs; a direction would take 0.
    return vec3(localToWorld() * vec4(local, 1));
}
vec3 SceneObject::inverseTransformPoint(vec3 world) const {
    return vec3(worldToLocal() * vec4(world, 1));
}

void SceneObject::setPosition(vec3 world) {
    // Only local placement is stored, so a world position goes through the parent's inverse: below
    // a parent at x = 10 with scale 2, world x = 14 becomes local x = 2.
    if (parent_)
        setLocalPosition(vec3(parent_->worldToLocal() * vec4(world, 1)));
    else
        setLocalPosition(world);
}

void SceneObject::setRotation(quat world) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    if (parent_)
        setLocalRotation(glm::inverse(parent_->rotation()) * world);
    else
        setLocalRotation(world);
}

void SceneObject::setPositionAndRotation(vec3 world, quat rot) {
    setPosition(world);
    setRotation(rot);
}

vec3 SceneObject::forward() const {
    return glm::normalize(rotation() * vec3(0, 0, 1));
}
vec3 SceneObject::right() const {
    return glm::normalize(rotation() * vec3(1, 0, 0));
}
vec3 SceneObject::up() const {
    return glm::normalize(rotation() * vec3(0, 1, 0));
}

void SceneObject::translate(vec3 delta, Space space) {
    // A delta in the object's own space is turned but not scaled: one unit forward is one world
    // unit at any scale.
    const vec3 worldDelta = space == Space::Self ? rotation() * delta : delta;
    setPosition(position() + worldDelta);
}

void SceneObject::rotate(vec3 degrees, Space space) {
    const quat r = eulerToQuat(degrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRot_ * r);
    else
        setRotation(r * rotation());
}

void SceneObject::lookAt(vec3 target, vec3 upDir) {
    const vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    // glm::quatLookAt looks along -z; our forward is +z, so look along the reverse direction.
    setRotation(glm::quatLookAt(-glm::normalize(dir), upDir));
}

// ---- SceneObject: tree ----------------------------------------------------------------------

SceneObject& SceneObject::root() {
    SceneObject* r = this;
    while (r->parent_) r = r->parent_;
    return *r;
}

// Follows a path such as "a/b" one level at a time, taking the first child with each name. It does
// not go back to try a second child called "a" when the first has no "b". An empty path gives
// nullptr, never the object itself.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name == part && !ch->destroyPending_) {
                next = ch.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur == this ? nullptr : cur);
}

SceneObject& SceneObject::addChild(std::string childName) {
    auto obj = std::make_unique<SceneObject>(std::move(childName));
    SceneObject& ref = *obj;
    adoptChild(std::move(obj));
    return ref;
}

std::unique_ptr<SceneObject> SceneObject::detachChild(SceneObject* c) {
    auto it =
        std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == c; });
    if (it == children_.end()) return nullptr;
    structureChanged();
    // The engine is told while the child is still linked to its parent.
    if (engine_) engine_->objectLeaving(*c);
    // Ownership is taken out before the erase, which would otherwise destroy the child. Its engine
    // and scene flag stay set, and adoptChild compares them with the new parent's.
    auto owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    owned->worldDirty_ = false;  // force the walk: the world placement changes with the parent
    owned->markWorldDirty();
    return owned;
}

void SceneObject::adoptChild(std::unique_ptr<SceneObject> c, size_t index) {
    structureChanged();
    c->parent_ = this;
    c->worldDirty_ = false;  // force the walk below
    c->markWorldDirty();
    c->refreshActive(activeInHierarchy_);
    SceneObject* raw = c.get();
    if (engine_) engine_->treeChanged(*raw);
    if (index >= children_.size())
        children_.push_back(std::move(c));
    else
        children_.insert(children_.begin() + long(index), std::move(c));
    // Moving within one scene leaves both equal, so the walk over the subtree is skipped.
    if (raw->engine_ != engine_ || raw->inScene_ != inScene_) {
        // Worked out before bindEngine overwrites the flag it reads.
        const bool joins = inScene_ && !raw->inScene_;
        raw->bindEngine(engine_, inScene_);
        // Reported last, when the subtree is linked, bound and has its active state.
        if (joins && engine_) engine_->objectAttachedToScene(*raw);
    }
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPlacement) {
    if (newParent == parent_) return;
    // The walk starts at newParent itself, so making an object its own parent is refused too.
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before detaching, since the world placement follows from the parent and would be lost
    // with it.
    const vec3 wp = position();
    const quat wr = rotation();
    const vec3 ws = lossyScale();
    std::unique_ptr<SceneObject> self;
    if (parent_) {
        self = parent_->detachChild(this);
    } else if (engine_) {
        self = engine_->releaseRoot(this);
    }
    if (!self) return;  // a template root without an owner we know: leave it
    if (newParent) {
        newParent->adoptChild(std::move(self));
    } else if (engine_) {
        SceneObject* raw = self.get();
        engine_->adoptRoot(std::move(self));
        // detachChild leaves the active state as it was under the old parent; a root depends on
        // its own flag alone.
        raw->refreshActive(true);
    }
    if (keepWorldPlacement) {
        setPosition(wp);
        setRotation(wr);
        const vec3 ps = parent_ ? parent_->lossyScale() : vec3(1.f);
        // Undoes the product in updateWorld: a world scale of 3 below a parent scale of 2 gives
        // 1.5. An axis where the parent's scale is 0 cannot be divided and takes the world value.
        setLocalScale(vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z));
    }
}

void SceneObject::bindEngine(Engine* e, bool inScene) {
    engine_ = e;
    inScene_ = inScene;
    // Components need no visit, as they reach the engine through their object.
    for (auto& ch : children_) ch->bindEngine(e, inScene);
}

// ---- SceneObject: components ----------------------------------------------------------------

void SceneObject::attachComponent(std::unique_ptr<Component> c) {
    structureChanged();
    c->attach(this);
    Component& ref = *c;
    components_.push_back(std::move(c));
    // Outside a scene the component is attached silently, as when copyTree fills a template copy.
    if (engine_ && inScene_) engine_->componentAttached(ref);
}

void SceneObject::removeComponent(Component* c) {
    auto it =
        std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == c; });
    if (it == components_.end()) return;
    structureChanged();
    // This destroys the component at once and shifts the list, so it must not be called from a
    // loop over components().
    components_.erase(it);
}

// ---- SceneObject: deep copy -----------------------------------------------------------------

std::unique_ptr<SceneObject> SceneObject::copyTree() const {
    // Copies in three steps: the objects, then their components, then the handles. A handle may
    // aim at a component copied later, so none can be redirected until all copies exist.
    TreeRemap remap;
    std::vector<std::pair<const SceneObject*, SceneObject*>> pairs;
    auto root = std::make_unique<SceneObject>(name);
    copyObjects(*this, *root, remap, pairs);

    // Copy components with every copied handle recorded, then point the recorded handles that
    // aimed inside the template at the copy.
    CloneRemap* previous = activeCloneRemap();
    activeCloneRemap() = &remap;
    try {
        for (auto& [src, dst] : pairs)
            for (auto& c : src->components()) {
                auto copy = c->clone();
                // Recorded before the move below, which leaves copy empty.
                remap.components.emplace_back(c->lifeToken().get(), copy.get());
                dst->attachComponent(std::move(copy));
            }
    } catch (...) {
        // Without this, the slot would go on pointing at the local remap after it is destroyed.
        // The previous value is put back rather than null, so a copy made during another one
        // leaves the outer recording in place.
        activeCloneRemap() = previous;
        throw;
    }
    activeCloneRemap() = previous;
    // The lookups made by the remapping below search these lists by halves and need them in order.
    remap.sort();
    for (RefBase* r : remap.refs) r->remap(remap);
    return root;
}

}  // namespace sk
