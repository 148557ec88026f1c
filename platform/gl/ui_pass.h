// The UI pass of the renderer: the UI system's draw list over the 3D view, in its order.
//
// Every image and glyph becomes one quad; clipping and horizontal or vertical fills crop the
// quads on the CPU. Two programs draw them: one for plain and rounded rectangles (shaped in the
// shader, so the corners stay round at any aspect ratio), one for glyphs' coverage bitmaps and
// sprites' distance fields from the UI atlas, each with or without a radial fill. Only the
// second samples the atlas, because a software renderer pays for every instruction of a shader
// at every pixel; and there are only two, because it also pays for each program's first use.
// Quads are grouped into one draw per program where the order allows it: a quad joins the last
// group of its program when nothing drawn in the groups after that one overlaps it, so what the
// draw list puts on top stays on top.
//
// Needs the renderer's GL context current for init(), submit() and release().
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <GLES3/gl3.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/ui_atlas.h"
#include "platform/ui.h"

namespace sk {

class ProgramCache;

class Log;

struct UIPassCounts {
    int quads = 0;    // quads drawn
    int images = 0;   // image items
    int labels = 0;   // text items
    int batches = 0;  // draw calls
};

class UIPass {
  public:
    UIPass() = default;
    UIPass(const UIPass&) = delete;
    UIPass& operator=(const UIPass&) = delete;

    // Builds the programs, buffers and atlas; false (with an error line) when the driver refuses.
    bool init(Log& log, ProgramCache& programs);
    void release();
    // Turns the items into the frame's quads and groups (adding glyphs to the atlas as needed).
    void prepare(const std::vector<UIDrawItem>& items);
    // Draws the quads over the framebuffer of a screen of `screen` pixels.
    void submit(vec2 screen);
    const UIPassCounts& counts() const { return counts_; }
    const UIAtlas& atlas() const { return atlas_; }
    UIAtlas& atlas() { return atlas_; }

    // How a quad's pixels are covered: the first two by the shapes' program, the others by the
    // atlas's.
    enum Shape : uint8_t { Solid, Rounded, Coverage, Field };
    static constexpr int kPrograms = 2;
    // The fragment shader's source of program `program` (0 to kPrograms - 1).
    static std::string fragmentSource(int program);

  private:
    // The shaders' inputs (see their comments in ui_pass.cpp).
    struct Vertex {
        vec2 pos;    // screen pixels
        vec2 uv;     // atlas coordinates
        vec2 local;  // −1..1 across the item's rect, y up (rounded corners, radial fill)
        uint8_t colour[4];
        vec4 shape;  // half size and corner radius in pixels (rounded); w the Shape
        vec4 fill;   // radial fill: end direction, past half a turn, clockwise or not
    };
    // What one quad shows, before cropping.
    struct QuadSpec {
        ScreenRect rect;
        UIAtlas::Region uv;
        vec4 colour;
        vec4 shape;
        vec4 fill;
        float fx0, fx1, fy0, fy1;  // the part of the rect kept (fractions, y from the top)
        Shape kind;
    };
    // A quad of the frame, in draw-list order.
    struct Quad {
        ScreenRect bounds;  // on the screen, after cropping
        int32_t next;       // the next quad of its group, or −1
        uint8_t program;
    };
    struct Group {
        ScreenRect bounds;  // around its quads
        int32_t first, last;
        uint32_t count;
        uint8_t program;
    };

    bool build(const std::vector<UIDrawItem>& items);
    void addImage(const UIDrawItem& item);
    void addText(const UIDrawItem& item, bool& atlasFull);
    void addQuad(const QuadSpec& q, const ScreenRect& clip);
    void group();

    std::array<GLuint, kPrograms> programs_{};
    std::array<GLint, kPrograms> uScreen_{}, uAtlas_{}, uAtlasScale_{};
    GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    size_t vertexCapacity_ = 0;     // bytes in the vertex buffer
    size_t indexQuads_ = 0;         // quads the index buffer covers
    std::vector<Vertex> vertices_;  // four per quad, in draw-list order
    std::vector<Vertex> grouped_;   // the same, group after group
    std::vector<Quad> quads_;
    std::vector<Group> groups_;
    std::vector<uint32_t> indices_;
    UIAtlas atlas_;
    UIPassCounts counts_;
    bool ready_ = false;
};

}  // namespace sk
