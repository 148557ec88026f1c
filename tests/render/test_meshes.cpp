// Meshes, materials and render settings without a window: the shapes' geometry and winding,
// merged figures, a renderer's own material, the settings' life across scene loads.

#include <gtest/gtest.h>

#include "platform/core/harness.h"
#include "platform/render.h"

namespace sk {
namespace {

struct Shape {
    const char* name;
    MeshPtr (*make)();
    vec3 halfExtent;  // of the bounding box
};

const Shape kShapes[] = {
    {"box", Mesh::box, {0.5f, 0.5f, 0.5f}},           {"sphere", Mesh::sphere, {0.5f, 0.5f, 0.5f}},
    {"cylinder", Mesh::cylinder, {0.5f, 0.5f, 0.5f}}, {"capsule", Mesh::capsule, {0.5f, 1.f, 0.5f}},
    {"cone", Mesh::cone, {0.5f, 0.5f, 0.5f}},         {"plane", Mesh::plane, {0.5f, 0.f, 0.5f}},
};

// Every triangle has an area (none wasted at a pole or an apex) and faces the way its vertex
// normals say (the renderer culls the other side); the normals are unit length.
void expectOutwardWinding(const Mesh& m, const char* name) {
    ASSERT_EQ(m.indices.size() % 3, 0u) << name;
    ASSERT_FALSE(m.indices.empty()) << name;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        ASSERT_LT(std::max({m.indices[i], m.indices[i + 1], m.indices[i + 2]}), m.vertices.size());
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& c = m.vertices[m.indices[i + 2]];
        const vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(n), 1e-7f) << name << ": triangle " << i / 3 << " has no area";
        const vec3 avg = a.normal + b.normal + c.normal;
        ASSERT_GT(glm::dot(n, avg), 0.f) << name << ": triangle " << i / 3 << " is inside out";
    }
    for (const MeshVertex& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.f, 1e-4f) << name;
}

TEST(Meshes, ShapesHaveTheirSizeAndFaceOutwards) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const MeshPtr m = s.make();
        ASSERT_TRUE(m);
        EXPECT_EQ(m, s.make()) << "each shape is one shared mesh, so its renderers batch";
        vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m->vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(hi[k], s.halfExtent[k], 1e-4f) << "axis " << k;
            EXPECT_NEAR(lo[k], -s.halfExtent[k], 1e-4f) << "axis " << k;
        }
        // The bounds (what the view culling tests) hold every vertex, and not loosely.
        EXPECT_LE(m->boundsRadius(), glm::length(s.halfExtent) + 1e-4f);
        for (const MeshVertex& v : m->vertices)
            ASSERT_LE(glm::length(v.position - m->boundsCentre()), m->boundsRadius() + 1e-4f);
        expectOutwardWinding(*m, s.name);
    }
}

TEST(Meshes, MergePlacesTintsAndKeepsMirroredPartsOutward) {
    const MeshPtr figure = Mesh::merge({
        {.mesh = Mesh::box(), .position = {0, 1, 0}, .scale = {1, 2, 1}, .colour = {1, 0, 0, 1}},
        {.mesh = Mesh::sphere(), .position = {0, 2.5f, 0}, .colour = {0, 0, 1, 1}},
        {.mesh = Mesh::cone(), .position = {2, 0, 0}, .rotation = {0, 0, 90}, .scale = {-1, 1, 1}},
        {.mesh = nullptr},  // skipped
    });
    const size_t boxVerts = Mesh::box()->vertices.size(),
                 sphereVerts = Mesh::sphere()->vertices.size();
    ASSERT_EQ(figure->vertices.size(), boxVerts + sphereVerts + Mesh::cone()->vertices.size());
    ASSERT_EQ(figure->indices.size(), Mesh::box()->indices.size() + Mesh::sphere()->indices.size() +
                                          Mesh::cone()->indices.size());
    // The stretched box spans y 0..2 and is red; the sphere sits on top of it and is blue.
    float boxLo = 1e9f, boxHi = -1e9f;
    for (size_t i = 0; i < boxVerts; ++i) {
        boxLo = std::min(boxLo, figure->vertices[i].position.y);
        boxHi = std::max(boxHi, figure->vertices[i].position.y);
        EXPECT_EQ(figure->vertices[i].colour, vec4(1, 0, 0, 1));
    }
    EXPECT_NEAR(boxLo, 0.f, 1e-5f);
    EXPECT_NEAR(boxHi, 2.f, 1e-5f);
    EXPECT_EQ(figure->vertices[boxVerts].colour, vec4(0, 0, 1, 1));
    EXPECT_NEAR(figure->vertices[boxVerts].position.y, 3.f, 1e-5f);  // the sphere's top pole
    // The stretched box's side normals stay unit and horizontal.
    EXPECT_NEAR(glm::length(figure->vertices[0].normal), 1.f, 1e-5f);
    // The cone, turned 90° about z, points its apex along −x (+y turned by +90° roll).
    const vec3 apex = figure->vertices[boxVerts + sphereVerts].position;
    EXPECT_NEAR(apex.y, 0.f, 1e-4f);
    EXPECT_NEAR(std::abs(apex.x - 2.f), 0.5f, 1e-4f);
    expectOutwardWinding(*figure, "figure");
    EXPECT_NE(figure->id(), Mesh::box()->id());
    // The bounds hold every vertex.
    for (const MeshVertex& v : figure->vertices)
        EXPECT_LE(glm::length(v.position - figure->boundsCentre()), figure->boundsRadius() + 1e-4f);
}

TEST(Meshes, OwnMaterialIsCopiedOnceAndNotShared) {
    Harness h;
    SceneObject& a = h.engine.createObject("a");
    MeshRenderer& ra = a.add<MeshRenderer>();
    const MaterialPtr shared = Material::make({0, 0, 0, 1});
    ra.material = shared;
    SceneObject& spawned = h.engine.spawn(a);
    MeshRenderer& rb = *spawned.get<MeshRenderer>();
    EXPECT_EQ(rb.material, shared) << "a copy shares its template's material";

    rb.ownMaterial().colour = {1, 0, 0, 1};
    EXPECT_EQ(shared->colour, vec4(0, 0, 0, 1)) << "the shared material is untouched";
    EXPECT_EQ(rb.material->colour, vec4(1, 0, 0, 1));
    Material* own = rb.material.get();
    rb.ownMaterial().colour.g = 1;
    EXPECT_EQ(rb.material.get(), own) << "one copy, kept";

    // A copy of a renderer with its own material shares that one until it asks for its own.
    MeshRenderer& rc = *h.engine.spawn(spawned).get<MeshRenderer>();
    rc.ownMaterial().colour = {0, 0, 1, 1};
    EXPECT_EQ(rb.material->colour, vec4(1, 1, 0, 1));

    // After a swap the renderer's own copy is made from the new material.
    const MaterialPtr red = Material::make({1, 0, 0, 1});
    rb.material = red;
    rb.ownMaterial().colour.a = 0.5f;
    EXPECT_EQ(red->colour.a, 1.f);
    EXPECT_EQ(rb.material->colour, vec4(1, 0, 0, 0.5f));
}

TEST(RenderSettingsLife, OnePerEngineBackToDefaultsWhenASceneUnloads) {
    Harness h;
    h.engine.log.setEcho(false);
    h.engine.scenes.add(0, "a", [](Engine& e) {
        RenderSettings& s = renderSettings(e);
        s.fog = true;
        s.fogColour = {1, 0, 0, 1};
    });
    h.engine.scenes.add(1, "b", [](Engine&) {});
    ASSERT_TRUE(h.engine.loadSceneNow(0));
    EXPECT_TRUE(renderSettings(h.engine).fog);
    EXPECT_EQ(&renderSettings(h.engine), &renderSettings(h.engine));
    Harness other;
    EXPECT_FALSE(renderSettings(other.engine).fog) << "settings belong to one engine";

    h.engine.scenes.load(1);
    h.step(1);
    EXPECT_FALSE(renderSettings(h.engine).fog);
    EXPECT_EQ(renderSettings(h.engine).fogColour, RenderSettings{}.fogColour);
}

}  // namespace
}  // namespace sk
