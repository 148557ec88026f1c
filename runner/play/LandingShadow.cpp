// LandingShadow: the disc under the runner's landing point.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/play/LandingShadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/vocabulary.h"
#include "platform/physics.h"
#include "runner/play/BallBehavior.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// A box collider's extent in the world, on x and z (the platforms are never turned).
struct FlatBox {
    vec2 centre, half;
};

FlatBox flatBox(const BoxCollider& c) {
    const SceneObject& o = c.object();
    const vec3 s = o.lossyScale();
    const vec3 centre = o.position() + vec3(c.center.x * s.x, 0, c.center.z * s.z);
    return {{centre.x, centre.z}, {std::fabs(c.size.x * s.x) / 2, std::fabs(c.size.z * s.z) / 2}};
}

bool touches(const FlatBox& b, vec2 feet, float feetHalf) {
    return std::fabs(feet.x - b.centre.x) < b.half.x + feetHalf &&
           std::fabs(feet.y - b.centre.y) < b.half.y + feetHalf;
}

bool inside(const FlatBox& b, vec2 feet, float feetHalf) {
    return std::fabs(feet.x - b.centre.x) + feetHalf <= b.half.x &&
           std::fabs(feet.y - b.centre.y) + feetHalf <= b.half.y;
}

// What judge finds by name and type on one platform: its ground and ground box, the boxes of
// the fall markers beside it (in child order), its centre marker and that marker's box.
struct PlatformParts {
    const SceneObject* platform = nullptr;
    const SceneObject* ground = nullptr;
    const BoxCollider* groundBox = nullptr;
    std::vector<const BoxCollider*> falls;
    const SceneObject* centre = nullptr;
    const BoxCollider* zone = nullptr;
};

// The parts of every child of one track, found while SceneObject::structureVersion stays
// where it was when they were found: judge runs every frame, the track changes at a landing.
struct TrackParts {
    const SceneObject* track = nullptr;
    const LifeToken* trackLife = nullptr;
    uint64_t structure = 0;
    std::vector<PlatformParts> platforms;
};

const std::vector<PlatformParts>& partsOf(const SceneObject& track) {
    thread_local TrackParts kept;
    const uint64_t structure = SceneObject::structureVersion();
    if (kept.track == &track && kept.trackLife == track.lifeToken().get() &&
        kept.structure == structure)
        return kept.platforms;
    kept.track = &track;
    kept.trackLife = track.lifeToken().get();
    kept.structure = structure;
    kept.platforms.resize(track.childCount());
    for (size_t i = 0; i < track.childCount(); ++i) {
        const SceneObject& p = *track.child(i);
        PlatformParts& parts = kept.platforms[i];
        parts.platform = &p;
        parts.ground = p.find("Top/Ground");
        parts.groundBox = parts.ground ? parts.ground->get<BoxCollider>() : nullptr;
        parts.falls.clear();
        for (size_t c = 0; c < p.childCount(); ++c) {
            const SceneObject& fall = *p.child(c);
            if (fall.name != kFallColliderName) continue;
            if (const auto* box = fall.get<BoxCollider>()) parts.falls.push_back(box);
        }
        parts.centre = p.find("Bonus/Centre");
        parts.zone = parts.centre ? parts.centre->get<BoxCollider>() : nullptr;
    }
    return kept.platforms;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

LandingSpot LandingShadow::judge(float x, float z, float feetHalf) {
    const BallBehavior* bb = BallBehavior::BB;
    if (!bb || !bb->environment) return LandingSpot::Water;
    const vec2 feet{x, z};
    // The parts are found again whenever any child, component or destruction mark may have
    // changed; the active flags and the placements are read as they are now.
    for (const PlatformParts& parts : partsOf(*bb->environment)) {
        const SceneObject& p = *parts.platform;
        if (!p.activeInHierarchy() || p.isDestroyPending()) continue;
        if (!parts.groundBox || !parts.ground->activeInHierarchy() ||
            !touches(flatBox(*parts.groundBox), feet, feetHalf))
            continue;
        // A landing that also meets a fall marker beside the platform ends the run.
        for (const BoxCollider* box : parts.falls)
            if (touches(flatBox(*box), feet, feetHalf)) return LandingSpot::Water;
        const BoxCollider* zone =
            parts.centre && parts.centre->activeInHierarchy() ? parts.zone : nullptr;
        return zone && inside(flatBox(*zone), feet, feetHalf) ? LandingSpot::Zone
                                                              : LandingSpot::Platform;
    }
    return LandingSpot::Water;
}

void LandingShadow::afterFrame() {
    if (!disc) return;
    const BallBehavior* bb = BallBehavior::BB;
    if (!bb || bb->isDead) {
        disc->enabled = false;
        return;
    }
    disc->enabled = true;
    const SceneObject& runner = bb->object();
    const vec3 p = runner.position();
    // Rising: the landing comes below the end of the rise; falling or standing: straight below.
    const bool rising = bb->currentstate == ballState::up && p.y > ground + 0.001f;
    const float z = rising ? bb->groundPos.z - shortfall : p.z;
    const auto* feet = runner.get<BoxCollider>();
    const float feetHalf = feet ? feet->size.x / 2 : 0.15f;
    // Standing before the run: on the start pad, which scores nothing.
    spot_ = bb->currentstate == ballState::none && p.z < 1 ? LandingSpot::Platform
                                                           : judge(p.x, z, feetHalf);
    const MaterialPtr& m = spot_ == LandingSpot::Zone       ? onZone
                           : spot_ == LandingSpot::Platform ? onPlatform
                                                            : overWater;
    if (m) disc->material = m;
    const float climb = std::clamp((p.y - ground) / 2.f, 0.f, 1.f);
    const float d = 2 * radius * (1 - 0.4f * climb);
    SceneObject& self = object();
    self.setPosition({p.x, ground + lift, z});
    self.setLocalScale({d, 0.01f, d});
}

}  // namespace sk
