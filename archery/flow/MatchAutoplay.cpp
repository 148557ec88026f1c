// MatchAutoplay: steering strokes, panel answers and the report fields of an autoplayed match.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/flow/MatchAutoplay.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "archery/combat/atkObjS.h"
#include "archery/combat/control.h"
#include "archery/combat/enemy.h"
#include "archery/combat/wind.h"
#include "archery/flow/gameManage.h"
#include "common/vocabulary.h"
#include "platform/physics.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The world box around a collider's volume (rotation included), or nothing without a live one.
std::optional<StrokePlanner::Box> colliderBox(const SceneObject& obj) {
    // A missing or disabled collider gives no box, which lets pickGoal() pass over that object and
    // try the next one.
    const Collider* c = obj.get<Collider>();
    if (!c || !c->enabled) return std::nullopt;
    const ColliderShape s = c->shape();
    const vec3 scale = glm::abs(obj.lossyScale());
    vec3 half(0.f);
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            half = glm::abs(s.size) * scale * 0.5f;
            break;
        case ColliderShape::Kind::Sphere:
            // A sphere stays round under uneven scaling, so the largest axis scale sets its
            // radius.
            half = vec3(std::abs(s.radius) * std::max({scale.x, scale.y, scale.z}));
            break;
        case ColliderShape::Kind::Capsule: {
            const int axis = int(s.direction);
            // The two axes other than the capsule's own: for axis 1 these are 2 and 0. The larger
            // scale of the two widens the radius.
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            half = vec3(std::abs(s.radius) * across);
            // The height includes the round ends, so a capsule shorter than its diameter still
            // reaches a full radius along its axis.
            half[axis] = std::max(half[axis], std::abs(s.height) * scale[axis] * 0.5f);
            break;
        }
    }
    const glm::mat3 r = glm::mat3_cast(obj.rotation());
    glm::mat3 ar;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ar[i][j] = std::abs(r[i][j]);
    // The absolute rotation matrix turns half sizes into the half sizes of the enclosing upright
    // box. Half sizes (2, 1, 0) turned 45 degrees about Z give 0.707 × 2 + 0.707 × 1 = 2.12 along
    // both X and Y.
    const vec3 extent = ar * half;
    const vec3 centre = obj.transformPoint(s.center);
    return StrokePlanner::Box{centre - extent, centre + extent};
}

int fieldInt(const std::map<std::string, std::string>& fields, const char* key) {
    auto it = fields.find(key);
    if (it == fields.end()) return 0;
    int v = 0;
    // A text that does not start with a number leaves v at 0, so a count built on it starts from
    // nothing.
    std::from_chars(it->second.data(), it->second.data() + it->second.size(), v);
    return v;
}

bool visible(const Ref<SceneObject>& o) {
    return o && o->activeInHierarchy();
}

}  // namespace

bool MatchAutoplay::screenOf(vec3 world, vec2& screen) const {
    if (!camera || !touchPlane) return false;
    // The ray meets the plane's face towards the camera: there its X and Y must be the point's.
    float face = touchPlane->position().z;
    if (const BoxCollider* box = touchPlane->get<BoxCollider>())
        face -= 0.5f * std::abs(box->size.z * touchPlane->lossyScale().z);
    const vec3 onPlane(world.x, world.y, face);
    const vec3 s = camera->worldToScreenPoint(onPlane, engine().screenSize());
    // A point at or behind the camera has no usable screen position.
    if (s.z <= 0) return false;
    screen = vec2(s.x, s.y);
    return true;
}

bool MatchAutoplay::drawable(const StrokePlanner::Stroke& s) const {
    PhysicsWorld& world = PhysicsWorld::of(engine());
    // Only the two ends are tested, since the press and the single drag are the only places where
    // the pointer lands.
    for (vec3 end : {s.from, s.to}) {
        vec2 screen;
        if (!screenOf(end, screen)) return false;
        RaycastHit hit;
        // Without bringing the physics up to date: the game must go as it would without the
        // autoplayer, whose input alone a replay plays.
        if (!world.raycastWithoutSync(*camera, screen, hit) || !hit.object ||
            hit.object->tag != tags::touchPlane)
            return false;
    }
    return true;
}

void MatchAutoplay::queueStroke(const StrokePlanner::Stroke& s) {
    // The points stay in world space and emitNext() projects each one when it is sent, so a camera
    // that moves between frames does not shift the stroke.
    pending_.push_back({PointerEvent::Kind::Press, s.from, {}});
    pending_.push_back({PointerEvent::Kind::Move, s.to, {}});
    pending_.push_back({PointerEvent::Kind::Release, s.to, {}});
    ++strokes_;
}

void MatchAutoplay::queueTap(const std::string& button) {
    // Only the press is queued. emitNext() adds the release once it has found where the button is
    // on the screen.
    pending_.push_back({PointerEvent::Kind::Press, vec3(0.f), button});
}

bool MatchAutoplay::emitNext() {
    // The result tells afterFrame() whether this frame was used up by the queue; false lets it go
    // on to panels and steering.
    if (pending_.empty()) return false;
    Engine& e = engine();
    // Copied, because pop_front() destroys the queued entry.
    const PointerEvent ev = pending_.front();
    pending_.pop_front();
    if (!ev.button.empty()) {
        const std::optional<vec2> at =
            e.buttonLocator ? e.buttonLocator(e, ev.button) : std::nullopt;
        if (!at) return true;  // gone or covered: nothing to press
        e.input.queuePress(*at);
        // Put at the front so that the release is the very next event, and at the point of the
        // press, even if the button has moved or closed by then.
        pending_.push_front({PointerEvent::Kind::Release, vec3(0.f), {}, *at});
        return true;
    }
    vec2 screen(0.f);
    if (ev.screen) {
        screen = *ev.screen;
    } else if (!screenOf(ev.world, screen)) {
        return true;
    }
    switch (ev.kind) {
        case PointerEvent::Kind::Press:
            e.input.queuePress(screen);
            break;
        case PointerEvent::Kind::Move:
            e.input.queueMove(screen);
            break;
        case PointerEvent::Kind::Release:
            e.input.queueRelease(screen);
            break;
    }
    return true;
}

void MatchAutoplay::report() {
    auto& f = engine().app.reportFields;
    // Created only when absent, so a new match's component goes on from the counts of the matches
    // before it.
    if (!f.count("wins")) f["wins"] = "0";
    if (!f.count("losses")) f["losses"] = "0";
    // The win flag is tested first because the game-over panel can be up after a win as well; the
    // panel without the flag means a loss.
    const char* result = gm->gameOverDO ? "won" : visible(gm->gameOverUI) ? "lost" : "playing";
    if (gm->level != shownLevel_) {
        shownLevel_ = gm->level;
        f["level"] = std::to_string(gm->level);
    }
    if (gm->missionCount != shownLeft_) {
        shownLeft_ = gm->missionCount;
        f["mission_left"] = std::to_string(gm->missionCount);
    }
    if (shownResult_ != result) {
        shownResult_ = result;
        // The text carries its own quotes, while the numeric fields are written bare.
        f["result"] = std::string("\"") + result + "\"";
    }
}

void MatchAutoplay::answerPanels(float dt) {
    auto& f = engine().app.reportFields;
    const bool over = visible(gm->gameOverUI);
    const bool relive = visible(gm->reliveUI);
    // With both panels closed the wait starts over, which also arms it again after a button was
    // pressed.
    if (!over && !relive) {
        panelWait_ = 0;
        return;
    }
    // Nothing sets counted_ back, so one component adds one result however many frames the panel
    // stays open.
    if (over && !counted_) {
        counted_ = true;
        const char* key = gm->gameOverDO ? "wins" : "losses";
        f[key] = std::to_string(fieldInt(f, key) + 1);
    }
    panelWait_ += dt;
    if (panelWait_ < panelDelay) return;
    // A value so far below zero that adding frame times cannot bring it back to panelDelay; only
    // the reset above does.
    panelWait_ = -1e9f;  // once per panel
    if (relive) {
        queueTap("btnReliveNow");
    } else if (visible(gm->btnNextObj)) {
        queueTap(gm->btnNextObj->name);
    } else {
        queueTap("btnRetry");
    }
}

void MatchAutoplay::setupPlanner(StrokePlanner& p, SceneObject& arrow) const {
    Engine& e = engine();
    p.gravity = PhysicsWorld::of(e).gravity();
    p.step = e.time.stepDuration();
    if (const RigidBody* rb = arrow.get<RigidBody>()) {
        p.drag = rb->drag;
        p.mass = rb->mass;
    }
    if (const Collider* c = arrow.get<Collider>()) {
        const ColliderShape s = c->shape();
        const bool box = s.kind == ColliderShape::Kind::Box;
        // For a box the goal is grown by half the thinner of X and Y, but obstacles by half the
        // longest side. A 0.2 × 0.2 × 1.6 arrow gives 0.1 and 0.8, so hits are judged tightly and
        // platforms are given a wide berth. Other shapes use their radius for both.
        p.arrowRadius = box ? 0.5f * std::min(s.size.x, s.size.y) : s.radius;
        p.obstacleMargin = box ? 0.5f * std::max({s.size.x, s.size.y, s.size.z}) : s.radius;
    }
    // The push and zone size come from the template that the game itself loads by this name.
    // Without it the planner keeps its own defaults.
    if (SceneObject* w = e.resources.loadTemplate("wind")) {
        if (const wind* wc = w->get<wind>()) p.windPower = wc->power;
        if (const BoxCollider* b = w->get<BoxCollider>()) {
            const vec3 sc = w->localScale();
            p.zoneSize = {b->size.x * sc.x, b->size.y * sc.y};
        }
    }
    // The planner ends a predicted flight as a miss below this height.
    if (touchPlane) p.floorY = touchPlane->position().y - 40.f;
}

bool MatchAutoplay::pickGoal(StrokePlanner& p, vec3 arrowPos) const {
    Engine& e = engine();
    std::optional<StrokePlanner::Box> goal;
    if (gm->missionType() == 2) {
        float best = 1e9f;
        for (SceneObject* h : e.findAllWithTag(tags::heart)) {
            const float ahead = h->position().x - arrowPos.x;
            // Hearts behind the arrow or within 0.5 units ahead are skipped, and of the rest the
            // nearest along X wins.
            if (ahead > 0.5f && ahead < best)
                if (auto b = colliderBox(*h)) {
                    best = ahead;
                    goal = b;
                }
        }
    }
    // Reached on other missions and when no heart qualifies. The assignment in the condition
    // leaves the goal empty for an opponent without a live collider, and the loop goes on.
    if (!goal) {
        for (SceneObject* o : e.findAllWithTag(tags::enemy))
            if (const enemy* en = o->get<enemy>(); en && !en->dieDO)
                if ((goal = colliderBox(*o))) break;
    }
    if (!goal) {
        for (SceneObject* o : e.findAllWithTag(tags::obj))
            if ((goal = colliderBox(*o))) break;
    }
    if (!goal) return false;
    // Only this copy is trimmed: a goal from Y 0 to 2 is aimed at as 0.5 to 2.
    p.goal = *goal;
    // Aim above the feet: a shot grazing the bottom of the goal meets its platform first.
    p.goal.min.y += 0.25f * (p.goal.max.y - p.goal.min.y);
    p.obstacles.clear();
    for (SceneObject* plat : e.findAllWithTag(tags::platform))
        if (auto b = colliderBox(*plat)) p.obstacles.push_back(*b);
    return true;
}

void MatchAutoplay::steer() {
    Engine& e = engine();
    const control* archer = gm->player ? gm->player->get<control>() : nullptr;
    // No stroke is planned once the match is decided or while time stands still.
    if (gm->gameOverDO || !archer || archer->gameOverDO || e.time.timeScale() <= 0) return;

    // The arrow to steer: the one steered so far while it flies, else the newest in flight.
    auto flying = [](SceneObject* o) {
        const atkObjS* a = o ? o->get<atkObjS>() : nullptr;
        return a && a->jianDO && a->rig && a->rig->enabled &&
               glm::length(a->rig->velocity()) > 0.01f;
    };
    if (!steered_ || !flying(steered_.get())) {
        steered_ = nullptr;
        for (SceneObject* o : e.findAllWithTag(tags::atkObj))
            if (flying(o)) steered_ = o;
        if (!steered_) return;
        // A newly chosen arrow is looked at in this same frame, without waiting out the interval
        // of the one before.
        nextLook_ = 0;
    }
    const double now = e.time.gameTime();
    if (now < nextLook_) return;
    nextLook_ = now + replanEvery;

    SceneObject& arrow = *steered_;
    StrokePlanner planner;
    setupPlanner(planner, arrow);
    if (!pickGoal(planner, arrow.position())) return;
    const vec3 pos = arrow.position();
    const vec3 vel = arrow.get<RigidBody>()->velocity();
    // The arrow's state is that of the last physics step; zone times count from there.
    const double stateTime = double(e.time.stepCount()) * e.time.stepDuration();
    // The lower bound keeps the press, drag and release times apart when a frame reports no
    // elapsed time.
    const float frameDt = std::max(e.time.deltaTime(), 1e-3f);

    // zoneOn_ and zoneOff_ are game times, while the planner counts from the arrow's last physics
    // step, hence the subtraction.
    const StrokePlanner::Zone current{zone_, float(zoneOn_ - stateTime),
                                      float(zoneOff_ - stateTime)};
    // A zone whose end has passed no longer pushes and is left out of the prediction.
    const bool zoneLive = zoneKnown_ && current.off > 0;
    const StrokePlanner::Outcome ahead = planner.predict(pos, vel, zoneLive ? &current : nullptr);
    if (ahead.hit) return;

    // A press queued now lands next frame; the drag that turns the zone the frame after; the
    // release one frame later removes it 1 second on.
    const float on = float(now + 2 * frameDt - stateTime);
    // With now 0.013 s past the last step and frames of 0.0167 s, the zone is on from about 0.046
    // to 1.063.
    const float off = float(now + 3 * frameDt + 1.0 - stateTime);
    const auto plan = planner.plan(pos, vel, on, off,
                                   [this](const StrokePlanner::Stroke& s) { return drawable(s); });
    // A stroke that still misses must come at least 0.5 units closer: against a miss of 3.0, 2.6
    // is refused and 2.4 is taken.
    if (!plan || (!plan->outcome.hit && plan->outcome.miss > ahead.miss - 0.5f)) return;
    queueStroke(plan->stroke);
    // Kept so that later looks include this zone's push; otherwise they would predict an unturned
    // flight and correct it a second time.
    zone_ = plan->stroke;
    zoneOn_ = now + 2 * frameDt;
    zoneOff_ = now + 3 * frameDt + 1.0;
    zoneKnown_ = true;
    // Leaves time for the three events to go out and the push to begin. At 60 frames a second this
    // is 0.267 s, just over the default interval; at 30 it is 0.333 s.
    nextLook_ = now + std::max(double(replanEvery), 4.0 * frameDt + 0.2);
}

// ---- Public functions -----------------------------------------------------------------------

void MatchAutoplay::firstRun() {
    Engine& e = engine();
    // References set by the scene are kept; only empty ones are looked up.
    if (!gm)
        if (SceneObject* g = e.findWithTag(tags::gameManage)) gm = g->get<gameManage>();
    if (!camera) camera = Camera::main(e);
    if (!touchPlane) touchPlane = e.findWithTag(tags::touchPlane);
}

void MatchAutoplay::afterFrame() {
    if (!gm) return;
    report();
    // While events wait, nothing else is queued, so a stroke's press, drag and release go out in
    // consecutive frames. The panel wait pauses meanwhile.
    if (emitNext()) return;
    // Unscaled time lets the wait run on while the game's time scale is 0.
    answerPanels(engine().time.unscaledDeltaTime());
    steer();
}

}  // namespace sk
