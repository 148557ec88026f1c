// The runner game's scenery: long segments of sea, banks and decorations along the track,
// recycled ahead of the runner by EnvirGenerator; each segment dresses itself at random.
//
// EnvirGenerator moves a segment ahead once the runner is 200 units past the segment's origin,
// while the next segment's origin lies 250 past it. So a segment's geometry runs from 80 units
// behind its origin to 170 ahead of it: the segments still meet end to end, and when one is
// moved away the next one already reaches 30 units behind the runner.

// ---- Includes -------------------------------------------------------------------------------
#include "content/runner/runner_content.h"
#include "runner/play/EnvirGenerator.h"
#include "runner/play/EnvironmentSettings.h"

namespace sk::runner_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr float kSegment = 250.f;
constexpr float kBehind = 80.f;  // how far a segment's geometry reaches behind its origin

// A decoration spot: a group of shapes at one place of the segment, switched off.
SceneObject& decoration(SceneObject& seg, const std::string& name, float x, float z, int kind) {
    SceneObject& d = seg.addChild(name);
    d.setLocalPosition({x, -1.5f, z});
    const vec4 trunk{0.45f, 0.3f, 0.18f, 1}, leaf{0.25f, 0.65f, 0.35f, 1},
        rock{0.55f, 0.55f, 0.6f, 1}, pink{0.95f, 0.55f, 0.7f, 1}, sand{0.95f, 0.85f, 0.6f, 1};
    switch (kind % 4) {
        case 0:  // pine trees
            for (int i = 0; i < 3; ++i) {
                const float dx = float(i) * 2.2f - 2.2f;
                meshObject(d, "Trunk", Mesh::cylinder(), flat(trunk), {dx, 1, float(i)},
                           {0.4f, 2, 0.4f});
                meshObject(d, "Crown", Mesh::cone(), flat(leaf), {dx, 3, float(i)},
                           {2.2f, 3.5f, 2.2f});
            }
            break;
        case 1:  // rocks
            meshObject(d, "Rock", Mesh::sphere(), flat(rock), {0, 0.5f, 0}, {3, 2, 2.5f});
            meshObject(d, "Rock", Mesh::sphere(), flat(rock), {2, 0.2f, 1.5f}, {1.6f, 1.2f, 1.4f});
            break;
        case 2:  // a blossom tree
            meshObject(d, "Trunk", Mesh::cylinder(), flat(trunk), {0, 1.5f, 0}, {0.5f, 3, 0.5f});
            meshObject(d, "Blossom", Mesh::sphere(), flat(pink), {0, 3.8f, 0}, {3.4f, 2.6f, 3.4f});
            break;
        default:  // a dune with a flag
            meshObject(d, "Dune", Mesh::sphere(), flat(sand), {0, 0, 0}, {5, 1.6f, 4});
            meshObject(d, "Pole", Mesh::cylinder(), flat({0.9f, 0.9f, 0.9f, 1}), {0, 1.6f, 0},
                       {0.12f, 3, 0.12f});
            meshObject(d, "Flag", Mesh::box(), flat({0.95f, 0.3f, 0.3f, 1}), {0.5f, 2.7f, 0},
                       {1, 0.6f, 0.05f});
            break;
    }
    d.setActive(false);
    return d;
}

SceneObject& segmentTemplate(Engine& e, int variant, vec4 water, vec4 bank) {
    auto seg = std::make_unique<SceneObject>("Segment" + std::to_string(variant));
    const float middle = kSegment / 2 - kBehind;
    meshObject(*seg, "Sea", Mesh::box(), flat(water), {0, -2.5f, middle}, {120, 1, kSegment});
    for (float side : {-1.f, 1.f})
        meshObject(*seg, "Bank", Mesh::box(), flat(bank), {side * 16.f, -1.8f, middle},
                   {14, 0.8f, kSegment});
    auto& dress = seg->add<EnvironmentSettings>();
    std::vector<Ref<SceneObject>>* spots[4] = {&dress.point1, &dress.point2, &dress.point3,
                                               &dress.point4};
    for (int s = 0; s < 4; ++s) {
        const float z = 30.f - kBehind + float(s) * 60.f;
        for (int alt = 0; alt < 3; ++alt) {
            const float side = (s + alt) % 2 == 0 ? -1.f : 1.f;
            spots[s]->emplace_back(&decoration(*seg, "Spot" + std::to_string(s + 1),
                                               side * (12.f + float(alt) * 3.f),
                                               z + float(alt) * 12.f, s + alt + variant));
        }
    }
    for (int b = 0; b < 4; ++b) {
        SceneObject& bridge = seg->addChild("Bridge" + std::to_string(b));
        bridge.setLocalPosition({0, -1.6f, 45.f - kBehind + float(b) * 55.f});
        meshObject(bridge, "Deck", Mesh::box(), flat({0.6f, 0.42f, 0.28f, 1}), {0, 0, 0},
                   {30, 0.3f, 2.5f});
        for (float x : {-9.f, 0.f, 9.f})
            meshObject(bridge, "Pier", Mesh::cylinder(), flat({0.5f, 0.5f, 0.55f, 1}), {x, -1, 0},
                       {0.8f, 2, 0.8f});
        bridge.setActive(false);
        dress.Bridges.emplace_back(&bridge);
    }
    SceneObject* raw = seg.get();
    e.resources.addTemplate("Scenery/Segment" + std::to_string(variant), std::move(seg));
    return *raw;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

SceneObject& buildScenery(Engine& e) {
    SceneObject& gen = e.createObject("Scenery");
    auto& g = gen.add<EnvirGenerator>();
    g.platformPrefab.emplace_back(
        &segmentTemplate(e, 0, {0.12f, 0.45f, 0.78f, 1}, {0.45f, 0.75f, 0.35f, 1}));
    g.platformPrefab.emplace_back(
        &segmentTemplate(e, 1, {0.1f, 0.4f, 0.72f, 1}, {0.92f, 0.8f, 0.5f, 1}));
    g.platformPrefab.emplace_back(
        &segmentTemplate(e, 2, {0.14f, 0.5f, 0.7f, 1}, {0.5f, 0.68f, 0.4f, 1}));
    g.spawnZ = kBehind - 30.f;  // the first segment reaches 30 units behind the start pad
    return gen;
}

}  // namespace sk::runner_content
