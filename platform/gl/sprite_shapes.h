// The UI's sprites, drawn by us: each is a signed-distance shape in a square, baked once into
// the renderer's atlas and drawn at any size with smooth edges.
//
// Shape space: the square [−1, 1]², x to the right, y up; a distance is negative inside the
// shape, in the same units. Every shape stays within ±0.95 so that its edge fades inside the
// cell. Sprite::None (a plain rectangle) and Sprite::Rounded (a rounded rectangle of any aspect
// ratio) are drawn without the atlas.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>

#include "platform/ui.h"

namespace sk {

// The signed distance from `p` (shape space) to the sprite's edge.
float spriteDistance(Sprite sprite, vec2 p);
// Bakes a sprite into a `cell` × `cell` block of bytes (rows top to bottom, `stride` bytes
// apart): 128 on the edge, rising inside, reaching 0 or 255 `spread` shape units away.
void bakeSprite(Sprite sprite, int cell, float spread, uint8_t* out, int stride);

}  // namespace sk
