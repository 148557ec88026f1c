// DuelFraming: the match camera's framing of both archers.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/DuelFraming.h"

#include <algorithm>
#include <cmath>

#include "archery/flow/gameManage.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Half a platform's width: its collider's, else the widest platform's.
float halfWidth(const SceneObject& platform) {
    if (const BoxCollider* c = platform.get<BoxCollider>())
        return 0.5f * c->size.x * std::abs(platform.localScale().x);
    return 2.1f;
}

void grow(DuelFraming::Box& b, float x0, float y0, float x1, float y1) {
    b.x0 = std::min(b.x0, x0);
    b.y0 = std::min(b.y0, y0);
    b.x1 = std::max(b.x1, x1);
    b.y1 = std::max(b.y1, y1);
}

float tanHalf(float degrees) {
    return std::tan(glm::radians(degrees) * 0.5f);
}

}  // namespace

// ---- Internal helpers (members) -------------------------------------------------------------

DuelFraming::Box DuelFraming::frameBox() {
    if (gm && gm->platformLast != lastSeen_) {
        if (lastSeen_) playerPlatform = lastSeen_;
        lastSeen_ = gm->platformLast;
    }
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    if (playerPlatform) {
        const vec3 p = playerPlatform->position();
        const float w = std::max(halfWidth(*playerPlatform), archerReach);
        grow(b, p.x - w, p.y - platformDepth, p.x + w, p.y + standingHeight);
    }
    if (gm && gm->player) {
        const vec3 p = gm->player->position();
        grow(b, p.x - archerReach, p.y, p.x + archerReach, p.y + standingHeight);
    }
    if (gm && gm->platformLast) {
        const vec3 p = gm->platformLast->position();
        const float w = std::max(halfWidth(*gm->platformLast), archerReach);
        grow(b, p.x - w, p.y - platformDepth, p.x + w, p.y + standingHeight);
    }
    if (b.x0 > b.x1) b = {-8, -3, 8, 5};  // nothing to frame: the start's surroundings
    return b;
}

// The screen's top band taken by the HUD, as a fraction of its height.
float DuelFraming::topFraction(vec2 screen) {
    if (!topBar || !topBar->object().activeInHierarchy() || screen.y <= 0) return 0.15f;
    UISystem::of(engine()).updateLayout();
    const ScreenRect& r = topBar->screenRect();
    return std::clamp((r.y + r.h) / screen.y, 0.f, 0.5f);
}

float DuelFraming::fitFov(const Box& b, vec2 screen, float top) const {
    const float aspect = screen.x / std::max(1.f, screen.y);
    // Points in front of the field plane (a platform's near side) look larger: measure at the
    // nearest depth anything framed stands (1.2 in front of it).
    const float depth = -cameraOffset.z - 1.2f;
    const float across = 1 - 2 * margin;
    const float upDown = std::max(0.2f, 1 - top - bottomBand - 2 * margin);
    const float halfHeight =
        0.5f * std::max((b.x1 - b.x0) / (aspect * across), (b.y1 - b.y0) / upDown);
    const float fov = glm::degrees(2 * std::atan(halfHeight / depth));
    return std::clamp(fov, minVerticalFov, maxVerticalFov);
}

vec3 DuelFraming::cameraGoal(const Box& b, vec2 screen, float top, float fov) const {
    (void)screen;
    const float depth = -cameraOffset.z - 1.2f;
    const float h = depth * tanHalf(fov);  // half the height seen at the field
    // The usable band, from the camera's height: below the HUD and above the bottom band.
    const float upper = h - 2 * h * (top + margin);
    const float lower = -h + 2 * h * (bottomBand + margin);
    const float spare = (upper - lower) - (b.y1 - b.y0);
    const float boxBottom = spare > 0 ? lower + below * spare : lower + 0.5f * spare;
    return {0.5f * (b.x0 + b.x1), b.y0 - boxBottom, cameraOffset.z};
}

void DuelFraming::sizeTouchPlane(vec2 screen, float top, float fov) {
    if (!touchPlane) return;
    const float aspect = screen.x / std::max(1.f, screen.y);
    if (std::abs(fov - planeFov_) < 0.25f && std::abs(aspect - planeAspect_) < 0.005f &&
        std::abs(top - planeTop_) < 0.005f)
        return;
    planeFov_ = fov;
    planeAspect_ = aspect;
    planeTop_ = top;
    // Strokes start below the HUD; the plane reaches well past the other three edges.
    const float depth = touchPlaneZ - cameraOffset.z;
    const float h = depth * tanHalf(fov);
    const float upper = h * (1 - 2 * top);
    const float lower = -h * 1.3f;
    touchPlane->object().setLocalPosition({0, 0.5f * (upper + lower), depth});
    touchPlane->size = {h * aspect * 2.6f, upper - lower, 0.05f};
}

void DuelFraming::place(bool now) {
    if (!camera) return;
    const vec2 screen = engine().screenSize();
    const float top = topFraction(screen);
    box_ = frameBox();
    goalFov_ = fitFov(box_, screen, top);
    float fov = camera->fieldOfView;
    if (now) {
        fov = goalFov_;
        fovVelocity_ = 0;
    } else {
        fov = smoothDamp(fov, goalFov_, fovVelocity_, smoothTime, engine().time.deltaTime());
    }
    camera->fieldOfView = fov;
    camera->minHorizontalFieldOfView = 0;  // the fit above decides the width
    const vec3 goal = cameraGoal(box_, screen, top, fov);
    object().setPosition(goal - cameraOffset);
    if (now) camera->object().setPosition(goal);
    sizeTouchPlane(screen, top, fov);
}

// ---- Public functions -----------------------------------------------------------------------

void DuelFraming::firstRun() {
    if (gm) lastSeen_ = gm->platformLast;
    place(true);
}

void DuelFraming::frame() {
    // The first platform and opponent may be laid out after this component's first run.
    place(engine().time.frameCount() <= 2);
}

}  // namespace sk
