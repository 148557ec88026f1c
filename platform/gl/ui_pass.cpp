// The UI pass: draw list → cropped quads → one draw.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/gl/gl_util.h"
#include "platform/gl/program_cache.h"
#include "platform/gl/ui_pass.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

const char* kVertexShader = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aCoord;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aFill;
uniform vec2 uScreen;
uniform vec2 uAtlasScale;  // atlas coordinates to the texture's (it holds only the rows in use)
out vec4 vCoord;
out vec4 vSpare;  // unused by the colour: it gives the 3D pass's layout of inputs
flat out vec4 vColour;
flat out vec4 vShape;
flat out vec4 vFill;
void main() {
    vCoord = vec4(aCoord.xy * uAtlasScale, aCoord.zw);
    vSpare = vec4(aPos, -aPos);  // four distinct values, or the linker folds copies away
    vColour = aColour;
    vShape = aShape;
    vFill = aFill;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// ATLAS is defined before this text: 0 for the program of plain and rounded rectangles, 1 for
// the one of glyphs and sprites, the only one that samples the atlas. Within a program the
// quad's shape (vShape.w) picks the coverage, and a radial fill is cut where vFill.w is not 0;
// a software renderer pays for each program's first use (in the first frame), and two programs
// cost two, where a program per shape and fill cost up to eight. Each program reads every
// input, whether its shape needs it or not: the software renderer builds its triangle set-up
// code once for each layout of inputs, so with one layout for both programs and the 3D pass
// (two smooth vec4, three flat vec4, every channel read) the first frame builds it once.
const char* kFragmentShader = R"(
precision highp float;
uniform sampler2D uAtlas;
uniform bool uNever;   // never set: false
in vec4 vCoord;        // xy: atlas coordinates; zw: -1..1 across the item's rect, y up
in vec4 vSpare;
flat in vec4 vColour;
flat in vec4 vShape;   // rounded: xy half size, z corner radius, in pixels; w the Shape
flat in vec4 vFill;    // radial fill: xy the direction where it ends, z 1 past half a turn,
                       // w +1 clockwise, -1 anticlockwise; all 0 without one
out vec4 fragColour;
void main() {
#if ATLAS
    // A glyph's coverage as it is, a sprite's distance field through a smooth edge.
    float t = texture(uAtlas, vCoord.xy).r;
    float w = max(fwidth(t) * 0.7, 0.004);
    float a = vShape.w < 2.5 ? t : smoothstep(0.5 - w, 0.5 + w, t);
#else
    vec2 q = abs(vCoord.zw * vShape.xy) - (vShape.xy - vShape.z);
    float edge = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    float a = vShape.w < 0.5 ? 1.0 : clamp(0.5 - edge, 0.0, 1.0);
#endif
    // From 12 o'clock: a point is filled when it lies in the right half and before the end
    // direction (up to half a turn), or in either (past half a turn).
    vec2 p = vec2(vCoord.z * vFill.w, vCoord.w);
    float right = step(0.0, p.x);
    float before = step(p.x * vFill.y - p.y * vFill.x, 0.0);
    if (vFill.w != 0.0) a *= mix(right * before, max(right, before), vFill.z);
    if (uNever) a += dot(vCoord, vFill) + dot(vSpare, vShape);
    fragColour = vec4(vColour.rgb, vColour.a * a);
}
)";

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::string UIPass::fragmentSource(int program) {
    return "#version 300 es\n#define ATLAS " + std::to_string(program) + "\n" + kFragmentShader;
}

bool UIPass::init(Log& log, ProgramCache& programs) {
    static const char* kNames[kPrograms] = {"ui shapes", "ui atlas"};
    for (int i = 0; i < kPrograms; ++i) {
        const std::string vs = "#version 300 es\n" + std::string(kVertexShader);
        const std::string fs = fragmentSource(i);
        programs_[size_t(i)] = programs.build(kNames[i], vs.c_str(), fs.c_str(), log);
        if (!programs_[size_t(i)]) return false;
        uScreen_[size_t(i)] = gl::uniform(programs_[size_t(i)], "uScreen");
        uAtlas_[size_t(i)] = gl::uniform(programs_[size_t(i)], "uAtlas");
        uAtlasScale_[size_t(i)] = gl::uniform(programs_[size_t(i)], "uAtlasScale");
    }
    atlas_.init();

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const auto stride = GLsizei(sizeof(Vertex));
    auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
    static_assert(offsetof(Vertex, local) == offsetof(Vertex, uv) + sizeof(vec2),
                  "uv and local are read as one vec4");
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, colour)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, shape)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, fill)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBindVertexArray(0);
    vertices_.reserve(4 * 2048);
    grouped_.reserve(4 * 2048);
    quads_.reserve(2048);
    groups_.reserve(256);
    ready_ = true;
    return true;
}

void UIPass::release() {
    atlas_.release();
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    for (GLuint& p : programs_) {
        if (p) glDeleteProgram(p);
        p = 0;
    }
    vao_ = vertexBuffer_ = indexBuffer_ = 0;
    ready_ = false;
}

void UIPass::addQuad(const QuadSpec& q, const ScreenRect& clip) {
    const ScreenRect& r = q.rect;
    if (r.empty()) return;
    // Keep the part inside the clip rect and the fill range.
    const float cx0 = std::max(q.fx0, (clip.x - r.x) / r.w);
    const float cx1 = std::min(q.fx1, (clip.x + clip.w - r.x) / r.w);
    const float cy0 = std::max(q.fy0, (clip.y - r.y) / r.h);
    const float cy1 = std::min(q.fy1, (clip.y + clip.h - r.y) / r.h);
    if (cx0 >= cx1 || cy0 >= cy1) return;
    Vertex v{};
    v.colour[0] = toByte(q.colour.r);
    v.colour[1] = toByte(q.colour.g);
    v.colour[2] = toByte(q.colour.b);
    v.colour[3] = toByte(q.colour.a);
    v.shape = vec4(vec3(q.shape), float(q.kind));
    v.fill = q.fill;
    const auto program = uint8_t(q.kind >= Coverage ? 1 : 0);
    quads_.push_back(
        {{r.x + cx0 * r.w, r.y + cy0 * r.h, (cx1 - cx0) * r.w, (cy1 - cy0) * r.h}, -1, program});
    // Corners in the order top-left, top-right, bottom-right, bottom-left.
    const float fx[4] = {cx0, cx1, cx1, cx0}, fy[4] = {cy0, cy0, cy1, cy1};
    for (int i = 0; i < 4; ++i) {
        v.pos = vec2(r.x + fx[i] * r.w, r.y + fy[i] * r.h);
        v.uv = vec2(q.uv.uv0.x + fx[i] * (q.uv.uv1.x - q.uv.uv0.x),
                    q.uv.uv0.y + fy[i] * (q.uv.uv1.y - q.uv.uv0.y));
        v.local = vec2(fx[i] * 2.f - 1.f, 1.f - fy[i] * 2.f);
        vertices_.push_back(v);
    }
    ++counts_.quads;
}

void UIPass::addImage(const UIDrawItem& it) {
    QuadSpec q{it.rect, {}, it.color, vec4(0.f), vec4(0.f), 0.f, 1.f, 0.f, 1.f, Solid};
    if (it.sprite == Sprite::Rounded) {
        const float shorter = std::min(it.rect.w, it.rect.h);
        const float radius =
            it.cornerPx >= 0 ? std::min(it.cornerPx, 0.5f * shorter) : 0.25f * shorter;
        q.shape = vec4(it.rect.w * 0.5f, it.rect.h * 0.5f, radius, 0.f);
        q.kind = Rounded;
    } else if (it.sprite != Sprite::None) {
        q.uv = atlas_.sprite(it.sprite);
        q.kind = Field;
    }
    if (it.imageType == ImageType::Filled) {
        const float f = std::clamp(it.fillAmount, 0.f, 1.f);
        switch (it.fillMethod) {
            case FillMethod::Horizontal:
                (it.fillFromEnd ? q.fx0 : q.fx1) = it.fillFromEnd ? 1.f - f : f;
                break;
            case FillMethod::Vertical:  // from the bottom, or from the top with fillFromEnd
                (it.fillFromEnd ? q.fy1 : q.fy0) = it.fillFromEnd ? f : 1.f - f;
                break;
            case FillMethod::Radial: {
                // Where the fill ends, as a direction turned clockwise from 12 o'clock.
                const float turn = f * 6.28318531f;
                q.fill = vec4(std::sin(turn), std::cos(turn), f > 0.5f ? 1.f : 0.f,
                              it.fillClockwise ? 1.f : -1.f);
                break;
            }
        }
        if (f <= 0.f) return;
    }
    ++counts_.images;
    addQuad(q, it.clip);
}

void UIPass::addText(const UIDrawItem& it, bool& atlasFull) {
    if (!it.font || it.pixelSize <= 0) return;
    ++counts_.labels;
    // What is drawn under the glyphs: the shadow, then the outline, the glyphs as if moved to
    // eight points of a circle (a whole pixel apart at least, so thin outlines stay solid) in
    // one colour, made once per glyph by the atlas and drawn as one quad.
    struct Layer {
        vec2 offset;
        vec4 colour;
        int outline;  // radius, 0 for the glyphs themselves
    };
    Layer layers[3];
    int count = 0;
    if (it.shadowColor.a > 0.f && (it.shadowPx.x != 0.f || it.shadowPx.y != 0.f))
        layers[count++] = {it.shadowPx, it.shadowColor, 0};
    std::array<glm::ivec2, 8> ring{};
    if (it.outlineColor.a > 0.f && it.outlinePx > 0.f) {
        const int r = int(std::clamp(std::round(it.outlinePx), 1.f, 64.f));
        const int d = int(std::round(float(r) * 0.7071f));
        ring = {{{r, 0}, {-r, 0}, {0, r}, {0, -r}, {d, d}, {-d, d}, {d, -d}, {-d, -d}}};
        // Its opacity is in the atlas's bitmap: the quad itself is opaque.
        layers[count++] = {vec2(0.f), vec4(vec3(it.outlineColor), 1.f), r};
    }
    layers[count++] = {vec2(0.f), it.color, 0};
    QuadSpec q{{}, {}, it.color, vec4(0.f), vec4(0.f), 0.f, 1.f, 0.f, 1.f, Coverage};
    for (int c = 0; c < count; ++c) {
        const Layer& layer = layers[c];
        q.colour = layer.colour;
        const auto r = float(layer.outline);
        for (const UIGlyph& g : it.glyphs) {
            if (g.quad.empty()) continue;
            const bool placed =
                layer.outline ? atlas_.outline(*it.font, g.codepoint, it.pixelSize, layer.outline,
                                               ring, toByte(it.outlineColor.a), q.uv)
                              : atlas_.glyph(*it.font, g.codepoint, it.pixelSize, q.uv);
            if (!placed) {
                atlasFull = true;
                return;
            }
            q.rect = {g.quad.x + layer.offset.x - r, g.quad.y + layer.offset.y - r,
                      g.quad.w + 2.f * r, g.quad.h + 2.f * r};
            addQuad(q, it.clip);
        }
    }
}

bool UIPass::build(const std::vector<UIDrawItem>& items) {
    vertices_.clear();
    quads_.clear();
    counts_ = {};
    bool atlasFull = false;
    for (const UIDrawItem& it : items) {
        if (it.clip.empty()) continue;
        if (it.kind == UIDrawItem::Kind::Image) {
            addImage(it);
        } else {
            addText(it, atlasFull);
            if (atlasFull) return false;
        }
    }
    return true;
}

void UIPass::group() {
    groups_.clear();
    for (size_t i = 0; i < quads_.size(); ++i) {
        Quad& q = quads_[i];
        // Look back for a group of this quad's shader; stop at the first later quad it overlaps.
        int32_t join = -1;
        for (size_t g = groups_.size(); g-- > 0;) {
            const Group& grp = groups_[g];
            if (grp.program == q.program) {
                join = int32_t(g);
                break;
            }
            if (grp.bounds.intersect(q.bounds).empty()) continue;
            bool blocked = false;
            for (int32_t k = grp.first; k >= 0 && !blocked; k = quads_[size_t(k)].next)
                blocked = !quads_[size_t(k)].bounds.intersect(q.bounds).empty();
            if (blocked) break;
        }
        if (join < 0) {
            groups_.push_back({q.bounds, int32_t(i), int32_t(i), 1, q.program});
            continue;
        }
        Group& grp = groups_[size_t(join)];
        quads_[size_t(grp.last)].next = int32_t(i);
        grp.last = int32_t(i);
        ++grp.count;
        const float x0 = std::min(grp.bounds.x, q.bounds.x),
                    y0 = std::min(grp.bounds.y, q.bounds.y);
        const float x1 = std::max(grp.bounds.x + grp.bounds.w, q.bounds.x + q.bounds.w);
        const float y1 = std::max(grp.bounds.y + grp.bounds.h, q.bounds.y + q.bounds.h);
        grp.bounds = {x0, y0, x1 - x0, y1 - y0};
    }
    // The vertices, group after group, each group's quads in their order.
    grouped_.clear();
    for (const Group& grp : groups_)
        for (int32_t k = grp.first; k >= 0; k = quads_[size_t(k)].next)
            grouped_.insert(grouped_.end(), vertices_.begin() + ptrdiff_t(k) * 4,
                            vertices_.begin() + ptrdiff_t(k) * 4 + 4);
    counts_.batches = int(groups_.size());
}

void UIPass::prepare(const std::vector<UIDrawItem>& items) {
    if (!ready_) return;
    if (!build(items)) {
        // The glyph part is full: start it afresh with this frame's glyphs.
        atlas_.clearGlyphs();
        build(items);
    }
    group();
}

void UIPass::submit(vec2 screen) {
    if (!ready_ || grouped_.empty()) return;
    const size_t quads = grouped_.size() / 4;

    glBindVertexArray(vao_);
    if (quads > indexQuads_) {
        indexQuads_ = std::max(quads, indexQuads_ * 2);
        indices_.resize(indexQuads_ * 6);
        for (size_t i = 0; i < indexQuads_; ++i) {
            const auto b = uint32_t(i * 4);
            const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(quad, quad + 6, &indices_[i * 6]);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(uint32_t)),
                     indices_.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const size_t bytes = grouped_.size() * sizeof(Vertex);
    if (bytes > vertexCapacity_) vertexCapacity_ = std::max(bytes, vertexCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), grouped_.data());

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_.texture());
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends by alpha; the framebuffer's alpha stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const vec2 scale = atlas_.scale();
    size_t first = 0;
    GLuint current = 0;
    for (const Group& grp : groups_) {
        const auto p = size_t(grp.program);
        if (programs_[p] != current) {
            current = programs_[p];
            glUseProgram(current);
            glUniform2f(uScreen_[p], screen.x, screen.y);
            glUniform1i(uAtlas_[p], 0);
            glUniform2fv(uAtlasScale_[p], 1, &scale[0]);
        }
        glDrawElements(GL_TRIANGLES, GLsizei(grp.count * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(first * 6 * sizeof(uint32_t)));
        first += grp.count;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace sk
