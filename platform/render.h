// Rendering as game code sees it: meshes, materials, the mesh renderer, the directional light,
// and the scene's look (ambient light and fog). Nothing here needs a window: headless runs build
// and change all of it, and only a window run draws it.
//
// Meshes. A `Mesh` is triangle geometry in its own local frame, shared by every renderer that
// shows it (`MeshPtr`, a shared pointer to a mesh that no longer changes). The built-in shapes
// are made once and shared, so every box of a scene is the same mesh and is drawn in one batch:
//     box       1 × 1 × 1, centred on the origin
//     sphere    diameter 1, centred
//     cylinder  diameter 1, height 1 along y, centred
//     capsule   diameter 1, height 2 along y (the caps included), centred
//     cone      base diameter 1 at y = −0.5, apex at y = +0.5
//     plane     1 × 1 in the x-z plane, seen from above (+y) only
// A figure built from parts is one merged mesh (`Mesh::merge`): each part is a mesh with a local
// placement (position, rotation, scale) and a colour that tints the part. Triangles are wound so
// that cross(b − a, c − a) points out of the surface; only the outside is drawn.
//
// Materials. A `Material` is a colour (RGBA 0..1; alpha below 1 blends), an optional emissive
// colour added on top, and an unlit flag for effects (the colour shown as it is, without light).
// Materials are shared (`MaterialPtr`): a template's copies share their template's material, and
// changing a shared material changes every renderer that uses it. Swapping a renderer's material
// at run time (`renderer.material = red;`) changes that renderer alone, from the next frame on.
//
// What is drawn. Every enabled `MeshRenderer` with a mesh on an object active in the scene, at
// its object's world placement, by the main camera (platform/camera.h), whose background colour
// fills the rest. One `Light` (the first enabled one on an active object) shines along its
// object's forward (+z) axis; with none, surfaces get the ambient light only. Light is worked
// out at the vertices (the shapes are low in polygons: flat faces look the same, round ones
// close). Fog blends a surface's colour towards the fog colour linearly between the start and
// end distances from the camera (world units), at every pixel. Blended surfaces are drawn after
// the opaque ones, from far to near. The look belongs to the scene: it returns to its defaults
// when a scene unloads, and a scene's builder or components set it again.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/object.h"

namespace sk {

class Engine;

// ---- Meshes ---------------------------------------------------------------------------------

struct MeshVertex {
    vec3 position;  // local units
    vec3 normal;    // unit length, out of the surface
    vec4 colour;    // tint multiplied with the material colour (white for the built-in shapes)
};

class Mesh;
using MeshPtr = std::shared_ptr<const Mesh>;

// One part of a merged figure: a mesh placed in the figure's frame and tinted.
struct MeshPart {
    MeshPtr mesh;
    vec3 position{0.f};  // figure units
    vec3 rotation{0.f};  // Euler angles in degrees (as eulerToQuat)
    vec3 scale{1.f};
    vec4 colour{1.f, 1.f, 1.f, 1.f};  // multiplied with the part's vertex colours
};

class Mesh {
  public:
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    Mesh();
    Mesh(const Mesh& other);      // the same geometry under a new identity
    Mesh(Mesh&& other) noexcept;  // takes the geometry, under a new identity
    Mesh& operator=(const Mesh&) = delete;

    // The built-in shapes (see the top of this file); each call returns the same shared mesh.
    static MeshPtr box();
    static MeshPtr sphere();
    static MeshPtr cylinder();
    static MeshPtr capsule();
    static MeshPtr cone();
    static MeshPtr plane();
    // A new mesh of every part, placed and tinted, in one piece (parts without a mesh are skipped).
    static MeshPtr merge(std::span<const MeshPart> parts);
    static MeshPtr merge(std::initializer_list<MeshPart> parts) {
        return merge(std::span<const MeshPart>(parts.begin(), parts.size()));
    }
    // Turns finished geometry into a shared mesh; computes its bounds.
    static MeshPtr make(Mesh&& geometry);

    // The sphere around the vertices (local units), set by make() and the shapes.
    vec3 boundsCentre() const { return boundsCentre_; }
    float boundsRadius() const { return boundsRadius_; }
    void computeBounds();
    // A number no other mesh of this process has (the renderer keys its GPU copy by it).
    uint64_t id() const { return id_; }

  private:
    vec3 boundsCentre_{0.f};
    float boundsRadius_ = 0.f;
    uint64_t id_;
};

// ---- Materials ------------------------------------------------------------------------------

struct Material {
    vec4 colour{1.f, 1.f, 1.f, 1.f};  // RGBA 0..1; alpha below 1 blends with what is behind
    vec3 emissive{0.f};               // RGB 0..1 added after the light
    bool unlit = false;               // shown as colour + emissive, without light

    // A shared material of this colour (lit, or unlit for effects).
    static std::shared_ptr<Material> make(vec4 colour, bool unlit = false);
};
using MaterialPtr = std::shared_ptr<Material>;

// ---- Components -----------------------------------------------------------------------------

// Draws `mesh` with `material` at its object's world placement (see the top of this file).
class MeshRenderer : public ComponentOf<MeshRenderer> {
  public:
    SK_COMPONENT(MeshRenderer)
    MeshPtr mesh;
    MaterialPtr material;  // nullptr: plain white, lit

    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);  // shares the material; owns none of its own yet

    // A copy of the material that this renderer alone uses (made on the first call, and again
    // after `material` was replaced), for changes that must not reach other renderers.
    Material& ownMaterial();

  private:
    MaterialPtr owned_;
};

// The scene's directional light: shines along its object's forward (+z) axis.
class Light : public ComponentOf<Light> {
  public:
    SK_COMPONENT(Light)
    vec3 colour{1.f, 1.f, 1.f};  // RGB 0..1
    float intensity = 1.f;       // multiplies the colour
};

// ---- The scene's look -----------------------------------------------------------------------

struct RenderSettings {
    vec3 ambient{0.35f, 0.35f, 0.4f};       // light that reaches every surface, RGB 0..1
    bool fog = false;                       // whether fog is drawn
    vec4 fogColour{0.5f, 0.5f, 0.5f, 1.f};  // RGBA 0..1 (alpha unused)
    float fogStart = 10.f;                  // world units from the camera: no fog nearer
    float fogEnd = 100.f;                   // world units: only fog colour beyond
};

// The engine's render settings (added to the engine, as a system, by the first call).
RenderSettings& renderSettings(Engine& engine);

}  // namespace sk
