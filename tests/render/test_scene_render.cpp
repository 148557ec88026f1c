// The 3D pass on Mesa's software renderer: fixture scenes rendered for real, checked by pixel.

#include <glm/gtx/quaternion.hpp>

#include "tests/render/render_fixture.h"

namespace sk::test {
namespace {

using SceneRender = RenderTest;

const vec4 kGrey{0.8f, 0.8f, 0.8f, 1.f};

TEST_F(SceneRender, BackgroundWhereEmptyAndALitBoxWhereItStands) {
    Camera& cam = addCamera({0, 0, -6}, {0, 0, 0}, {0.1f, 0.6f, 0.3f, 1.f});
    addLight({1, 0, 0});  // travelling towards +x: lights the faces that look towards −x
    // Up and to the right, turned so that two faces look at the camera.
    MeshRenderer& box = addMesh(Mesh::box(), {1.2f, 0.8f, 0}, kGrey);
    box.object().setEulerAngles({0, 45, 0});
    frame();

    EXPECT_TRUE(near(at(5, 5), bytes({0.1f, 0.6f, 0.3f})));
    EXPECT_TRUE(near(at(kWidth - 5, kHeight - 5), bytes({0.1f, 0.6f, 0.3f})));
    const vec2 screen(kWidth, kHeight);
    const vec3 c = cam.worldToScreenPoint(box.object().position(), screen);
    ASSERT_GT(c.x, kWidth / 2.f) << "+x is on the right";
    ASSERT_LT(c.y, kHeight / 2.f) << "+y is up";
    EXPECT_FALSE(near(at(vec2(c)), bytes({0.1f, 0.6f, 0.3f}))) << "the box is where it stands";
    // Nothing at the mirrored places.
    EXPECT_TRUE(near(at(int(kWidth - c.x), int(c.y)), bytes({0.1f, 0.6f, 0.3f})));
    EXPECT_TRUE(near(at(int(c.x), int(kHeight - c.y)), bytes({0.1f, 0.6f, 0.3f})));

    // Of the two side faces turned to the camera, the one looking towards −x takes the light;
    // the other gets the ambient light only.
    const SceneObject& o = box.object();
    vec3 litNormal(0.f), darkNormal(0.f);
    for (vec3 n : {o.forward(), -o.forward(), o.right(), -o.right()})
        if (n.z < 0) (n.x < 0 ? litNormal : darkNormal) = n;
    const Rgb lit = at(vec2(cam.worldToScreenPoint(o.position() + litNormal * 0.5f, screen)));
    const Rgb dark = at(vec2(cam.worldToScreenPoint(o.position() + darkNormal * 0.5f, screen)));
    const vec3 ambient = RenderSettings{}.ambient;
    EXPECT_TRUE(near(lit, bytes(vec3(kGrey) * (ambient + glm::dot(litNormal, vec3(-1, 0, 0))))));
    EXPECT_TRUE(near(dark, bytes(vec3(kGrey) * ambient)));
    EXPECT_GT(lit.brightness(), dark.brightness() + 300);
}

TEST_F(SceneRender, EveryShapeShowsItsOutsideFacingTheCamera) {
    addCamera({0, 0, -4}, {0, 0, 0});
    addLight({0, 0, 1});  // from behind the camera
    struct Case {
        const char* name;
        MeshPtr mesh;
        float facing;  // the lit share of the surface seen at the centre
        vec3 scale{1.f};
    };
    const Case cases[] = {
        {"box", Mesh::box(), 1.f},
        {"sphere", Mesh::sphere(), 1.f},
        {"cylinder", Mesh::cylinder(), 1.f},
        {"capsule", Mesh::capsule(), 1.f},
        {"cone", Mesh::cone(), 0.894f},
        {"plane", Mesh::plane(), 1.f},
        // A mirroring scale (a figure turned to face the other way) keeps the outside out.
        {"box mirrored in x", Mesh::box(), 1.f, {-1, 1, 1}},
        {"cone mirrored in z", Mesh::cone(), 0.894f, {1, 1, -1}},
    };
    const vec4 colour{0.5f, 0.5f, 0.5f, 1.f};
    const vec3 lit = vec3(colour) * RenderSettings{}.ambient;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRenderer& r = addMesh(c.mesh, {0, 0, 0}, colour);
        r.object().setLocalScale(c.scale);
        // The plane is seen from above only: turn its top towards the camera.
        if (c.mesh == Mesh::plane())
            r.object().setRotation(glm::rotation(vec3(0, 1, 0), vec3(0, 0, -1)));
        frame();
        EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), bytes(lit + vec3(colour) * c.facing), 8));
        engine().destroy(r.object());
        h.step(1);
    }
    // A plane turned away shows nothing.
    MeshRenderer& back = addMesh(Mesh::plane(), {0, 0, 0}, colour);
    back.object().setRotation(glm::rotation(vec3(0, 1, 0), vec3(0, 0, 1)));
    frame();
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), bytes({0.2f, 0.3f, 0.5f})));
}

TEST_F(SceneRender, HiddenObjectsAndDisabledRenderersAreNotDrawnAndMaterialsSwap) {
    addCamera({0, 0, -5}, {0, 0, 0});
    const Rgb bg = bytes({0.2f, 0.3f, 0.5f});
    SceneObject& parent = engine().createObject("parent");
    MeshRenderer& r = addMesh(Mesh::box(), {0, 0, 0}, {0, 1, 0, 1}, &parent, true);
    const MaterialPtr green = r.material, red = Material::make({1, 0, 0, 1}, true);
    struct Case {
        const char* name;
        std::function<void()> change;
        Rgb want;
    };
    const Case cases[] = {
        {"shown", [] {}, {0, 255, 0}},
        {"renderer disabled", [&] { r.enabled = false; }, bg},
        {"object inactive", [&] { r.object().setActive(false); }, bg},
        {"parent inactive", [&] { parent.setActive(false); }, bg},
        {"no mesh", [&] { r.mesh = nullptr; }, bg},
        {"material swapped", [&] { r.material = red; }, {255, 0, 0}},
        {"no material: plain white, lit (here by the ambient light only)",
         [&] { r.material = nullptr; }, bytes(RenderSettings{}.ambient)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.enabled = true;
        r.object().setActive(true);
        parent.setActive(true);
        r.mesh = Mesh::box();
        r.material = green;
        c.change();
        frame();
        EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), c.want));
    }
}

TEST_F(SceneRender, FogTurnsFarSurfacesToTheFogColour) {
    Camera& cam = addCamera({0, 0, 0}, {0, 0, 1});
    MeshRenderer& nearBox = addMesh(Mesh::box(), {-1.5f, 0, 6}, {1, 1, 0, 1}, nullptr, true);
    MeshRenderer& midBox = addMesh(Mesh::box(), {0, 0, 30.5f}, {1, 1, 0, 1}, nullptr, true);
    midBox.object().setLocalScale(vec3(3.f));
    MeshRenderer& farBox = addMesh(Mesh::box(), {20, 0, 80}, {1, 1, 0, 1}, nullptr, true);
    farBox.object().setLocalScale(vec3(10.f));
    const vec2 screen(kWidth, kHeight);
    auto pixelOf = [&](MeshRenderer& r) {
        return at(vec2(cam.worldToScreenPoint(r.object().position(), screen)));
    };
    RenderSettings& fog = renderSettings(engine());
    fog.fogStart = 10;
    fog.fogEnd = 50;
    fog.fogColour = {0, 0, 1, 1};

    frame();
    EXPECT_TRUE(near(pixelOf(farBox), {255, 255, 0})) << "no fog until it is switched on";

    fog.fog = true;
    frame();
    EXPECT_TRUE(near(pixelOf(nearBox), {255, 255, 0}));
    EXPECT_TRUE(near(pixelOf(farBox), {0, 0, 255}));
    // Linear between start and end: the middle box's face is 29 units away.
    const float clearness = (50.f - 29.f) / 40.f;
    EXPECT_TRUE(near(pixelOf(midBox), bytes(glm::mix(vec3(0, 0, 1), vec3(1, 1, 0), clearness)), 4));

    fog.fogColour = {1, 0, 0, 1};  // the game switching to night
    frame();
    EXPECT_TRUE(near(pixelOf(farBox), {255, 0, 0}));
    EXPECT_TRUE(near(pixelOf(nearBox), {255, 255, 0}));
}

TEST_F(SceneRender, EmissiveAddsAndBlendedSurfacesShowWhatIsBehind) {
    addCamera({0, 0, -5}, {0, 0, 0});
    // Left: a half-clear red box in front of a blue one. Right: a half-clear box behind a green
    // one is hidden. Centre top: a black lit box glowing.
    addMesh(Mesh::box(), {-1, 0, 2}, {0, 0, 1, 1}, nullptr, true);
    addMesh(Mesh::box(), {-1, 0, 0}, {1, 0, 0, 0.5f}, nullptr, true);
    addMesh(Mesh::box(), {1, 0, 0}, {0, 1, 0, 1}, nullptr, true);
    addMesh(Mesh::box(), {1, 0, 1.5f}, {1, 0, 0, 0.5f}, nullptr, true)
        .object()
        .setLocalScale(vec3(1.5f));
    MeshRenderer& glow = addMesh(Mesh::box(), {0, 1.6f, 0}, {0, 0, 0, 1});
    glow.material->emissive = {0.2f, 0.4f, 0.6f};
    Camera& cam = *Camera::main(engine());
    frame();
    const vec2 screen(kWidth, kHeight);
    EXPECT_TRUE(near(at(vec2(cam.worldToScreenPoint({-1, 0, -0.5f}, screen))), {128, 0, 128}, 3));
    EXPECT_TRUE(near(at(vec2(cam.worldToScreenPoint({1, 0, -0.5f}, screen))), {0, 255, 0}));
    EXPECT_TRUE(near(at(vec2(cam.worldToScreenPoint({0, 1.6f, -0.5f}, screen))),
                     bytes({0.2f, 0.4f, 0.6f})));
}

TEST_F(SceneRender, InstancedBatchesKeepEachObjectsPlaceAndColour) {
    Camera& cam = addCamera({0, 0, -12}, {0, 0, 0});
    // Boxes and spheres interleaved in creation order: two batches after sorting by mesh, the
    // second reading its instances from the middle of the frame's buffer.
    std::vector<MeshRenderer*> all;
    for (int i = 0; i < 24; ++i) {
        const vec3 p(float(i % 4) * 1.6f - 2.4f, float(i / 4) * 1.6f - 4.f, 0);
        const vec4 colour(float(i % 4) / 3.f, float(i / 4) / 5.f, i % 2 ? 1.f : 0.f, 1.f);
        all.push_back(&addMesh(i % 2 ? Mesh::sphere() : Mesh::box(), p, colour, nullptr, true));
    }
    for (int i = 0; i < 5; ++i)
        addMesh(Mesh::box(), {0, 0, -20.f - float(i)}, {1, 1, 1, 1});  // behind
    frame();
    const RenderStats& s = renderer->stats();
    EXPECT_EQ(s.meshes.drawn, 24);
    EXPECT_EQ(s.meshes.culled, 5);
    EXPECT_EQ(s.meshes.batches, 2);
    for (MeshRenderer* r : all) {
        const vec3 p = cam.worldToScreenPoint(r->object().position(), vec2(kWidth, kHeight));
        EXPECT_TRUE(near(at(vec2(p)), bytes(vec3(r->material->colour)), 2))
            << r->object().position().x;
    }
}

TEST_F(SceneRender, NoMainCameraClearsToBlackAndTheScreenFollowsTheWindow) {
    addMesh(Mesh::box(), {0, 0, 0}, {1, 1, 1, 1});
    frame();
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), {0, 0, 0}));
    EXPECT_EQ(engine().screenSize(), vec2(kWidth, kHeight));
}

// A scene load is no hard cut: the new scene's first frame is dark, it shows within the fade's
// 0.3 s, and a scene that is not loaded again is never veiled.
TEST_F(SceneRender, ASceneFadesInAfterItLoads) {
    const vec4 sky{0.9f, 0.5f, 0.2f, 1.f};
    engine().scenes.add(0, "bright", [this, sky](Engine&) {
        addCamera({0, 0, -5}, {0, 0, 0}, sky);
    });
    ASSERT_TRUE(engine().loadSceneNow("bright"));
    frame();
    EXPECT_LT(at(270, 480).brightness(), 60) << "the first frame shows at once";
    int seen = 0, previous = at(270, 480).brightness();
    for (int i = 0; i < 30; ++i) {
        frame();
        const int now = at(270, 480).brightness();
        EXPECT_GE(now, previous - 2) << "the fade goes one way";
        previous = now;
        if (near(at(270, 480), bytes(vec3(sky)), 4)) {
            seen = i + 1;
            break;
        }
    }
    EXPECT_GT(seen, 5) << "no fade: the scene showed at once";
    EXPECT_LE(seen, 21) << "the fade is longer than 0.3 s at 60 fps";
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_FLOAT_EQ(renderer->fadeOpacity(), 0.f);
    EXPECT_TRUE(near(at(270, 480), bytes(vec3(sky)), 2)) << "veiled after the fade";
}

// Multisampled, a slanted edge blends into what is behind it; drawn without (what a software
// rasteriser gets unless it asks), every pixel is one colour or the other.
class MultisampledRender : public SceneRender {
  protected:
    int samples() const override { return 4; }
};

TEST_F(SceneRender, ASoftwareRasteriserDrawsWithoutMultisamplingUnlessAsked) {
    if (renderer->softwareRasteriser()) {
        EXPECT_EQ(renderer->samples(), 0);
    }
}

TEST_F(MultisampledRender, ASlantedEdgeBlendsIntoTheBackground) {
    ASSERT_GT(renderer->samples(), 0) << "the driver grants no multisampling";
    const vec4 back{0.f, 0.f, 0.f, 1.f};
    addCamera({0, 0, -5}, {0, 0, 0}, back);
    MeshRenderer& r = addMesh(Mesh::box(), {0, 0, 0}, {1, 1, 1, 1}, nullptr, /*unlit=*/true);
    r.object().setLocalScale({2, 2, 0.1f});
    r.object().setEulerAngles({0, 0, 20});
    frame();
    int blended = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int b = at(x, y).brightness();
            if (b > 60 && b < 700) ++blended;
        }
    EXPECT_GT(blended, 400) << "the edge is stair-stepped";
}

}  // namespace
}  // namespace sk::test
