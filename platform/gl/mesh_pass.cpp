// The 3D pass: gather, cull, sort, instance, draw.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cstddef>
#include <typeinfo>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/gl/gl_util.h"
#include "platform/gl/mesh_pass.h"
#include "platform/gl/program_cache.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Turns the scene into instanced draw calls, in three steps that must run in order each frame:
// gather() walks the objects into an opaque and a blended list, prepare() culls and sorts them and
// flattens them into one instance array, and submit() uploads that array and draws ranges of it.
// The steps share member vectors, and a draw finds its data by position alone, so the lists must
// not change between prepare() and submit(). Items point at the renderers' own mesh pointers, so
// the scene must outlive the frame too. Geometry is cached on the GPU by mesh id and swept now and
// then.
static_assert(sizeof(MeshVertex) == 40, "MeshVertex is uploaded as it is: 3 + 3 + 4 floats");

// Light per vertex (the shapes are low in polygons and lit by one directional light, so it
// looks the same as per pixel on flat faces and close on round ones, for a fraction of the
// fragment work on a software renderer); fog per pixel, as it must be right on big planes.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColour;
layout(location = 8) in vec4 iEmissive;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uLightDir;     // the way the light travels, unit length
uniform vec3 uLightColour;  // colour x intensity; zero without a light
uniform vec3 uAmbient;
out vec4 vColour;
out vec4 vWorld;  // interpolated positions are linear, distances are not: fog takes it per pixel
// Unused by the colour: they give this pass the 2D pass's layout of inputs (see below).
flat out vec4 vSpare0;
flat out vec4 vSpare1;
flat out vec4 vSpare2;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The cofactor matrix carries normals through any scale; its length is normalised away and
    // the sign of the determinant keeps them outward under a mirroring scale.
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float handed = dot(m[0], cof[0]) < 0.0 ? -1.0 : 1.0;
    vec3 n = normalize(cof * aNormal) * handed;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec4 base = aColour * iColour;
    vec3 lit = mix(base.rgb * (uAmbient + uLightColour * diffuse), base.rgb, iEmissive.w);
    vColour = vec4(lit + iEmissive.rgb, base.a);
    vWorld = world;
    vSpare0 = iModel0;
    vSpare1 = iModel1;
    vSpare2 = iModel2;
    gl_Position = uViewProj * world;
}
)";

// A software renderer builds its triangle set-up code once for each layout of fragment inputs,
// and the first frame pays for each build. This pass reads the same layout as the 2D pass's
// programs (two smooth vec4, three flat vec4, every channel read, under a uniform that is never
// true), so one build serves both passes.
const char* kFragmentShader = R"(#version 300 es
precision highp float;
in vec4 vColour;
in vec4 vWorld;
flat in vec4 vSpare0;
flat in vec4 vSpare1;
flat in vec4 vSpare2;
uniform vec3 uEye;
uniform vec4 uFogColour;  // alpha: 1 with fog, 0 without
uniform vec2 uFogRange;   // start distance, 1 / (end - start)
uniform bool uNever;      // never set: false
out vec4 fragColour;
void main() {
    float fog = uFogColour.a * clamp((distance(vWorld.xyz, uEye) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    fragColour = vec4(mix(vColour.rgb, uFogColour.rgb, fog), vColour.a);
    if (uNever) fragColour += vWorld.w + vSpare0 + vSpare1 + vSpare2;
}
)";

constexpr GLuint kInstanceAttrib = 3;  // 3..6 the model matrix, 7 colour, 8 emissive
// Counted in calls of submit() that had something to draw: about five seconds at 60 frames a
// second.
constexpr int kSweepEveryFrames = 300;

// The six planes of the view volume of a projection × view matrix, normalised, facing inwards.
void frustumPlanes(const mat4& m, vec4 out[6]) {
    // glm indexes the column first, so taking one fixed second index across the four columns
    // gathers a row of the matrix.
    const vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z. With x = r0·p
    // and w = r3·p, the left bound becomes (r3 + r0)·p >= 0 and the right one (r3 - r0)·p >= 0.
    out[0] = r3 + r0;
    out[1] = r3 - r0;
    out[2] = r3 + r1;
    out[3] = r3 - r1;
    out[4] = r3 + r2;
    out[5] = r3 - r2;
    // Dividing by the normal's length makes dot(normal, point) + w a distance in world units,
    // which prepare() needs to compare it with a radius.
    for (int i = 0; i < 6; ++i) out[i] /= glm::length(vec3(out[i]));
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

const char* MeshPass::fragmentSource() {
    return kFragmentShader;
}

bool MeshPass::init(Log& log, ProgramCache& programs) {
    // Zero means the program could not be built; nothing has been created by then, so returning
    // false leaves nothing to free.
    program_ = programs.build("mesh", kVertexShader, kFragmentShader, log);
    if (!program_) return false;
    // Locations hold for the life of the program, so they are looked up once. uNever is not
    // fetched: linking sets uniforms to zero, which keeps it false.
    uViewProj_ = gl::uniform(program_, "uViewProj");
    uEye_ = gl::uniform(program_, "uEye");
    uLightDir_ = gl::uniform(program_, "uLightDir");
    uLightColour_ = gl::uniform(program_, "uLightColour");
    uAmbient_ = gl::uniform(program_, "uAmbient");
    uFogColour_ = gl::uniform(program_, "uFogColour");
    uFogRange_ = gl::uniform(program_, "uFogRange");
    glGenBuffers(1, &instanceBuffer_);
    // Room for a fair-sized scene up front; the vectors are cleared, not freed, between frames and
    // so keep their capacity.
    items_.reserve(1024);
    runs_.reserve(64);
    blended_.reserve(256);
    instances_.reserve(1024);
    meshes_.reserve(256);
    return true;
}

void MeshPass::release() {
    for (auto& [id, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vertices);
        glDeleteBuffers(1, &g.indices);
    }
    meshes_.clear();
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (program_) glDeleteProgram(program_);
    // Zeroed names make a second release() harmless, as both deletions above are skipped on zero.
    instanceBuffer_ = program_ = 0;
}

Camera* MeshPass::gather(const Engine& engine) {
    // Everything found in the last frame goes first, including the raw light and camera pointers,
    // which may no longer be valid.
    items_.clear();
    blended_.clear();
    instances_.clear();
    counts_ = {};
    light_ = nullptr;
    camera_ = nullptr;
    cameraTagSeen_ = false;
    for (const auto& root : engine.roots()) walk(*root);
    return camera_;
}

void MeshPass::walk(const SceneObject& obj) {
    // An inactive object ends the walk here for its whole subtree, camera tag and light included.
    if (!obj.activeInHierarchy()) return;
    // The main camera: the camera of the first active object tagged so (as Camera::main).
    if (!cameraTagSeen_ && obj.tag == "MainCamera" && !obj.isDestroyPending()) {
        // Set before the component is looked at: if the first tagged object has no enabled camera,
        // the search still ends and gather() returns nullptr, even when a later tagged object has
        // one.
        cameraTagSeen_ = true;
        Camera* c = obj.get<Camera>();
        camera_ = c && c->enabled ? c : nullptr;
    }
    for (const auto& owned : obj.components()) {
        const Component* c = owned.get();
        if (!c->enabled || c->state.destroyPending) continue;
        // Compares exact types, which makes the static_casts below valid; a class derived from
        // MeshRenderer or Light would not match.
        const std::type_info& type = typeid(*c);
        if (type == typeid(MeshRenderer)) {
            const auto* r = static_cast<const MeshRenderer*>(c);
            if (!r->mesh || r->mesh->indices.empty()) continue;
            // Stands in for a missing material; static, so it is built once and not for each
            // renderer.
            static const Material kPlain;
            const Material& m = r->material ? *r->material : kPlain;
            // The order number is the size of both lists together, which grows by one with each
            // renderer: after 3 opaque and 2 blended ones the next gets 5. It is therefore unique
            // across the lists and can settle any tie in depth. Depth stays 0 until prepare()
            // measures it.
            Item it{&r->mesh,
                    r->mesh->id(),
                    uint32_t(items_.size() + blended_.size()),
                    obj.localToWorld(),
                    m.colour,
                    vec4(m.emissive, m.unlit ? 1.f : 0.f),
                    0.f,
                    false};
            // A negative determinant means an odd number of flipped axes: scale (-1, 1, 1) gives
            // -1 and is mirrored, (-1, -1, 1) gives +1 and is only a rotation.
            it.mirrored = glm::determinant(glm::mat3(it.model)) < 0.f;
            (m.colour.a < 1.f ? blended_ : items_).push_back(it);
        } else if (type == typeid(Light) && !light_) {
            // The first enabled light in walk order wins; later ones are ignored.
            light_ = static_cast<const Light*>(c);
        }
    }
    for (const auto& child : obj.children()) walk(*child);
}

MeshPass::GpuMesh* MeshPass::upload(const MeshPtr& mesh) {
    // One lookup both finds and inserts. A known id returns at once, so changes to a mesh's arrays
    // under the same id do not reach the GPU. The returned pointer stays valid while other meshes
    // are added, and until sweep() or release() erases the entry.
    auto [it, fresh] = meshes_.try_emplace(mesh->id());
    GpuMesh& g = it->second;
    if (!fresh) return &g;
    // Held weakly, so the cache does not keep the mesh alive and sweep() can tell when its last
    // owner is gone.
    g.mesh = mesh;
    g.indexCount = GLsizei(mesh->indices.size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vertices);
    glGenBuffers(1, &g.indices);
    // The vertex array must be bound before the index buffer, because it records the
    // GL_ELEMENT_ARRAY_BUFFER binding; drawRun() then needs to bind only the array.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(MeshVertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    // With 65,535 vertices the highest index is 65,534, which fits in 16 bits and halves the index
    // memory; one vertex more switches to 32 bits.
    if (mesh->vertices.size() <= 0xFFFF) {
        shortIndices_.assign(mesh->indices.begin(), mesh->indices.end());
        g.indexType = GL_UNSIGNED_SHORT;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(shortIndices_.size() * sizeof(uint16_t)),
                     shortIndices_.data(), GL_STATIC_DRAW);
    } else {
        g.indexType = GL_UNSIGNED_INT;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)),
                     mesh->indices.data(), GL_STATIC_DRAW);
    }
    const auto stride = GLsizei(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, colour)));
    // Divisor 1 advances locations 3 to 8 once per instance instead of once per vertex. Their
    // pointers are left to drawRun(), as they differ for each run.
    for (GLuint a = kInstanceAttrib; a < kInstanceAttrib + 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // Unbound so that a later index buffer binding cannot alter this vertex array.
    glBindVertexArray(0);
    return &g;
}

void MeshPass::drawRun(const GpuMesh& g, size_t first, size_t count) {
    glBindVertexArray(g.vao);
    // glVertexAttribPointer captures the buffer bound at the time of the call, and upload() may
    // have left a mesh's vertex buffer bound, so this bind is needed for every run.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // OpenGL ES 3.0 has no base instance: the run's attributes start at its first instance.
    const auto stride = GLsizei(sizeof(Instance));
    // An Instance is 96 bytes (64 for the matrix, 16 + 16 for the colours), so a run starting at
    // instance 10 has its matrix at byte 960, its colour at 1024 and its emissive at 1040.
    const size_t base = first * sizeof(Instance);
    for (GLuint col = 0; col < 4; ++col)
        glVertexAttribPointer(kInstanceAttrib + col, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + col * sizeof(vec4)));
    glVertexAttribPointer(kInstanceAttrib + 4, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, colour)));
    glVertexAttribPointer(kInstanceAttrib + 5, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, emissive)));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, g.indexType, nullptr, GLsizei(count));
    ++counts_.batches;
}

void MeshPass::prepare(const Camera& camera, vec2 screen) {
    // Kept in members with the eye position, so that submit() draws with the same view the culling
    // used.
    viewProj_ = camera.projection(screen) * camera.view();
    eye_ = camera.object().position();
    const vec3 eye = eye_;
    const vec3 forward = camera.object().forward();
    vec4 planes[6];
    frustumPlanes(viewProj_, planes);

    // Cull against the view volume; measure depth for the blended order.
    auto visible = [&](Item& it) {
        const Mesh& mesh = **it.mesh;
        const vec3 centre = vec3(it.model * vec4(mesh.boundsCentre(), 1.f));
        // The columns' lengths are the scale along each axis, and the largest one sizes the
        // sphere: scale (1, 3, 2) turns a radius of 0.5 into 1.5.
        const float scale =
            std::max({glm::length(vec3(it.model[0])), glm::length(vec3(it.model[1])),
                      glm::length(vec3(it.model[2]))});
        const float radius = mesh.boundsRadius() * scale;
        // Dropped only when the sphere lies wholly behind one plane: with radius 1.5, a centre 1
        // unit outside is kept and one 2 units outside is not. A sphere near a corner can pass all
        // six tests unseen, which costs a draw but no error in the picture.
        for (const vec4& p : planes)
            if (glm::dot(vec3(p), centre) + p.w < -radius) return false;
        // Measured along the view direction, not straight to the eye, and negative for a centre
        // behind the camera.
        it.depth = glm::dot(centre - eye, forward);
        return true;
    };
    const size_t gathered = items_.size() + blended_.size();
    std::erase_if(items_, [&](Item& it) { return !visible(it); });
    std::erase_if(blended_, [&](Item& it) { return !visible(it); });
    counts_.drawn = int(items_.size() + blended_.size());
    counts_.culled = int(gathered) - counts_.drawn;

    // Opaque ones grouped by mesh, near to far within each group (hidden pixels then fail the
    // depth test before they are shaded); blended ones from far to near. Ties keep the scene's
    // order, so that coplanar surfaces do not swap from frame to frame.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.meshId != b.meshId) return a.meshId < b.meshId;
        // Where the two differ, this puts the unmirrored ones first, so each winding forms one
        // unbroken stretch within its mesh.
        if (a.mirrored != b.mirrored) return b.mirrored;
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
    std::sort(blended_.begin(), blended_.end(), [](const Item& a, const Item& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });

    // Opaque instances first, then blended, each in sorted order: opaque item i is instance i, and
    // blended item i is instance items_.size() + i. submit() relies on this layout.
    instances_.clear();
    for (const Item& it : items_) instances_.push_back({it.model, it.colour, it.emissive});
    for (const Item& it : blended_) instances_.push_back({it.model, it.colour, it.emissive});
}

void MeshPass::submit(const RenderSettings& look) {
    if (instances_.empty()) return;
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &viewProj_[0][0]);
    glUniform3fv(uEye_, 1, &eye_[0]);
    // Without a light the zero colour cancels the diffuse term, so only ambient and emissive
    // remain and the default direction has no effect.
    vec3 lightDir(0.f, -1.f, 0.f), lightColour(0.f);
    if (light_) {
        lightDir = light_->object().forward();
        lightColour = light_->colour * light_->intensity;
    }
    glUniform3fv(uLightDir_, 1, &lightDir[0]);
    glUniform3fv(uLightColour_, 1, &lightColour[0]);
    glUniform3fv(uAmbient_, 1, &look.ambient[0]);
    const vec4 fog(vec3(look.fogColour), look.fog ? 1.f : 0.f);
    glUniform4fv(uFogColour_, 1, &fog[0]);
    const float span = look.fogEnd - look.fogStart;
    // The inverse saves the shader a division: fog from 10 to 60 gives 0.02, so distance 35 yields
    // (35 - 10) * 0.02 = 0.5. An empty or reversed range would divide by zero or turn negative;
    // the factor 1e4 makes it a sharp edge at the start distance instead.
    glUniform2f(uFogRange_, look.fogStart, span > 1e-4f ? 1.f / span : 1e4f);

    // One upload for the whole frame, into a fresh buffer (the driver keeps the old one in use).
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = instances_.size() * sizeof(Instance);
    // Grows at least twofold, so a slowly growing scene seldom resizes: from 9,600 bytes (100
    // instances), one instance more gives 19,200 and not 9,696.
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());

    // The world is left-handed, so outward faces appear clockwise on the screen.
    glEnable(GL_DEPTH_TEST);
    // With GL_LESS an equal depth fails, so of two coplanar opaque surfaces the one drawn first
    // stays.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    // One run per mesh, the runs from the one with the nearest object on.
    runs_.clear();
    // Relies on the sort by mesh and winding in prepare(): mesh ids 7, 7, 9 give the runs (first
    // 0, count 2) and (first 2, count 1). The first item of a run is its nearest, so its depth
    // serves for the whole run.
    for (size_t i = 0; i < items_.size();) {
        size_t j = i + 1;
        while (j < items_.size() && items_[j].meshId == items_[i].meshId &&
               items_[j].mirrored == items_[i].mirrored)
            ++j;
        runs_.push_back({items_[i].depth, uint32_t(i), uint32_t(j - i), items_[i].mirrored});
        i = j;
    }
    // Only the runs are reordered, never items_, so that each run's first index still matches the
    // uploaded instances.
    std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.first < b.first;
    });
    for (const Run& run : runs_) {
        // Mirroring reverses the winding on the screen; without the switch, culling would remove
        // the outward faces and show the inner ones.
        glFrontFace(run.mirrored ? GL_CCW : GL_CW);
        if (GpuMesh* g = upload(*items_[run.first].mesh)) drawRun(*g, run.first, run.count);
    }
    if (!blended_.empty()) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.5
        // over 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still hidden by opaque ones but write no depth, so they cannot hide
        // each other.
        glDepthMask(GL_FALSE);
        const size_t base = items_.size();
        // Merges only neighbours, as the far-to-near order must hold: meshes A, A, B, A take three
        // draws, not two.
        for (size_t i = 0; i < blended_.size();) {
            size_t j = i + 1;
            while (j < blended_.size() && blended_[j].meshId == blended_[i].meshId &&
                   blended_[j].mirrored == blended_[i].mirrored)
                ++j;
            glFrontFace(blended_[i].mirrored ? GL_CCW : GL_CW);
            if (GpuMesh* g = upload(*blended_[i].mesh)) drawRun(*g, base + i, j - i);
            i = j;
        }
        // Depth writes go back on because glClear obeys this mask as well; left off, a later depth
        // clear would do nothing.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glFrontFace(GL_CW);
    glBindVertexArray(0);
    // Runs after the last draw, when no pointer from upload() is in use any more.
    if (++framesSinceSweep_ >= kSweepEveryFrames) sweep();
}

void MeshPass::sweep() {
    framesSinceSweep_ = 0;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            // GpuMesh has no destructor that frees GL objects, so they must be deleted before the
            // entry holding their names is erased.
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertices);
            glDeleteBuffers(1, &it->second.indices);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sk
