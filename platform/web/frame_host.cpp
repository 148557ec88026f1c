// The browser's frame host: the run belongs to the page's animation frames (see
// platform/core/frame_host.h), and the page's visibility stops and restarts it.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/core/frame_host.h"

#include <emscripten.h>

#include <cstdint>

#include "platform/web/page.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr int kEndDelayMs = 1000;  // from a run's end to its destruction

// The run the browser drives. Made once and never destroyed: the page may call in at any time.
struct Host {
    std::unique_ptr<HostedLoop> loop;
    uint64_t frames = 0;
    bool hidden = false;
};

Host& host() {
    static Host* h = new Host;
    return *h;
}

void runOneFrame(void*) {
    Host& h = host();
    if (!h.loop) return;
    if (!h.loop->frame()) {
        const int code = h.loop->finish();
        if (std::unique_ptr<HostedLoop> next = h.loop->next()) {
            // The app goes on with another run (a kept run shown, then the game again).
            next->setPacedByHost(true);
            h.loop = std::move(next);
            if (h.hidden) h.loop->setHidden(true);
            return;
        }
        emscripten_cancel_main_loop();
        skarvel_page_closed(code);
        // The harness, the engine and its audio device go a little later: the key or touch
        // that ended the run may have asked the page's audio context to resume, and closing
        // the context under a pending resume fails that request where the page cannot catch it.
        emscripten_async_call([](void*) { host().loop.reset(); }, nullptr, kEndDelayMs);
        return;
    }
    ++h.frames;
    skarvel_page_frame(double(h.frames));
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

int runHostedLoop(std::unique_ptr<HostedLoop> loop) {
    Host& h = host();
    installPageBridge();  // the game's vibrations and shares reach the page
    loop->setPacedByHost(true);
    h.loop = std::move(loop);
    h.frames = 0;
    skarvel_page_started();
    // 0 frames per second: one per animation frame. No simulated infinite loop: this returns,
    // and so does main(), to the browser.
    emscripten_set_main_loop_arg(runOneFrame, nullptr, 0, 0);
    if (h.hidden) emscripten_pause_main_loop();
    return 0;
}

bool restartAfterThisRun(const std::string& args) {
    skarvel_page_restart(args.c_str());
    return true;
}

std::function<void()> startBeside(std::function<void()> work) {
    work();  // the page's one thread
    return [] {};
}

bool workRunsBeside() {
    return false;
}

std::function<void()> warmHeap(size_t) {
    return [] {};  // a page has no say over when its memory's pages are made
}

}  // namespace sk

extern "C" {

EMSCRIPTEN_KEEPALIVE void skarvel_set_hidden(int hidden) {
    sk::Host& h = sk::host();
    if (bool(hidden) == h.hidden) return;
    h.hidden = hidden != 0;
    if (!h.loop) return;
    if (h.hidden) {
        emscripten_pause_main_loop();
        h.loop->setHidden(true);
    } else {
        h.loop->setHidden(false);
        emscripten_resume_main_loop();
    }
}

EMSCRIPTEN_KEEPALIVE void skarvel_set_safe_insets(float top, float right, float bottom,
                                                  float left) {
    sk::Host& h = sk::host();
    if (h.loop) h.loop->setSafeInsets(top, right, bottom, left);
}

EMSCRIPTEN_KEEPALIVE int skarvel_back() {
    sk::Host& h = sk::host();
    return h.loop ? h.loop->back() : 0;
}

EMSCRIPTEN_KEEPALIVE int skarvel_rect_of(const char* name, float* out) {
    sk::Host& h = sk::host();
    if (!h.loop || !name) return 0;
    const auto rect = h.loop->screenRectOf(name);
    if (!rect) return 0;
    for (int i = 0; i < 4; ++i) out[i] = (*rect)[size_t(i)];
    return 1;
}

EMSCRIPTEN_KEEPALIVE int skarvel_held_pointer(float* out) {
    sk::Host& h = sk::host();
    if (!h.loop) return 0;
    const auto at = h.loop->heldPointer();
    if (!at) return 0;
    out[0] = (*at)[0];
    out[1] = (*at)[1];
    return 1;
}

}  // extern "C"
