// The UI atlas: baking the sprites, packing glyphs on shelves.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gl/sprite_shapes.h"
#include "platform/gl/ui_atlas.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr int kSpriteCount = int(Sprite::Count);
constexpr int kCellsPerRow = UIAtlas::kSize / UIAtlas::kSpriteCell;
constexpr float kSpriteSpread = 0.15f;  // shape units from the edge to full in or out
constexpr int kSolidBlock = 4;          // texels of the solid block's side
constexpr int kGap = 1;                 // empty texels around each glyph
static_assert((kSpriteCount + kCellsPerRow - 1) / kCellsPerRow * UIAtlas::kSpriteCell +
                      kSolidBlock + 4 * kGap <
                  UIAtlas::kStartRows,
              "the sprites and the solid block fit in the rows the texture starts with");

// An empty texture of kSize x `rows` texels, bound.
GLuint makeTexture(int rows) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // No contents: every texel a quad samples is uploaded first (a sprite's whole cell, the
    // solid block, a glyph with its empty border), so no zeros need be sent.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, UIAtlas::kSize, rows, 0, GL_RED, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void UIAtlas::init() {
    texture_ = makeTexture(kStartRows);
    rows_ = kStartRows;

    // The sprites, in rows of cells from the top, are baked when first drawn.
    const int rows = (kSpriteCount + kCellsPerRow - 1) / kCellsPerRow;
    baked_.assign(size_t(kSpriteCount), false);

    // The solid block sits at the start of the row below the sprites.
    const int solidY = rows * kSpriteCell + kGap;
    const std::vector<uint8_t> full(kSolidBlock * kSolidBlock, 255);
    glTexSubImage2D(GL_TEXTURE_2D, 0, kGap, solidY, kSolidBlock, kSolidBlock, GL_RED,
                    GL_UNSIGNED_BYTE, full.data());
    solid_ =
        vec2(float(kGap) + kSolidBlock * 0.5f, float(solidY) + kSolidBlock * 0.5f) / float(kSize);
    glyphTop_ = solidY + kSolidBlock + kGap;
    clearGlyphs();
    glyphs_.reserve(1024);
    bitmap_.reserve(256 * 256);
    padded_.reserve(260 * 260);
}

void UIAtlas::release() {
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    rows_ = 0;
    glyphs_.clear();
}

std::vector<uint8_t> UIAtlas::bakeSprites() {
    constexpr size_t kCellBytes = size_t(kSpriteCell) * kSpriteCell;
    std::vector<uint8_t> cells(kCellBytes * kSpriteCount, 0);
    for (int i = 0; i < kSpriteCount; ++i)
        bakeSprite(Sprite(i), kSpriteCell, kSpriteSpread, &cells[kCellBytes * size_t(i)],
                   kSpriteCell);
    return cells;
}

void UIAtlas::useBakedSprites(const std::vector<uint8_t>& cells) {
    constexpr size_t kCellBytes = size_t(kSpriteCell) * kSpriteCell;
    if (!texture_ || cells.size() != kCellBytes * kSpriteCount) return;
    for (int i = 0; i < kSpriteCount; ++i)
        if (!baked_[size_t(i)]) uploadSprite(i, &cells[kCellBytes * size_t(i)]);
}

UIAtlas::Region UIAtlas::sprite(Sprite s) {
    const int i = int(s) < kSpriteCount ? int(s) : int(Sprite::Rounded);
    const int x = (i % kCellsPerRow) * kSpriteCell, y = (i / kCellsPerRow) * kSpriteCell;
    if (texture_ && !baked_[size_t(i)]) {
        bitmap_.assign(size_t(kSpriteCell) * kSpriteCell, 0);
        bakeSprite(Sprite(i), kSpriteCell, kSpriteSpread, bitmap_.data(), kSpriteCell);
        uploadSprite(i, bitmap_.data());
    }
    const float cx = float(x), cy = float(y);
    // Half a texel in from the cell's border, so that filtering never reads a neighbour.
    const float in = 0.5f, n = float(kSize);
    return {vec2(cx + in, cy + in) / n, vec2(cx + kSpriteCell - in, cy + kSpriteCell - in) / n};
}

bool UIAtlas::glyph(const Font& font, uint32_t codepoint, int pixelSize, Region& out) {
    const Key key{&font, codepoint, pixelSize};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        out = it->second;
        return true;
    }
    int w = 0, h = 0;
    font.rasterize(codepoint, pixelSize, bitmap_, w, h);
    return place(key, bitmap_.data(), w, h, out);
}

bool UIAtlas::outline(const Font& font, uint32_t codepoint, int pixelSize, int radius,
                      std::span<const glm::ivec2> offsets, uint8_t alpha, Region& out) {
    const Key key{&font, codepoint, pixelSize, radius | int(alpha) << 8};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        out = it->second;
        return true;
    }
    int w = 0, h = 0;
    font.rasterize(codepoint, pixelSize, bitmap_, w, h);
    if (w <= 0 || h <= 0) return place(key, bitmap_.data(), 0, 0, out);
    // Each texel is covered as the copies' blending would cover it: what shows through all of
    // them is the product of what each lets through (their coverage times their opacity).
    const int ow = w + 2 * radius, oh = h + 2 * radius;
    const float perLevel = float(alpha) / 255.f / 255.f;
    through_.assign(size_t(ow) * size_t(oh), 1.f);
    for (const glm::ivec2& o : offsets) {
        if (std::abs(o.x) > radius || std::abs(o.y) > radius) continue;  // outside the bitmap
        for (int gy = 0; gy < h; ++gy) {
            float* row = &through_[size_t(gy + radius + o.y) * size_t(ow) + size_t(radius + o.x)];
            const uint8_t* g = &bitmap_[size_t(gy) * size_t(w)];
            for (int gx = 0; gx < w; ++gx) row[gx] *= 1.f - perLevel * float(g[gx]);
        }
    }
    ring_.resize(through_.size());
    for (size_t i = 0; i < through_.size(); ++i)
        ring_[i] = uint8_t(std::lround((1.f - through_[i]) * 255.f));
    if (!place(key, ring_.data(), ow, oh, out)) return false;
    // The glyph itself is drawn over its outline: it is placed now, from the same bitmap.
    const Key plain{&font, codepoint, pixelSize};
    Region unused;
    if (!glyphs_.contains(plain)) place(plain, bitmap_.data(), w, h, unused);
    return true;
}

void UIAtlas::clearGlyphs() {
    glyphs_.clear();
    penX_ = kGap;
    penY_ = glyphTop_ + kGap;
    shelfH_ = 0;
}

// ---- Internal functions ---------------------------------------------------------------------

void UIAtlas::uploadSprite(int index, const uint8_t* cell) {
    const int x = (index % kCellsPerRow) * kSpriteCell, y = (index / kCellsPerRow) * kSpriteCell;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, kSpriteCell, kSpriteCell, GL_RED, GL_UNSIGNED_BYTE,
                    cell);
    baked_[size_t(index)] = true;
}

bool UIAtlas::place(const Key& key, const uint8_t* bitmap, int w, int h, Region& out) {
    if (w <= 0 || h <= 0) {
        out = {vec2(0.f), vec2(0.f)};
        glyphs_.emplace(key, out);
        return true;
    }
    if (w + 2 * kGap > kSize) return false;
    if (penX_ + w + kGap > kSize) {  // next shelf
        penX_ = kGap;
        penY_ += shelfH_ + 2 * kGap;
        shelfH_ = 0;
    }
    if (penY_ + h + kGap > kSize) return false;
    if (penY_ + h + kGap > rows_ && !grow(penY_ + h + kGap)) return false;
    // Uploaded with its empty border, so that texels left by glyphs cleared earlier never
    // reach a filtered edge.
    const int pw = w + 2 * kGap, ph = h + 2 * kGap;
    padded_.assign(size_t(pw) * size_t(ph), 0);
    for (int y = 0; y < h; ++y)
        std::copy_n(&bitmap[size_t(y) * size_t(w)], w, &padded_[size_t(y + kGap) * pw + kGap]);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, penX_ - kGap, penY_ - kGap, pw, ph, GL_RED, GL_UNSIGNED_BYTE,
                    padded_.data());
    const float n = float(kSize);
    out = {vec2(float(penX_), float(penY_)) / n, vec2(float(penX_ + w), float(penY_ + h)) / n};
    glyphs_.emplace(key, out);
    penX_ += w + 2 * kGap;
    shelfH_ = std::max(shelfH_, h);
    ++added_;
    return true;
}

bool UIAtlas::grow(int rows) {
    int next = rows_;
    while (next < rows && next < kSize) next *= 2;
    next = std::min(next, kSize);
    // The old texture is read through a framebuffer of its own (R8 can be drawn to, so it can
    // be read from); the drawing's framebuffer binding is put back after.
    GLint readBefore = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBefore);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool readable = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    GLuint bigger = 0;
    if (readable) {
        bigger = makeTexture(next);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kSize, rows_);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readBefore));
    glDeleteFramebuffers(1, &fbo);
    if (!readable) return false;
    glDeleteTextures(1, &texture_);
    texture_ = bigger;
    rows_ = next;
    return true;
}

}  // namespace sk
