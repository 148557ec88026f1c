// The renderer system: clear, the 3D pass, the UI pass, timing.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <chrono>
#include <string_view>

#include "platform/camera.h"
#include "platform/gl/gl_util.h"
#include "platform/gl/program_cache.h"
#include "platform/gl/renderer.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr uint64_t kErrorCheckEvery = 300;  // frames: one check every 5 s at 60 fps
constexpr int kSamples = 4;

// True when the GL renderer string names a software rasteriser.
bool isSoftware(std::string_view renderer) {
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (renderer.find(name) != std::string_view::npos) return true;
    return false;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

GlRenderer::GlRenderer(Engine& engine, const std::string& programCache, int samples) {
    // The settings exist from the start, so the first frame finds them.
    renderSettings(engine);
    ProgramCache programs(programCache);
    const bool meshesOk = meshes_.init(engine.log, programs);
    const bool uiOk = ui_.init(engine.log, programs);
    ready_ = meshesOk && uiOk;
    if (ready_) programs.save(engine.log);
    programsLoaded_ = programs.loaded();
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    software_ = isSoftware(name ? name : "");
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    const int wanted = samples >= 0 ? samples : software_ ? 0 : kSamples;
    samples_ = std::min(wanted, int(most));
    gl::checkError("building the renderer", engine.log);
}

GlRenderer::~GlRenderer() {
    releaseGl();
}

void GlRenderer::releaseGl() {
    if (released_) return;
    released_ = true;
    ready_ = false;
    releaseMultisampling();
    meshes_.release();
    ui_.release();
}

bool GlRenderer::prepareMultisampling(vec2 screen, Log& log) {
    if (samples_ <= 0) return false;
    if (msaaFbo_ && msaaSize_ == screen) return true;
    releaseMultisampling();
    const auto w = GLsizei(screen.x), h = GLsizei(screen.y);
    if (w <= 0 || h <= 0) return false;
    glGenFramebuffers(1, &msaaFbo_);
    glGenRenderbuffers(1, &msaaColour_);
    glGenRenderbuffers(1, &msaaDepth_);
    // A resolving blit needs the window's own colour format: with or without alpha.
    GLint alphaBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK,
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColour_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, alphaBits > 0 ? GL_RGBA8 : GL_RGB8,
                                     w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        log.error("renderer: the driver cannot draw " + std::to_string(samples_) +
                  "x multisampled; drawing without");
        releaseMultisampling();
        samples_ = 0;
        return false;
    }
    msaaSize_ = screen;
    msaaChecked_ = false;
    return true;
}

void GlRenderer::releaseMultisampling() {
    if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
    if (msaaColour_) glDeleteRenderbuffers(1, &msaaColour_);
    if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
    msaaFbo_ = msaaColour_ = msaaDepth_ = 0;
    msaaSize_ = vec2(0.f);
}

void GlRenderer::sceneLoaded(Engine&) {
    fadeLeft_ = fadeSeconds;
}

float GlRenderer::fadeOpacity() const {
    if (fadeSeconds <= 0 || fadeLeft_ <= 0) return 0;
    const float t = std::min(1.f, fadeLeft_ / fadeSeconds);
    return t * t;  // eased out: most of the scene shows early
}

void GlRenderer::render(Engine& engine) {
    draw(engine);
    // Counted after the frame: the first frame of a scene is drawn fully veiled. A long frame
    // (the load itself, a window opening) counts as a thirtieth of a second, so that the fade
    // is seen whatever the load cost.
    if (fadeLeft_ > 0) fadeLeft_ -= std::min(engine.time.unscaledDeltaTime(), 1.f / 30.f);
}

void GlRenderer::draw(Engine& engine) {
    if (released_) return;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    const Clock::time_point t0 = Clock::now();
    const vec2 screen = engine.screenSize();

    // Our own work first: the scene walk, culling, sorting, instance data, the UI's quads.
    Camera* camera = meshes_.gather(engine);
    if (camera && ready_) meshes_.prepare(*camera, screen);
    const Clock::time_point t1 = Clock::now();
    // The UI system exists once a canvas has been made; asking for it never adds it here.
    UISystem* ui = engine.system<UISystem>();
    const std::vector<UIDrawItem>* items = ui && ready_ ? &ui->drawList() : nullptr;
    if (const float veil = fadeOpacity(); veil > 0 && ready_) {
        veiled_.clear();
        if (items) veiled_.insert(veiled_.end(), items->begin(), items->end());
        UIDrawItem cover{.kind = UIDrawItem::Kind::Image};
        cover.rect = cover.clip = {0, 0, screen.x, screen.y};
        cover.color = {0.02f, 0.03f, 0.06f, veil};
        veiled_.push_back(cover);
        items = &veiled_;
    }
    const Clock::time_point t2 = Clock::now();
    if (items) ui_.prepare(*items);
    const Clock::time_point t3 = Clock::now();

    // Then the GL calls, into the multisampled framebuffer where there is one.
    const bool multisampled = ready_ && prepareMultisampling(screen, engine.log);
    if (multisampled) glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glViewport(0, 0, GLsizei(screen.x), GLsizei(screen.y));
    const vec4 bg = camera ? camera->background : vec4(0.f, 0.f, 0.f, 1.f);
    glClearColor(bg.r, bg.g, bg.b, 1.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (ready_) {
        if (camera) meshes_.submit(renderSettings(engine));
        if (items) ui_.submit(screen);
    }
    if (multisampled) {
        // Resolved into the window's framebuffer, which the swap and a screenshot read.
        const auto w = GLint(screen.x), h = GLint(screen.y);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!msaaChecked_) {
            // Once per framebuffer: a driver that cannot resolve into the window's draws
            // without multisampling from the next frame on.
            msaaChecked_ = true;
            if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
                engine.log.error("renderer: the multisampled frame cannot be resolved (GL error " +
                                 std::to_string(err) + "); drawing without");
                releaseMultisampling();
                samples_ = 0;
            }
        }
    }
    // glGetError waits for the GPU (in a browser, for its GPU process): not in every frame.
    if (drawn_++ % kErrorCheckEvery == 0) gl::checkError("drawing a frame", engine.log);
    const Clock::time_point t4 = Clock::now();

    stats_.meshes = meshes_.counts();
    stats_.ui = items ? ui_.counts() : UIPassCounts{};
    stats_.prepareMs = ms(t0, t1) + ms(t2, t3);
    stats_.layoutMs = ms(t1, t2);
    stats_.submitMs = ms(t3, t4);
    stats_.cpuMs = ms(t0, t4);
}

std::string GlRenderer::driverName() const {
    auto str = [](GLenum e) {
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "?");
    };
    return str(GL_VERSION) + " (" + str(GL_RENDERER) + ")";
}

}  // namespace sk
