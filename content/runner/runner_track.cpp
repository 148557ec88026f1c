// The runner game's track: platform templates with their markers, the coin, the effects, the
// start pad.
//
// A platform template (root at the platform's centre; its x and z scale is the platform's size):
//   Slab                  the visible slab; its top is ground level when the root is at y 0.6
//   Top (holder)          0 Rim, 1 Ground (tag "ground": the landing marker), 2 Stripe, 3 Dot,
//                         4 Shine, 5 Glow — a landing switches off the marker and 0, 4, 5
//   Bonus (holder)        0 GemBase (the gem's stand), 1 RingSides and 2 RingEnds (tag
//                         "nonBonus": the ring around the zone), 3 Centre (tag "bonus": the zone,
//                         carrying the gem) — a bonus or non-bonus contact switches off 1, 2, 3
//   FallCollider × 2      beside the platform, at landing height, reaching past the track's
//                         edges: a landing that misses the platform meets one of them
// Markers are triggers spanning landing height: from 0.35 above the root down to 0.9 below it,
// so that the runner's last fall of a bounce (up to about 0.8 units in one frame at 30 frames
// per second and the top speed) cannot pass through the band between two physics steps.

// ---- Includes -------------------------------------------------------------------------------
#include "common/existTime.h"
#include "common/vocabulary.h"
#include "content/runner/runner_content.h"
#include "platform/physics.h"
#include "runner/play/EffectBurst.h"
#include "runner/play/MovePlatform.h"

namespace sk::runner_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr float kMarkerY = -0.275f;    // centre of the landing-height band, from the root
constexpr float kMarkerH = 1.25f;      // its height
constexpr float kPlatformSize = 2.6f;  // x and z scale of a fresh platform
constexpr float kTopHalf = 0.5f;       // half the slab's side, in the platform's own units

// The centre zone of the bonus streak, in the platform's own units (times 2.6, 2 or 1.5 in the
// world as the platforms shrink with the score). A rise ends 0.15 to 0.3 units short of the
// landing z, so the runner's 0.3-unit feet come down between 0.45 behind the platform's centre
// and its centre: the zone spans that at the smallest platform size, and 0.12 units of steering
// error either side of the middle there (0.32 on a fresh platform).
constexpr float kZoneHalfX = 0.18f;
constexpr float kZoneZ0 = -0.33f;
constexpr float kZoneZ1 = 0.06f;
constexpr float kZoneZ = (kZoneZ0 + kZoneZ1) / 2;

BoxCollider& trigger(SceneObject& o, vec3 centre, vec3 size) {
    auto& c = o.add<BoxCollider>();
    c.isTrigger = true;
    c.center = centre;
    c.size = size;
    return c;
}

SceneObject& marker(SceneObject& holder, const char* name, const char* tag, vec3 centre,
                    vec3 size) {
    SceneObject& m = holder.addChild(name);
    m.tag = tag;
    trigger(m, centre, size);
    return m;
}

SceneObject& platformTemplate(Engine& e, const std::string& name, vec4 colour, bool slides) {
    auto root = std::make_unique<SceneObject>(name);
    root->setLocalScale({kPlatformSize, 1, kPlatformSize});
    const vec4 light = glm::mix(colour, vec4(1.f), 0.45f);
    const vec4 dark = glm::mix(colour, vec4(0, 0, 0, 1), 0.35f);
    meshObject(*root, "Slab", Mesh::box(), flat(colour), {0, 0, 0}, {1, 0.3f, 1});

    SceneObject& top = root->addChild("Top");
    meshObject(top, "Rim", Mesh::box(), flat(light), {0, 0.15f, 0}, {1.02f, 0.03f, 1.02f});
    marker(top, "Ground", "ground", {0, kMarkerY, 0}, {1, kMarkerH, 1});
    meshObject(top, "Stripe", Mesh::box(), flat(dark), {0, 0.16f, 0}, {0.9f, 0.02f, 0.12f});
    // The dark spot marks the centre zone of the bonus streak.
    meshObject(top, "Dot", Mesh::cylinder(), flat(dark), {0, 0.16f, kZoneZ},
               {2 * kZoneHalfX, 0.025f, kZoneZ1 - kZoneZ0});
    meshObject(top, "Shine", Mesh::box(), glow(light), {0, -0.1f, -0.505f}, {1.0f, 0.06f, 0.01f});
    meshObject(top, "Glow", Mesh::box(), glow(light), {0, -0.1f, 0.505f}, {1.0f, 0.06f, 0.01f});

    // The bonus holder tiles the top into a centre zone (the bonus marker) and the ring around
    // it (non-bonus markers). Either contact switches off children 1..3, which are the ring and
    // the centre marker, so the first contact of a landing decides it and the other is skipped;
    // the ring's colliders are made first, so a landing that touches both breaks the streak.
    // The ring is switched off by a bonus contact too, so that the platform flattening under the
    // runner cannot bring the ring under its feet a step later.
    SceneObject& bonus = root->addChild("Bonus");
    meshObject(bonus, "GemBase", Mesh::cylinder(), flat({1, 0.95f, 0.7f, 1}), {0, 0.175f, kZoneZ},
               {0.2f, 0.01f, 0.2f});
    SceneObject& sides = bonus.addChild("RingSides");
    sides.tag = std::string(tags::nonBonus);
    const float sideW = kTopHalf - kZoneHalfX;
    for (float side : {-1.f, 1.f})
        trigger(sides, {side * (kZoneHalfX + sideW / 2), kMarkerY, 0},
                {sideW, kMarkerH, 2 * kTopHalf});
    SceneObject& ends = bonus.addChild("RingEnds");
    ends.tag = std::string(tags::nonBonus);
    trigger(ends, {0, kMarkerY, (kZoneZ0 - kTopHalf) / 2},
            {2 * kZoneHalfX, kMarkerH, kZoneZ0 + kTopHalf});
    trigger(ends, {0, kMarkerY, (kZoneZ1 + kTopHalf) / 2},
            {2 * kZoneHalfX, kMarkerH, kTopHalf - kZoneZ1});
    SceneObject& centre = marker(bonus, "Centre", "bonus", {0, kMarkerY, kZoneZ},
                                 {2 * kZoneHalfX, kMarkerH, kZoneZ1 - kZoneZ0});
    meshObject(centre, "Gem", Mesh::sphere(), glow({1, 0.9f, 0.35f, 1}), {0, 0.24f, kZoneZ},
               {0.12f, 0.12f, 0.12f});
    meshObject(centre, "Sparkle", Mesh::cone(), glow({1, 1, 1, 1}), {0, 0.34f, kZoneZ},
               {0.05f, 0.12f, 0.05f});

    // Fall markers beside the platform, a little clear of its edge.
    for (float side : {-1.f, 1.f}) {
        SceneObject& fall = root->addChild(std::string(kFallColliderName));
        trigger(fall, {side * 2.58f, kMarkerY, 0}, {4.04f, kMarkerH, 1.f});
    }
    if (slides) root->add<MovePlatform>().xValue = 3.f;
    SceneObject* raw = root.get();
    e.resources.addTemplate("Platforms/" + name, std::move(root));
    return *raw;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

TrackParts buildTrackTemplates(Engine& e) {
    TrackParts t;
    struct Variant {
        const char* name;
        vec4 colour;
        bool slides;
    };
    const Variant variants[] = {
        {"Teal", {0.1f, 0.7f, 0.68f, 1}, false},   {"Coral", {0.97f, 0.45f, 0.35f, 1}, true},
        {"Violet", {0.55f, 0.4f, 0.9f, 1}, false}, {"Sun", {0.98f, 0.76f, 0.2f, 1}, true},
        {"Lime", {0.5f, 0.82f, 0.3f, 1}, false},
    };
    for (const Variant& v : variants)
        t.platforms.emplace_back(&platformTemplate(e, v.name, v.colour, v.slides));

    auto coin = std::make_unique<SceneObject>("Coin");
    coin->tag = std::string(tags::coin);
    meshObject(*coin, "Disc", Mesh::cylinder(), glow({1, 0.8f, 0.15f, 1}), {0, 0, 0},
               {0.5f, 0.08f, 0.5f}, {90, 0, 0});
    meshObject(*coin, "Face", Mesh::cylinder(), flat({0.95f, 0.62f, 0.1f, 1}), {0, 0, 0},
               {0.32f, 0.1f, 0.32f}, {90, 0, 0});
    auto& catchVolume = coin->add<SphereCollider>();
    catchVolume.isTrigger = true;
    catchVolume.radius = 0.45f;
    t.coin = coin.get();
    e.resources.addTemplate("Coin", std::move(coin));

    auto burst = std::make_unique<SceneObject>("CoinBurst");
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * glm::two_pi<float>() / 6.f;
        meshObject(*burst, "Spark", Mesh::sphere(), glow({1, 0.85f, 0.3f, 1}),
                   {0.25f * std::cos(a), 0, 0.25f * std::sin(a)}, vec3(0.12f));
    }
    // Quick, so that the camera coming up behind does not fly through it.
    auto& sparks = burst->add<EffectBurst>();
    sparks.lifetime = 0.3f;
    sparks.growth = 1.8f;
    burst->add<existTime>().eTime = sparks.lifetime;
    t.coinEffect = burst.get();
    e.resources.addTemplate("FX/coin", std::move(burst));

    auto star = std::make_unique<SceneObject>("BonusBurst");
    for (int i = 0; i < 5; ++i)
        meshObject(*star, "Ray", Mesh::cone(), glow({1, 1, 0.6f, 1}), {0, 0.2f, 0},
                   {0.08f, 0.5f, 0.08f}, {0, float(i) * 72.f, 60});
    auto& fx = star->add<EffectBurst>();
    // Small and quick: with a streak going it plays at every landing.
    star->setLocalScale(vec3(0.6f));
    fx.lifetime = 0.35f;
    fx.growth = 2.f;
    fx.riseSpeed = 0.5f;
    star->add<existTime>().eTime = fx.lifetime;
    t.bonusHitEffect = star.get();
    e.resources.addTemplate("FX/bonus", std::move(star));
    return t;
}

SceneObject& buildStartPad(Engine& e) {
    SceneObject& pad = e.createObject("StartPad");
    pad.setPosition({0, 0.6f, 0});
    meshObject(pad, "Slab", Mesh::box(), flat({0.92f, 0.92f, 0.95f, 1}), {0, 0, 0},
               {3.2f, 0.3f, 3.2f});
    meshObject(pad, "Stripe", Mesh::box(), flat({0.2f, 0.2f, 0.25f, 1}), {0, 0.16f, 1.2f},
               {3.0f, 0.02f, 0.2f});
    return pad;
}

}  // namespace sk::runner_content
