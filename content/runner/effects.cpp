// EffectBurst: self-removing effects; the run's feedback: the landing shadow, the score pop, the
// streak display and the new-best ribbon.

// ---- Includes -------------------------------------------------------------------------------
#include "content/runner/effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/vocabulary.h"
#include "content/runner/runner_content.h"
#include "platform/physics.h"
#include "runner/play/BallBehavior.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// A box collider's extent in the world, on x and z (the platforms are never turned).
struct FlatBox {
    // Ground-plane values: the y of each vec2 holds a world z.
    vec2 centre, half;
};

// Scales the collider's offset and size by the world scale and ignores rotation. The fabs keeps
// the half extents positive under a mirrored scale; a size of 2 at scale 1.5 gives a half of 1.5.
FlatBox flatBox(const BoxCollider& c) {
    const SceneObject& o = c.object();
    const vec3 s = o.lossyScale();
    const vec3 centre = o.position() + vec3(c.center.x * s.x, 0, c.center.z * s.z);
    return {{centre.x, centre.z}, {std::fabs(c.size.x * s.x) / 2, std::fabs(c.size.z * s.z) / 2}};
}

// Overlap of the box with a square of feet, edges excluded: with a half of 1 and feetHalf 0.15, an
// offset of 1.1 touches and 1.2 does not.
bool touches(const FlatBox& b, vec2 feet, float feetHalf) {
    return std::fabs(feet.x - b.centre.x) < b.half.x + feetHalf &&
           std::fabs(feet.y - b.centre.y) < b.half.y + feetHalf;
}

// Stricter than touches(): the whole square must fit, so the same box and feet allow an offset of
// about 0.85 at most.
bool inside(const FlatBox& b, vec2 feet, float feetHalf) {
    return std::fabs(feet.x - b.centre.x) + feetHalf <= b.half.x &&
           std::fabs(feet.y - b.centre.y) + feetHalf <= b.half.y;
}

// Eases from `peak` back to 1 over t = 0..1.
float popScale(float t, float peak) {
    // Without this stop the square below would grow again once t passes 1.
    if (t >= 1) return 1;
    const float k = 1 - t;
    return 1 + (peak - 1) * k * k;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void EffectBurst::firstRun() {
    startScale_ = object().localScale();
    // Removal is scheduled here, once; frame() only animates and never ends the effect.
    engine().destroy(object(), lifetime);
}

void EffectBurst::frame() {
    const float dt = engine().time.deltaTime();
    age_ += dt;
    const float k = lifetime > 0 ? std::min(1.f, age_ / lifetime) : 1.f;
    SceneObject& o = object();
    // Scaled from the stored start, not the current scale, so growth does not compound: with
    // growth 2.5, halfway gives 1.75 times the start.
    o.setLocalScale(startScale_ * (1.f + (growth - 1.f) * k));
    o.translate({0, riseSpeed * dt, 0}, Space::World);
    o.rotate({0, spinSpeed * dt, 0}, Space::Self);
}

LandingSpot LandingShadow::judge(float x, float z, float feetHalf) {
    const BallBehavior* bb = BallBehavior::BB;
    if (!bb || !bb->environment) return LandingSpot::Water;
    const vec2 feet{x, z};
    // The first active platform under the feet decides the result; later children are not looked
    // at.
    for (size_t i = 0; i < bb->environment->childCount(); ++i) {
        SceneObject& p = *bb->environment->child(i);
        if (!p.activeInHierarchy() || p.isDestroyPending()) continue;
        const SceneObject* ground = p.find("Top/Ground");
        const BoxCollider* groundBox = ground ? ground->get<BoxCollider>() : nullptr;
        if (!groundBox || !ground->activeInHierarchy() || !touches(flatBox(*groundBox), feet, feetHalf))
            continue;
        // A landing that also meets a fall marker beside the platform ends the run.
        for (size_t c = 0; c < p.childCount(); ++c) {
            const SceneObject& fall = *p.child(c);
            if (fall.name != kFallColliderName) continue;
            if (const auto* box = fall.get<BoxCollider>(); box && touches(flatBox(*box), feet, feetHalf))
                return LandingSpot::Water;
        }
        const SceneObject* centre = p.find("Bonus/Centre");
        const BoxCollider* zone = centre && centre->activeInHierarchy() ? centre->get<BoxCollider>() : nullptr;
        // A platform with no active centre zone can still be landed on, but never yields Zone.
        return zone && inside(flatBox(*zone), feet, feetHalf) ? LandingSpot::Zone : LandingSpot::Platform;
    }
    return LandingSpot::Water;
}

void LandingShadow::afterFrame() {
    if (!disc) return;
    const BallBehavior* bb = BallBehavior::BB;
    if (!bb || bb->isDead) {
        // Only the renderer is switched off; spot() keeps the last judged value.
        disc->enabled = false;
        return;
    }
    disc->enabled = true;
    const SceneObject& runner = bb->object();
    const vec3 p = runner.position();
    const float ground = runner_content::kGroundY;
    // Rising: the landing comes below the end of the rise; falling or standing: straight below.
    const bool rising = bb->currentstate == ballState::up && p.y > ground + 0.001f;
    // While rising, a groundPos.z of 6 puts the disc at 5.73 with the default shortfall; the 0.001
    // margin above keeps a runner at ground level from counting as rising.
    const float z = rising ? bb->groundPos.z - shortfall : p.z;
    const auto* feet = runner.get<BoxCollider>();
    const float feetHalf = feet ? feet->size.x / 2 : 0.15f;
    // Standing before the run: on the start pad, which scores nothing.
    spot_ = bb->currentstate == ballState::none && p.z < 1 ? LandingSpot::Platform : judge(p.x, z, feetHalf);
    const MaterialPtr& m = spot_ == LandingSpot::Zone ? onZone : spot_ == LandingSpot::Platform ? onPlatform : overWater;
    // An unset material leaves the previous one on the disc.
    if (m) disc->material = m;
    // The climb saturates two units above the ground, where the default 0.84 diameter has shrunk
    // to 0.504.
    const float climb = std::clamp((p.y - ground) / 2.f, 0.f, 1.f);
    const float d = 2 * radius * (1 - 0.4f * climb);
    SceneObject& self = object();
    self.setPosition({p.x, ground + lift, z});
    self.setLocalScale({d, 0.01f, d});
}

void TextPop::frame() {
    if (!label) return;
    if (!seen_ || label->text != last_) {
        // The first text seen is only recorded; age_ starts huge, so the label rests at scale 1
        // until a real change.
        if (seen_) age_ = 0;
        last_ = label->text;
        seen_ = true;
    }
    age_ += engine().time.unscaledDeltaTime();
    const float s = popScale(duration > 0 ? age_ / duration : 1, peak);
    object().setLocalScale({s, s, 1});
}

void StreakDisplay::frame() {
    const BallBehavior* bb = BallBehavior::BB;
    // With no runner the counter reads 0, which ends a shown streak like a break does.
    const int counter = bb ? bb->bonusCounter : 0;
    if (counter > lastCounter_) {
        age_ = 0;
        if (calloutText) calloutText->text = counter >= 2 ? "PERFECT x" + std::to_string(counter) : "PERFECT";
    } else if (counter < lastCounter_) {
        age_ = showFor;  // the streak broke: its call-out goes at once
    }
    lastCounter_ = counter;
    age_ += engine().time.unscaledDeltaTime();
    if (callout) {
        const bool on = age_ < showFor;
        callout->setActive(on);
        if (on) {
            // Grows from 0.6 to 1.15 in 0.12 s, then eases to 1 over 0.2 s; both branches meet at
            // 1.15, so the size does not jump.
            const float s = age_ < 0.12f ? 0.6f + 0.55f * (age_ / 0.12f) : popScale((age_ - 0.12f) / 0.2f, 1.15f);
            callout->setLocalScale({s, s, 1});
        }
    }
    for (size_t i = 0; i < pips.size(); ++i)
        if (pips[i]) pips[i]->color = int(i) < counter ? pipOn : pipOff;
    // The number appears only once the pips run out: with three pips, a streak of 3 shows none and
    // 4 shows "x4".
    if (streakText) streakText->text = counter > int(pips.size()) ? "x" + std::to_string(counter) : "";
}

void NewBestBadge::frame() {
    if (!badge) return;
    const BallBehavior* bb = BallBehavior::BB;
    // Equalling tilesCounts is not enough, and a run of zero never counts.
    const bool newBest = bb && bb->isDead && bb->tilesCount > 0 && bb->tilesCount > bb->tilesCounts;
    if (!newBest) {
        // The negative value is what shown() tests, and it makes the next showing start its pop
        // afresh.
        shownFor_ = -1;
        badge->setActive(false);
        return;
    }
    // Lifts the hidden -1 to 0 before adding time, so the pop starts from its beginning.
    shownFor_ = std::max(0.f, shownFor_) + engine().time.unscaledDeltaTime();
    badge->setActive(true);
    const float t = shownFor_;
    // Three joined phases: 0.3 up to 1.2 by 0.18 s, back to 1 by 0.4 s, then a pulse between 0.96
    // and 1.04 whose sine starts at 0.
    const float s = t < 0.18f ? 0.3f + 0.9f * (t / 0.18f) : t < 0.4f ? popScale((t - 0.18f) / 0.22f, 1.2f)
                                                                     : 1 + 0.04f * std::sin((t - 0.4f) * 6.f);
    badge->setLocalScale({s, s, 1});
}

}  // namespace sk
