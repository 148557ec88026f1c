// Meshes: the built-in shapes, merged figures, bounds. Plain geometry; no GL here, so headless
// runs build the same meshes that a window draws.

// ---- Includes -------------------------------------------------------------------------------
#include <atomic>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kRoundSegments = 12;  // around the y axis of the round shapes
constexpr int kSphereRings = 8;     // from pole to pole
constexpr vec4 kWhite{1.f, 1.f, 1.f, 1.f};

uint64_t nextMeshId() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

// A flat quad centred on `c` spanning `u` and `v`; its front faces along cross(u, v).
void addQuad(Mesh& m, vec3 c, vec3 u, vec3 v) {
    const vec3 n = glm::normalize(glm::cross(u, v));
    const auto base = uint32_t(m.vertices.size());
    const vec3 hu = u * 0.5f, hv = v * 0.5f;
    m.vertices.push_back({c - hu - hv, n, kWhite});
    m.vertices.push_back({c + hu - hv, n, kWhite});
    m.vertices.push_back({c + hu + hv, n, kWhite});
    m.vertices.push_back({c - hu + hv, n, kWhite});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// One point of a profile turned about the y axis: radius, height, and the normal's radial and
// vertical parts.
struct ProfilePoint {
    float r, y, nr, ny;
};

// The rings of a half sphere of radius 0.5 about height `centreY`, from angle t0 to t1 (radians
// from the top pole), as profile points; `out` receives them.
void arcProfile(std::vector<ProfilePoint>& out, float centreY, float t0, float t1, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const float t = t0 + (t1 - t0) * float(i) / float(steps);
        out.push_back({0.5f * std::sin(t), centreY + 0.5f * std::cos(t), std::sin(t), std::cos(t)});
    }
}

// Turns a profile, listed from top to bottom (or from the axis outwards for a top cap), about
// the y axis with `segments` steps; the seam's vertices are doubled so normals stay per ring.
void revolve(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = uint32_t(m.vertices.size());
    const auto rings = uint32_t(profile.size());
    for (const ProfilePoint& p : profile) {
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.f * kPi * float(j) / float(segments);
            const float cs = std::cos(phi), sn = std::sin(phi);
            const vec3 n = glm::normalize(vec3(p.nr * cs, p.ny, p.nr * sn));
            m.vertices.push_back({vec3(p.r * cs, p.y, p.r * sn), n, kWhite});
        }
    }
    const auto stride = uint32_t(segments + 1);
    for (uint32_t k = 0; k + 1 < rings; ++k) {
        for (uint32_t j = 0; j < uint32_t(segments); ++j) {
            const uint32_t a = base + k * stride + j, b = a + stride, c = b + 1, d = a + 1;
            // (a, d, c) and (a, c, b): cross(around, down the profile) points outwards. At a
            // pole or an apex one ring is a point, and one of the two has no area: left out.
            const bool ringAIsPoint = profile[k].r < 1e-6f, ringBIsPoint = profile[k + 1].r < 1e-6f;
            if (!ringAIsPoint)
                for (uint32_t i : {a, d, c}) m.indices.push_back(i);
            if (!ringBIsPoint)
                for (uint32_t i : {a, c, b}) m.indices.push_back(i);
        }
    }
}

MeshPtr buildBox() {
    Mesh m;
    const vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    addQuad(m, x * 0.5f, y, z);
    addQuad(m, -x * 0.5f, z, y);
    addQuad(m, y * 0.5f, z, x);
    addQuad(m, -y * 0.5f, x, z);
    addQuad(m, z * 0.5f, x, y);
    addQuad(m, -z * 0.5f, y, x);
    return Mesh::make(std::move(m));
}

MeshPtr buildSphere() {
    Mesh m;
    std::vector<ProfilePoint> p;
    arcProfile(p, 0.f, 0.f, kPi, kSphereRings);
    revolve(m, p, kRoundSegments);
    return Mesh::make(std::move(m));
}

MeshPtr buildCylinder() {
    Mesh m;
    revolve(m, {{0.f, 0.5f, 0.f, 1.f}, {0.5f, 0.5f, 0.f, 1.f}}, kRoundSegments);
    revolve(m, {{0.5f, 0.5f, 1.f, 0.f}, {0.5f, -0.5f, 1.f, 0.f}}, kRoundSegments);
    revolve(m, {{0.5f, -0.5f, 0.f, -1.f}, {0.f, -0.5f, 0.f, -1.f}}, kRoundSegments);
    return Mesh::make(std::move(m));
}

MeshPtr buildCapsule() {
    Mesh m;
    std::vector<ProfilePoint> p;
    arcProfile(p, 0.5f, 0.f, kPi / 2, kSphereRings / 2);
    arcProfile(p, -0.5f, kPi / 2, kPi, kSphereRings / 2);  // its first ring closes the side
    revolve(m, p, kRoundSegments);
    return Mesh::make(std::move(m));
}

MeshPtr buildCone() {
    Mesh m;
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    const float len = std::sqrt(1.f + 0.25f);
    const float nr = 1.f / len, ny = 0.5f / len;
    revolve(m, {{0.f, 0.5f, nr, ny}, {0.5f, -0.5f, nr, ny}}, kRoundSegments);
    revolve(m, {{0.5f, -0.5f, 0.f, -1.f}, {0.f, -0.5f, 0.f, -1.f}}, kRoundSegments);
    return Mesh::make(std::move(m));
}

MeshPtr buildPlane() {
    Mesh m;
    addQuad(m, vec3(0.f), vec3(0, 0, 1), vec3(1, 0, 0));
    return Mesh::make(std::move(m));
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

Mesh::Mesh() : id_(nextMeshId()) {}

Mesh::Mesh(const Mesh& o)
    : vertices(o.vertices),
      indices(o.indices),
      boundsCentre_(o.boundsCentre_),
      boundsRadius_(o.boundsRadius_),
      id_(nextMeshId()) {}

Mesh::Mesh(Mesh&& o) noexcept
    : vertices(std::move(o.vertices)),
      indices(std::move(o.indices)),
      boundsCentre_(o.boundsCentre_),
      boundsRadius_(o.boundsRadius_),
      id_(nextMeshId()) {}

void Mesh::computeBounds() {
    if (vertices.empty()) {
        boundsCentre_ = vec3(0.f);
        boundsRadius_ = 0.f;
        return;
    }
    vec3 lo(vertices[0].position), hi(lo);
    for (const MeshVertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    boundsCentre_ = (lo + hi) * 0.5f;
    float r2 = 0.f;
    for (const MeshVertex& v : vertices) {
        const vec3 d = v.position - boundsCentre_;
        r2 = std::max(r2, glm::dot(d, d));
    }
    boundsRadius_ = std::sqrt(r2);
}

MeshPtr Mesh::make(Mesh&& geometry) {
    auto m = std::make_shared<Mesh>(std::move(geometry));
    m->computeBounds();
    return m;
}

MeshPtr Mesh::box() {
    static const MeshPtr m = buildBox();
    return m;
}
MeshPtr Mesh::sphere() {
    static const MeshPtr m = buildSphere();
    return m;
}
MeshPtr Mesh::cylinder() {
    static const MeshPtr m = buildCylinder();
    return m;
}
MeshPtr Mesh::capsule() {
    static const MeshPtr m = buildCapsule();
    return m;
}
MeshPtr Mesh::cone() {
    static const MeshPtr m = buildCone();
    return m;
}
MeshPtr Mesh::plane() {
    static const MeshPtr m = buildPlane();
    return m;
}

MeshPtr Mesh::merge(std::span<const MeshPart> parts) {
    Mesh out;
    for (const MeshPart& part : parts) {
        if (!part.mesh) continue;
        const mat4 placement = glm::translate(mat4(1.f), part.position) *
                               glm::mat4_cast(eulerToQuat(part.rotation)) *
                               glm::scale(mat4(1.f), part.scale);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
        // A mirroring scale turns the triangles inside out; swap two corners to keep the winding.
        const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.f;
        const auto base = uint32_t(out.vertices.size());
        for (const MeshVertex& v : part.mesh->vertices) {
            const vec3 n = normalMatrix * v.normal;
            const float len = glm::length(n);
            out.vertices.push_back({vec3(placement * vec4(v.position, 1.f)),
                                    len > 0.f ? n / len : v.normal, v.colour * part.colour});
        }
        const auto& idx = part.mesh->indices;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            out.indices.push_back(base + idx[i]);
            out.indices.push_back(base + idx[mirrored ? i + 2 : i + 1]);
            out.indices.push_back(base + idx[mirrored ? i + 1 : i + 2]);
        }
    }
    return make(std::move(out));
}

}  // namespace sk
