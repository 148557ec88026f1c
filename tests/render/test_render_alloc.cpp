// A rendered frame allocates nothing once the scene has been drawn a few times: a scene of
// moving meshes (opaque and blended, fogged) and a UI of images, sprites, a radial fill and
// labels runs frames through the real renderer while every C++ heap allocation is counted.

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/ui.h"
#include "tests/render/render_fixture.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace sk::test {
namespace {

// Turns its object and runs an image's fill round, every frame.
class Spinner : public ComponentOf<Spinner> {
  public:
    SK_COMPONENT(Spinner)
    Image* fill = nullptr;
    void frame() override {
        object().rotate({0, 90.f * engine().time.deltaTime(), 0});
        if (fill) fill->setFillAmount(std::fmod(float(engine().time.gameTime()) * 0.3f, 1.f));
    }
};

using RenderAlloc = RenderTest;

TEST_F(RenderAlloc, AFrameAllocatesNothing) {
    addCamera({0, 4, -12}, {0, 0, 0});
    addLight({0.3f, -1, 0.5f});
    RenderSettings& look = renderSettings(engine());
    look.fog = true;
    look.fogStart = 5;
    look.fogEnd = 25;
    const MeshPtr figure = Mesh::merge({{.mesh = Mesh::capsule(), .scale = {0.3f, 0.5f, 0.3f}},
                                        {.mesh = Mesh::sphere(), .position = {0, 0.8f, 0}}});
    const MeshPtr meshes[] = {Mesh::box(), Mesh::sphere(), figure};
    for (int i = 0; i < 60; ++i) {
        MeshRenderer& r = addMesh(meshes[i % 3], {float(i % 10) - 5.f, 0, float(i / 10) * 2.f},
                                  {0.8f, 0.4f, 0.2f, i % 7 == 0 ? 0.5f : 1.f});
        r.object().add<Spinner>();
    }
    Canvas& c = ui::canvas(engine(), "UI");
    for (int i = 0; i < 20; ++i)
        ui::image(c.object(), "icon",
                  ui::anchored({0, 1}, {20.f + float(i % 5) * 200, -20.f - float(i / 5) * 200},
                               {160, 160}),
                  Sprite(i % int(Sprite::Count)));
    for (int i = 0; i < 8; ++i)
        ui::label(c.object(), "label", "Label " + std::to_string(i),
                  ui::centred({0, -200.f - float(i) * 90}, {600, 80}));
    Image& ring = ui::image(c.object(), "ring", ui::centred({300, 300}, {200, 200}), Sprite::Ring);
    ring.type = ImageType::Filled;
    engine().createObject("spinner").add<Spinner>().fill = &ring;

    h.step(30);  // warm up: uploads, glyphs, buffers reach their sizes
    const long before = g_allocations.load();
    h.step(120);
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_GT(renderer->stats().meshes.drawn, 0);
    EXPECT_GT(renderer->stats().ui.quads, 20);
}

}  // namespace
}  // namespace sk::test
