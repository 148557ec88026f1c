// The archery content's look helpers: colours, tinted parts, merged renderers, materials.

// ---- Includes -------------------------------------------------------------------------------
#include "content/archery/archery_parts.h"

namespace sk::archery_content {

// ---- Public functions -----------------------------------------------------------------------

vec4 rgb(int hex, float alpha) {
    // Each channel is shifted down, masked to 8 bits and divided by 255, so 0xff8000 gives 1,
    // about 0.502 and 0. Bits above the low 24 are dropped; alpha comes from the argument alone.
    return {float((hex >> 16) & 0xff) / 255.f, float((hex >> 8) & 0xff) / 255.f,
            float(hex & 0xff) / 255.f, alpha};
}

MeshPart part(const MeshPtr& mesh, vec3 position, vec3 scale, vec4 colour, vec3 rotation) {
    MeshPart p;
    p.mesh = mesh;
    p.position = position;
    p.rotation = rotation;
    p.scale = scale;
    p.colour = colour;
    return p;
}

MeshRenderer& show(SceneObject& obj, std::initializer_list<MeshPart> parts, MaterialPtr material) {
    MeshRenderer& r = obj.add<MeshRenderer>();
    // One renderer carries one material for all the parts, so tints that differ between parts must
    // come from each part's own colour.
    r.mesh = Mesh::merge(parts);
    r.material = material ? std::move(material) : litWhite();
    return r;
}

MaterialPtr litWhite() {
    // Made on the first call, then shared by every caller: changing it through one renderer would
    // change the others too.
    static const MaterialPtr white = Material::make({1, 1, 1, 1});
    return white;
}

MaterialPtr glow(vec4 colour) {
    // Unlike litWhite, each call makes a new material.
    return Material::make(colour, true);
}

}  // namespace sk::archery_content
