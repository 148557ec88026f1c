// The 3D pass of the renderer: every visible mesh renderer of the scene, lit by the scene's
// directional light and ambient, fogged, seen by the main camera.
//
// Each frame the pass gathers the renderers of active objects in one walk of the scene (the
// light and the main camera in the same walk), drops those outside the camera's view, sorts the
// opaque ones by mesh so that every mesh is one instanced draw, and draws the blended ones after
// them from far to near. Per-object data (placement, colour) goes to the GPU in one buffer per
// frame; mesh geometry is uploaded once, the first time a mesh is seen, and freed a little after
// the last renderer lets go of it. After the first frames it allocates nothing.
//
// Needs the renderer's GL context current for init(), draw() and release().
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <GLES3/gl3.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render.h"

namespace sk {

class ProgramCache;

class Camera;
class Log;

// What one frame of the pass did.
struct MeshPassCounts {
    int drawn = 0;    // renderers drawn
    int culled = 0;   // renderers outside the view
    int batches = 0;  // draw calls
};

class MeshPass {
  public:
    MeshPass() = default;
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // Builds the program and buffers; false (with an error line) when the driver refuses.
    bool init(Log& log, ProgramCache& programs);
    // Frees every GL object.
    void release();
    // Walks the scene: finds the main camera (as Camera::main does), the light and the renderers.
    // Returns the main camera, or nullptr.
    Camera* gather(const Engine& engine);
    // Culls and sorts what gather() found, as `camera` sees it on a screen of `screen` pixels,
    // and lays out the frame's instance data (no GL).
    void prepare(const Camera& camera, vec2 screen);
    // Draws what prepare() kept, in the scene's light and fog.
    void submit(const RenderSettings& look);
    const MeshPassCounts& counts() const { return counts_; }
    // The fragment shader's source.
    static const char* fragmentSource();

  private:
    // One renderer of this frame.
    struct Item {
        const MeshPtr* mesh;  // the renderer's own pointer (alive through the frame)
        uint64_t meshId;
        uint32_t order;  // in the scene walk
        mat4 model;
        vec4 colour;
        vec4 emissive;  // w: 1 for unlit
        float depth;    // distance from the camera along its view, for the blended order
        bool mirrored;  // a mirroring scale: its triangles appear wound the other way
    };
    // The per-instance attributes, as the vertex shader reads them.
    struct Instance {
        mat4 model;
        vec4 colour;
        vec4 emissive;
    };
    // The opaque instances of one mesh, and the depth of its nearest one.
    struct Run {
        float depth;
        uint32_t first, count;
        bool mirrored;
    };
    struct GpuMesh {
        std::weak_ptr<const Mesh> mesh;  // expired: the geometry is freed at the next sweep
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
        GLenum indexType = GL_UNSIGNED_SHORT;  // 32-bit indices only for meshes that need them
    };

    void walk(const SceneObject& obj);
    GpuMesh* upload(const MeshPtr& mesh);
    void drawRun(const GpuMesh& gpu, size_t firstInstance, size_t count);
    void sweep();

    GLuint program_ = 0;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    GLint uViewProj_ = -1, uEye_ = -1, uLightDir_ = -1, uLightColour_ = -1, uAmbient_ = -1,
          uFogColour_ = -1, uFogRange_ = -1;

    std::vector<Item> items_;          // this frame's renderers, then the sorted opaque ones
    std::vector<Item> blended_;        // this frame's blended renderers
    std::vector<Instance> instances_;  // staging for the instance buffer
    std::vector<Run> runs_;
    std::unordered_map<uint64_t, GpuMesh> meshes_;  // by Mesh::id
    std::vector<uint16_t> shortIndices_;            // upload scratch
    const Light* light_ = nullptr;
    mat4 viewProj_{1.f};
    vec3 eye_{0.f};
    Camera* camera_ = nullptr;
    bool cameraTagSeen_ = false;
    int framesSinceSweep_ = 0;
    MeshPassCounts counts_;
};

}  // namespace sk
