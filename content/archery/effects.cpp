// The effect templates "FX/...": short bursts of glowing bits that remove themselves (existTime).

// ---- Includes -------------------------------------------------------------------------------
#include <cmath>

#include "common/existTime.h"
#include "content/archery/archery_parts.h"

namespace sk::archery_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Registers burst effects from a table of definitions. When a template is built, its definition
// becomes a ring of flight directions, a set of small glowing children and a one-shot clip from
// burstController that moves and shrinks them. An existTime on the root then ends the effect.
constexpr float kPi = 3.14159265f;

struct BurstDef {
    const char* path;
    int count;
    float reach;    // world units the bits fly
    float rise;     // world units added upwards to every bit's flight
    float seconds;  // the burst's duration
    float size;     // the bits' start size
    int colourA, colourB;
    MeshPtr (*mesh)();
    // Kept longer than `seconds` so that the clip can finish: the first effect plays for 0.5 and
    // lasts 0.65, its bits already at scale zero by then.
    float lifetime;  // existTime
};

void buildBurst(SceneObject& root, const BurstDef& d) {
    std::vector<vec3> dirs;
    for (int i = 0; i < d.count; ++i) {
        // The half step centres the bits in equal slices of the circle. With 14 bits, i = 3 gives
        // a quarter turn, straight up; for a reach of 1.8 and a rise of 1.2 that bit ends at y =
        // 3.0, and its opposite, i = 10, at -0.6.
        const float a = 2 * kPi * (float(i) + 0.5f) / float(d.count);
        dirs.push_back(
            vec3(std::cos(a) * d.reach, std::sin(a) * d.reach + d.rise, (i % 2 ? 0.3f : -0.3f)));
    }
    const MaterialPtr a = glow(rgb(d.colourA)), b = glow(rgb(d.colourB));
    for (int i = 0; i < d.count; ++i) {
        // The name must match the path "p<i>" that burstController animates, in the same order as
        // `dirs`.
        SceneObject& bit = root.addChild("p" + std::to_string(i));
        bit.setLocalScale(vec3(d.size));
        MeshRenderer& r = bit.add<MeshRenderer>();
        r.mesh = d.mesh();
        r.material = i % 2 ? b : a;
    }
    root.add<Animator>().controller = burstController(dirs, d.seconds, d.size);
    root.add<existTime>().eTime = d.lifetime;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void registerEffectTemplates(Engine& engine) {
    // Static because the registered lambdas hold references to these entries and run after this
    // function returns.
    static const BurstDef defs[] = {
        {"FX/enemy_hit", 14, 1.5f, 0.2f, 0.5f, 0.3f, 0xffca28, 0xff7043, &Mesh::box, 0.65f},
        {"FX/heart_hit", 10, 1.1f, 0.3f, 0.6f, 0.22f, 0xff4f7b, 0xffc1d0, &Mesh::sphere, 0.8f},
        {"FX/people_hit", 14, 1.5f, 0.3f, 0.5f, 0.3f, 0xff1744, 0xffffff, &Mesh::box, 0.65f},
        {"FX/FXrelive", 14, 1.8f, 1.2f, 0.9f, 0.25f, 0xffd740, 0xfff59d, &Mesh::sphere, 1.2f},
        {"FX/target_dead", 10, 1.6f, 0.6f, 0.7f, 0.28f, 0xbcaaa4, 0xfff3e0, &Mesh::box, 0.9f},
    };
    for (const BurstDef& d : defs)
        engine.resources.addTemplate(d.path,
                                     [&d](Engine&, SceneObject& root) { buildBurst(root, d); });
}

}  // namespace sk::archery_content
