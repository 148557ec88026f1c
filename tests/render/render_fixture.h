// A real window (SDL's offscreen driver: an EGL pbuffer on Mesa's software renderer, so no
// display is needed) with the renderer added to a Harness's engine, and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/camera.h"
#include "platform/core/harness.h"
#include "platform/gl/renderer.h"
#include "platform/render.h"
#include "platform/sdl/window.h"

namespace sk::test {

struct Rgb {
    int r, g, b;
    int brightness() const { return r + g + b; }
};

inline ::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 6) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
           << want.g << ", " << want.b << ") ±" << tolerance;
}

// A colour 0..1 as the bytes the framebuffer holds.
inline Rgb bytes(vec3 c) {
    auto b = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {b(c.r), b(c.g), b(c.b)};
}

class RenderTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 540, kHeight = 960;

    void SetUp() override {
        // The offscreen driver works with or without a display, the same everywhere.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine().log.setEcho(false);
        ASSERT_TRUE(
            window.open({.width = kWidth, .height = kHeight, .vsync = false, .visible = false},
                        engine().log, &engine()))
            << "no window";
        auto r = std::make_unique<GlRenderer>(engine(), std::string(), samples());
        renderer = r.get();
        engine().addSystem(std::move(r));
        ASSERT_TRUE(renderer->ready()) << lastError();
    }

    Engine& engine() { return h.engine; }
    // The samples per pixel the renderer is asked for (-1: its own choice).
    virtual int samples() const { return -1; }

    std::string lastError() const {
        for (auto it = h.engine.log.entries().rbegin(); it != h.engine.log.entries().rend(); ++it)
            if (it->level == LogLevel::Error) return it->text;
        return "";
    }

    // A main camera at `position` looking at `target`.
    Camera& addCamera(vec3 position, vec3 target, vec4 background = {0.2f, 0.3f, 0.5f, 1.f}) {
        SceneObject& o = engine().createObject("Main Camera");
        o.tag = "MainCamera";
        o.setPosition(position);
        o.lookAt(target);
        Camera& c = o.add<Camera>();
        c.background = background;
        return c;
    }

    // A directional light travelling along `direction`.
    Light& addLight(vec3 direction, float intensity = 1.f) {
        SceneObject& o = engine().createObject("Light");
        o.lookAt(direction);
        Light& l = o.add<Light>();
        l.intensity = intensity;
        return l;
    }

    MeshRenderer& addMesh(MeshPtr mesh, vec3 position, vec4 colour, SceneObject* parent = nullptr,
                          bool unlit = false) {
        SceneObject& o = parent ? parent->addChild("mesh") : engine().createObject("mesh");
        o.setPosition(position);
        MeshRenderer& r = o.add<MeshRenderer>();
        r.mesh = std::move(mesh);
        r.material = Material::make(colour, unlit);
        return r;
    }

    // Runs one frame (which renders) and reads it back.
    void frame() {
        h.step(1);
        pixels = readPixels(kWidth, kHeight);
    }

    // The pixel at (x, y), top-left origin, of the last frame read.
    Rgb at(int x, int y) const {
        const size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    Rgb at(vec2 p) const { return at(int(p.x), int(p.y)); }

    // Pixels in a screen rect (or outside it) that differ from `colour` by more than `tolerance`.
    int countDiffering(Rgb colour, int x0, int y0, int x1, int y1, bool inside,
                       int tolerance = 8) const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
                if (in != inside) continue;
                const Rgb p = at(x, y);
                if (std::abs(p.r - colour.r) > tolerance || std::abs(p.g - colour.g) > tolerance ||
                    std::abs(p.b - colour.b) > tolerance)
                    ++n;
            }
        return n;
    }

    Window window;  // declared first: outlives the engine, whose renderer needs its context
    Harness h{{.fps = 60}};
    GlRenderer* renderer = nullptr;
    std::vector<uint8_t> pixels;
};

}  // namespace sk::test
