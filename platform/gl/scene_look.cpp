// Materials, the mesh renderer's own material, and the scene's render settings. No GL here.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"
#include "platform/render.h"

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

namespace {

// Holds an engine's render settings; puts them back to the defaults when a scene unloads.
class SceneLookSystem : public System {
  public:
    const char* systemName() const override { return "scene look"; }
    void sceneUnloading(Engine&) override { settings = RenderSettings{}; }
    RenderSettings settings;
};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::shared_ptr<Material> Material::make(vec4 colour, bool unlit) {
    auto m = std::make_shared<Material>();
    m->colour = colour;
    m->unlit = unlit;
    return m;
}

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : ComponentOf<MeshRenderer>(other), mesh(other.mesh), material(other.material) {}

Material& MeshRenderer::ownMaterial() {
    if (!owned_ || material != owned_) {
        owned_ = std::make_shared<Material>(material ? *material : Material{});
        material = owned_;
    }
    return *owned_;
}

RenderSettings& renderSettings(Engine& engine) {
    if (auto* s = engine.system<SceneLookSystem>()) return s->settings;
    auto owned = std::make_unique<SceneLookSystem>();
    SceneLookSystem& s = *owned;
    engine.addSystem(std::move(owned));
    return s.settings;
}

}  // namespace sk
