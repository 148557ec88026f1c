// The runner game's scenery as scene 0 lays it out, recycled by EnvirGenerator as the runner
// advances: the sea and both banks must reach from behind the runner to beyond the fog at every
// point of a long run.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/runner/runner_content.h"
#include "platform/core/harness.h"
#include "runner/play/EnvirGenerator.h"
#include "tests/support/error_lines.h"

namespace sk {
namespace {

constexpr int kSceneryOnly = 95;

struct Interval {
    float from, to;
};

// Whether the intervals together cover [from, to] without a gap.
bool covers(std::vector<Interval> parts, float from, float to) {
    std::sort(parts.begin(), parts.end(),
              [](const Interval& a, const Interval& b) { return a.from < b.from; });
    float reached = from;
    for (const Interval& p : parts) {
        if (p.from > reached) break;
        reached = std::max(reached, p.to);
    }
    return reached >= to;
}

// The z extent of every active box named `name` under the generator whose x centre `side`
// accepts.
template <class Side>
std::vector<Interval> extents(SceneObject& generator, const char* name, Side side) {
    std::vector<Interval> out;
    for (size_t i = 0; i < generator.childCount(); ++i) {
        SceneObject* seg = generator.child(i);
        if (!seg->activeInHierarchy() || seg->isDestroyPending()) continue;
        for (size_t c = 0; c < seg->childCount(); ++c) {
            SceneObject* part = seg->child(c);
            if (part->name != name || !part->activeInHierarchy() || !side(part->position().x))
                continue;
            const float half = part->lossyScale().z / 2;
            out.push_back({part->position().z - half, part->position().z + half});
        }
    }
    return out;
}

// The runner travels 3000 units, a little faster than its top speed; after every physics step
// the sea and each bank reach from 25 units behind it (under the camera) to 70 ahead (the fog's
// end), and there are never more than the two segments.
TEST(Scenery, SeaAndBanksLieUnderAndAroundTheRunnerAllAlongALongRun) {
    test::ErrorLines errors;
    Harness h({.fps = 60, .seed = 5});
    h.engine.log.setEcho(false);
    errors.watch(h.engine.log);
    h.engine.scenes.add(kSceneryOnly, "scenery", [](Engine& e) {
        runner_content::buildScenery(e);
        e.createObject("Runner").tag = "Player";
    });
    h.engine.loadSceneNow(kSceneryOnly);
    h.step();
    SceneObject& runner = *h.engine.findWithTag("Player");
    SceneObject& generator = *h.engine.findByName("Scenery");
    auto any = [](float) { return true; };
    auto left = [](float x) { return x < 0; };
    auto right = [](float x) { return x > 0; };
    int recycled = 0;
    float lastSpawnZ = generator.get<EnvirGenerator>()->spawnZ;
    for (float z = 0; z < 3000; z += 0.4f) {
        runner.setPosition({0, 0.75f, z});
        h.step();
        EnvirGenerator& g = *generator.get<EnvirGenerator>();
        if (g.spawnZ != lastSpawnZ) ++recycled;
        lastSpawnZ = g.spawnZ;
        ASSERT_EQ(g.go.size(), 2u) << z;
        ASSERT_TRUE(covers(extents(generator, "Sea", any), z - 25, z + 70))
            << "sea at runner z " << z;
        ASSERT_TRUE(covers(extents(generator, "Bank", left), z - 25, z + 70))
            << "left bank at z " << z;
        ASSERT_TRUE(covers(extents(generator, "Bank", right), z - 25, z + 70))
            << "right bank at z " << z;
    }
    // The first segment moved ahead once the runner passed z 250, then one every 250 units.
    EXPECT_EQ(recycled, 11);
}

}  // namespace
}  // namespace sk
