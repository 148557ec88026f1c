// The renderer's frame: 300 meshes (a runner's track, a third of them turning every frame,
// fogged, lit) and 200 UI elements of which 60 are text labels, at 540x960 on Mesa's software
// renderer in SDL's offscreen window, vsync off.
//
// Counters: fps (whole frames, the GPU's work included: each frame ends with the swap and
// glFinish), our_ms (our own code per frame: the frame loop, the scene walk, culling, sorting,
// instance data, the UI layout and quads — everything but the GL calls), gl_ms (the GL calls'
// own CPU time on the main thread), finish_ms (waiting for llvmpipe at the swap and glFinish).
// Hold it to two cores with:  LP_NUM_THREADS=2 taskset -c 0,1 build/bench/bench_render

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/core/harness.h"
#include "platform/gl/renderer.h"
#include "platform/gl/sprite_shapes.h"
#include "platform/gl/ui_atlas.h"
#include "platform/render.h"
#include "platform/sdl/window.h"
#include "platform/ui.h"

namespace sk {
namespace {

using Clock = std::chrono::steady_clock;

// Turns its object, and runs an image's fill round.
class Turner : public ComponentOf<Turner> {
  public:
    SK_COMPONENT(Turner)
    Image* fill = nullptr;
    void frame() override {
        object().rotate({0, 60.f * engine().time.deltaTime(), 0});
        if (fill) fill->setFillAmount(std::fmod(float(engine().time.gameTime()) * 0.25f, 1.f));
    }
};

void buildScene(Engine& e) {
    SceneObject& cam = e.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.setPosition({0, 6, -9});
    cam.setEulerAngles({25, 0, 0});
    cam.add<Camera>().background = {0.55f, 0.78f, 0.95f, 1.f};
    e.createObject("Sun").add<Light>().object().setEulerAngles({50, -30, 0});
    RenderSettings& look = renderSettings(e);
    look.fog = true;
    look.fogColour = {0.55f, 0.78f, 0.95f, 1.f};
    look.fogStart = 25;
    look.fogEnd = 70;

    const MeshPtr figure = Mesh::merge({
        {.mesh = Mesh::capsule(), .position = {0, 1, 0}, .scale = {0.25f, 0.45f, 0.25f}},
        {.mesh = Mesh::sphere(), .position = {0, 1.75f, 0}, .scale = vec3(0.45f)},
        {.mesh = Mesh::cylinder(),
         .position = {-0.35f, 1.1f, 0},
         .rotation = {0, 0, 30},
         .scale = {0.08f, 0.6f, 0.08f}},
        {.mesh = Mesh::cylinder(),
         .position = {0.35f, 1.1f, 0},
         .rotation = {0, 0, -30},
         .scale = {0.08f, 0.6f, 0.08f}},
    });
    // A runner's stretch of track: 120 platforms, 60 coins, 40 rocks, 40 glowing markers (20
    // of them see-through), 30 trees and 10 figures; a third of them turn every frame.
    struct Kind {
        MeshPtr mesh;
        int count;
        vec3 scale;
        MaterialPtr material;
    };
    const Kind kinds[] = {
        {Mesh::box(), 120, {1.2f, 0.3f, 1.2f}, Material::make({0.2f, 0.8f, 0.8f, 1})},
        {Mesh::cylinder(), 60, {0.5f, 0.08f, 0.5f}, Material::make({1, 0.8f, 0.1f, 1})},
        {Mesh::sphere(), 40, vec3(0.6f), Material::make({0.6f, 0.55f, 0.5f, 1})},
        {Mesh::capsule(), 20, vec3(0.4f), Material::make({0.3f, 0.9f, 0.4f, 1}, true)},
        {Mesh::capsule(), 20, vec3(0.4f), Material::make({0.3f, 0.3f, 0.9f, 0.6f})},
        {Mesh::cone(), 30, {1.f, 2.f, 1.f}, Material::make({0.1f, 0.5f, 0.2f, 1})},
        {figure, 10, vec3(1.f), Material::make({0.1f, 0.1f, 0.1f, 1})},
    };
    int n = 0;
    for (const Kind& k : kinds) {
        for (int i = 0; i < k.count; ++i, ++n) {
            SceneObject& o = e.createObject("mesh");
            o.setPosition({float(n % 5) * 1.5f - 3.f, k.mesh == Mesh::box() ? -0.3f : 0.5f,
                           float((n * 7) % 300) * 0.25f});
            o.setLocalScale(k.scale);
            MeshRenderer& r = o.add<MeshRenderer>();
            r.mesh = k.mesh;
            r.material = k.material;
            if (n % 3 == 0) o.add<Turner>();
        }
    }

    // 140 images and 60 labels: a backdrop, 60 level buttons with their numbers, 60 lock marks,
    // 18 stars and a radial countdown.
    Canvas& c = ui::canvas(e, "UI");
    ui::panel(c.object(), "Backdrop", ui::fill(40), {0, 0, 0, 0.25f}, Sprite::Rounded);
    for (int i = 0; i < 60; ++i) {
        const vec2 at(90.f + float(i % 6) * 165.f, -260.f - float(i / 6) * 150.f);
        ui::button(c.object(), "Level", std::to_string(i + 1), nullptr, "",
                   ui::anchored({0, 1}, at, {140, 120}),
                   {.text = {.fontSize = 54, .color = {0.1f, 0.1f, 0.2f, 1}}});
        ui::image(c.object(), "Lock", ui::anchored({0, 1}, at + vec2(90, -70), {48, 48}),
                  Sprite::Lock, {0.2f, 0.2f, 0.2f, 1});
    }
    for (int i = 0; i < 18; ++i)
        ui::image(c.object(), "Star",
                  ui::anchored({0, 1}, {60.f + float(i) * 55.f, -60.f}, {50, 50}), Sprite::Star,
                  {1, 0.85f, 0.2f, 1});
    Image& countdown = ui::image(c.object(), "Countdown", ui::centred({380, -820}, {160, 160}),
                                 Sprite::Ring, {1, 0.4f, 0.3f, 1});
    countdown.type = ImageType::Filled;
    e.createObject("Clock").add<Turner>().fill = &countdown;
}

void BM_RenderFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // unless the caller chose a driver
    Window window;
    Harness h({.fps = 60});
    Engine& e = h.engine;
    e.log.setEcho(false);
    if (!window.open({.width = 540, .height = 960, .vsync = false, .visible = false}, e.log, &e)) {
        state.SkipWithError("no window");
        return;
    }
    auto owned = std::make_unique<GlRenderer>(e);
    GlRenderer& renderer = *owned;
    e.addSystem(std::move(owned));
    buildScene(e);
    for (int i = 0; i < 30; ++i) {  // warm up: uploads, glyphs, first runs
        h.step(1);
        window.present();
    }
    glFinish();

    double ours = 0, gl = 0, finish = 0, prepare = 0, layout = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        h.step(1);  // the frame loop, rendering included
        const Clock::time_point t1 = Clock::now();
        window.present();
        glFinish();
        const Clock::time_point t2 = Clock::now();
        const RenderStats& s = renderer.stats();
        const double frameMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        ours += frameMs - s.submitMs;
        gl += s.submitMs;
        prepare += s.prepareMs;
        layout += s.layoutMs;
        finish += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["our_ms"] = ours / n;
    state.counters["render_prep_ms"] = prepare / n;
    state.counters["ui_layout_ms"] = layout / n;
    state.counters["gl_ms"] = gl / n;
    state.counters["finish_ms"] = finish / n;
    const RenderStats& s = renderer.stats();
    state.counters["meshes"] = s.meshes.drawn;
    state.counters["batches"] = s.meshes.batches;
    state.counters["ui_quads"] = s.ui.quads;
    state.counters["ui_batches"] = s.ui.batches;
    state.SetLabel(renderer.driverName());
    renderer.releaseGl();
}
BENCHMARK(BM_RenderFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Every UI sprite baked into its distance field: what the desktop does beside the window's
// opening, and what a browser page does for each sprite the first time it is drawn.
// Counter: slowest_ms, the mean time of the slowest sprite.
void BM_BakeSprites(benchmark::State& state) {
    constexpr int kCell = UIAtlas::kSpriteCell;
    std::vector<uint8_t> cell(size_t(kCell) * kCell);
    std::vector<double> ms(size_t(Sprite::Count), 0.0);
    for (auto _ : state) {
        for (int s = 0; s < int(Sprite::Count); ++s) {
            const Clock::time_point t0 = Clock::now();
            bakeSprite(Sprite(s), kCell, 0.15f, cell.data(), kCell);
            ms[size_t(s)] += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }
        benchmark::DoNotOptimize(cell.data());
    }
    state.counters["sprites"] = double(Sprite::Count);
    state.counters["slowest_ms"] =
        *std::max_element(ms.begin(), ms.end()) / double(state.iterations());
}
BENCHMARK(BM_BakeSprites)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace sk

BENCHMARK_MAIN();
