// The UI's one texture: the sprites (each baked as a distance field the first time it is
// drawn, or all of them beforehand off the main thread), a solid texel for plain
// rectangles, and the glyphs of the labels (coverage bitmaps at the exact pixel sizes the UI
// lays text out at, added the first time each is drawn).
//
// Texture coordinates: (0, 0) is the first byte row uploaded, which is the top of every
// bitmap, so a quad's top-left corner takes a region's uv0. Regions are fractions of a square
// of kSize texels; the texture holds only the rows in use so far (at first kStartRows, which
// is more than a first screen's text needs), and grows, keeping its texels, when a glyph needs
// rows below them. A driver clears a texture's memory when it makes one, and 4 MB of it at
// start cost a software renderer milliseconds before the first frame. The shader maps a
// region's v to the texture's with scale(). When the glyph part is full the renderer clears it
// and adds the glyphs of the frame again (clearGlyphs). Main thread, with the renderer's GL
// context current.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <GLES3/gl3.h>

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/ui.h"

namespace sk {

class UIAtlas {
  public:
    static constexpr int kSize = 2048;      // texels per side
    static constexpr int kSpriteCell = 96;  // texels per sprite cell side
    static constexpr int kStartRows = 512;  // texel rows the texture starts with
    struct Region {
        vec2 uv0, uv1;  // top-left and bottom-right texture coordinates
    };

    UIAtlas() = default;
    UIAtlas(const UIAtlas&) = delete;
    UIAtlas& operator=(const UIAtlas&) = delete;

    // Makes the texture (the sprites are baked on first use).
    void init();
    void release();
    GLuint texture() const { return texture_; }
    // Texel rows the texture holds now (kStartRows to kSize).
    int rows() const { return rows_; }
    // What a region's coordinates are multiplied by to sample the texture.
    vec2 scale() const { return {1.f, float(kSize) / float(rows_)}; }

    // The cell of a sprite (Sprite::None and Sprite::Rounded have cells too), baked now if it
    // was not yet.
    Region sprite(Sprite s);
    // Every sprite's cell, baked one after another (kSpriteCell² bytes each, in the order of
    // Sprite). Needs no GL: any thread may bake them, to be handed over with useBakedSprites.
    static std::vector<uint8_t> bakeSprites();
    // Uploads the cells of bakeSprites() (after init); cells of any other size are not used, and
    // the sprites are then baked when first drawn.
    void useBakedSprites(const std::vector<uint8_t>& cells);
    // The centre of a fully covered texel, for plain rectangles.
    vec2 solid() const { return solid_; }
    // A glyph's bitmap in the atlas, rasterised on first use; false when the glyph part is full.
    // A blank glyph (w or h 0) gives an empty region and true.
    bool glyph(const Font& font, uint32_t codepoint, int pixelSize, Region& out);
    // A glyph's outline `radius` pixels wide, made on first use: the coverage of the glyph
    // drawn at each of `offsets` (whole pixels, each within `radius` on both axes) in one colour
    // of opacity `alpha` (0 to 255), over one another, as one bitmap `radius` texels larger on
    // each side than the glyph's. One opaque quad of that colour draws what the copies would;
    // false when the glyph part is full.
    bool outline(const Font& font, uint32_t codepoint, int pixelSize, int radius,
                 std::span<const glm::ivec2> offsets, uint8_t alpha, Region& out);
    // Forgets every glyph (their texels are reused).
    void clearGlyphs();
    // Glyphs rasterised since the start (each at most once until a clear).
    uint64_t glyphsAdded() const { return added_; }

  private:
    struct Key {
        const Font* font;
        uint32_t codepoint;
        int pixelSize;
        int outline = 0;  // the outline's radius and 256 x its opacity; 0 for the glyph itself
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            // In 64 bits whatever size_t is (a shift by 40 is undefined in a 32-bit size_t),
            // then folded to size_t.
            const uint64_t h = uint64_t(std::hash<const void*>()(k.font)) ^
                               (uint64_t(k.codepoint) * 0x9E3779B97F4A7C15ull) ^
                               (uint64_t(k.pixelSize) << 40) ^ (uint64_t(k.outline) << 56);
            return size_t(h ^ (h >> 32));
        }
    };

    GLuint texture_ = 0;
    int rows_ = 0;
    vec2 solid_{0.f};
    int glyphTop_ = 0;  // first texel row of the glyph part
    int penX_ = 0, penY_ = 0, shelfH_ = 0;
    std::unordered_map<Key, Region, KeyHash> glyphs_;
    std::vector<uint8_t> bitmap_, padded_, ring_;  // rasterising scratch
    std::vector<float> through_;                   // an outline's light let through, by texel
    std::vector<bool> baked_;                      // by sprite
    void uploadSprite(int index, const uint8_t* cell);
    // Packs a w x h bitmap onto the glyph shelves, uploads it and keeps its region under `key`;
    // false when the glyph part is full.
    bool place(const Key& key, const uint8_t* bitmap, int w, int h, Region& out);
    // A texture of at least `rows` rows (a power of two, at most kSize) in place of the one
    // there, with its texels; false, keeping the old one, when the driver cannot copy them.
    bool grow(int rows);
    uint64_t added_ = 0;
};

}  // namespace sk
