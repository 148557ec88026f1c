// The OpenGL ES 3.0 renderer: an engine system that draws, in step 6 of every frame, the main
// camera's view of the scene (cleared to the camera's background colour, black without a main
// camera) and the UI over it, into the framebuffer of the GL context current on the main
// thread, at the engine's screen size (the window's drawable pixels).
//
// The window (platform/sdl/window.h) makes the context; the app adds the renderer after it:
//     Window w; w.open({}, engine.log);
//     engine.addSystem(std::make_unique<GlRenderer>(engine));
// Multisampling: on a GPU the frame is drawn into a multisampled framebuffer of its own (4
// samples, or the most the driver grants) and resolved into the window's at the end. On a
// software rasteriser (Mesa's llvmpipe or softpipe, SwiftShader) it draws straight into the
// window's unless asked: there 4 samples cost about three times the process's CPU time per
// frame (llvmpipe at 540×960), and on two cores the 60 frames a second no longer hold.
//
// After every scene load the frame fades in from dark over `fadeSeconds` of real time (a dark
// veil over the scene and the UI, eased out), so that a change of game or scene is no hard cut.
// The renderer needs its context current from construction to destruction. Game code never
// sees it: games describe what to draw in platform/render.h and platform/ui.h. A driver that
// cannot build the shaders gives error lines and the renderer only clears the screen.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/gl/mesh_pass.h"
#include "platform/gl/ui_pass.h"

namespace sk {

// What the last frame drew, and the CPU time its drawing took (milliseconds of wall time on
// the main thread; the GPU's work, or llvmpipe's threads, finish later, at the swap).
struct RenderStats {
    MeshPassCounts meshes;
    UIPassCounts ui;
    double prepareMs = 0;  // our own code: scene walk, culling, sorting, instance data, UI quads
    double layoutMs = 0;   // the UI system's layout update (UISystem::drawList)
    double submitMs = 0;   // the GL calls (the driver's side of the CPU work)
    double cpuMs = 0;      // all of the above
};

class GlRenderer final : public System {
  public:
    // Builds the programs and textures in the current context; with `programCache` (a file,
    // ProgramCache) the programs linked by an earlier run are taken from it.
    // `samples`: -1 decides as above, 0 draws without multisampling, N asks for N samples.
    explicit GlRenderer(Engine& engine, const std::string& programCache = {}, int samples = -1);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    const char* systemName() const override { return "renderer"; }
    // Starts the fade-in of the newly loaded scene.
    void sceneLoaded(Engine& engine) override;
    // Seconds of real time the fade-in after a scene load lasts (0: none).
    float fadeSeconds = 0.3f;
    // The dark veil's opacity in the next frame drawn (0 once the fade is over).
    float fadeOpacity() const;
    // Step 6: draws the frame.
    void render(Engine& engine) override;
    // Draws the scene and the UI as they are now (render() calls this; the screenshot too).
    void draw(Engine& engine);
    // Frees every GL object now, while the context still exists (before the window closes);
    // the renderer draws nothing afterwards.
    void releaseGl();
    // True when every program was built (and releaseGl() has not been called).
    bool ready() const { return ready_; }
    const RenderStats& stats() const { return stats_; }
    // How many of its programs came from the program cache (the rest were compiled).
    int programsLoaded() const { return programsLoaded_; }
    // Uploads the UI's sprites baked beforehand (UIAtlas::bakeSprites), so that no frame bakes
    // them.
    void useBakedSprites(const std::vector<uint8_t>& cells) { ui_.atlas().useBakedSprites(cells); }
    const UIAtlas& atlas() const { return ui_.atlas(); }
    // Samples per pixel the frame is drawn with (0: straight into the window's framebuffer).
    int samples() const { return samples_; }
    // True on a software rasteriser (llvmpipe, softpipe, SwiftShader).
    bool softwareRasteriser() const { return software_; }
    // The GL implementation's version and renderer strings ("OpenGL ES 3.2 Mesa …").
    std::string driverName() const;

  private:
    MeshPass meshes_;
    UIPass ui_;
    // The multisampled framebuffer, its colour and depth buffers and their size.
    bool prepareMultisampling(vec2 screen, Log& log);
    void releaseMultisampling();
    int samples_ = 0;
    bool software_ = false;
    unsigned msaaFbo_ = 0, msaaColour_ = 0, msaaDepth_ = 0;
    vec2 msaaSize_{0.f};
    bool msaaChecked_ = false;        // the first resolve into the window's was checked
    float fadeLeft_ = 0;              // seconds of the fade-in still to run
    std::vector<UIDrawItem> veiled_;  // the UI's items and the veil, while it fades
    RenderStats stats_;
    bool ready_ = false;
    uint64_t drawn_ =
        0;  // frames drawn (GL errors are looked for in one frame of kErrorCheckEvery)
    bool released_ = false;
    int programsLoaded_ = 0;
};

// Reads the framebuffer's pixels after finishing the GL work: `width` × `height` RGBA bytes,
// rows from the top, alpha 255.
std::vector<uint8_t> readPixels(int width, int height);
// Writes RGBA pixels (rows from the top) to a PNG file; false when it cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace sk
