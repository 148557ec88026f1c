// Framing on every screen shape: the camera's narrowest horizontal field of view widens the
// vertical one on tall phones, so that the scene's width stays in view, while the renderer's
// projection and the screen rays agree; and the scenes of both games keep what matters on
// screen from 9:16 to 9:21 portrait and in a landscape window.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "archery/combat/enemy.h"
#include "common/vocabulary.h"
#include "content/scenes.h"
#include "platform/camera.h"
#include "platform/core/harness.h"
#include "platform/physics.h"
#include "runner/play/BallBehavior.h"

namespace sk {
namespace {

struct Shape {
    const char* name;
    vec2 screen;
};
const Shape kShapes[] = {{"9:16", {1080, 1920}},
                         {"9:19.5", {1080, 2340}},
                         {"9:20 (412x915)", {412, 915}},
                         {"9:21", {1080, 2520}},
                         {"16:9 landscape", {1280, 720}}};

float horizontalDegrees(const Camera& c, vec2 screen) {
    const float v = glm::radians(c.verticalFieldOfView(screen));
    return glm::degrees(2.f * std::atan(std::tan(v * 0.5f) * screen.x / screen.y));
}

TEST(Framing, TheNarrowestHorizontalFieldOfViewWidensTheVerticalOneOnTallScreensOnly) {
    Harness h;
    Camera& c = h.engine.createObject("cam").add<Camera>();
    c.fieldOfView = 38;
    c.minHorizontalFieldOfView = 36;
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const bool portrait = s.screen.y > s.screen.x;
        if (portrait) {
            EXPECT_NEAR(horizontalDegrees(c, s.screen), 36.f, 0.01f);  // the width is kept
            EXPECT_GT(c.verticalFieldOfView(s.screen), 38.f);
        } else {
            EXPECT_FLOAT_EQ(c.verticalFieldOfView(s.screen), 38.f);  // the height rules
            EXPECT_GT(horizontalDegrees(c, s.screen), 36.f);
        }
    }
    c.minHorizontalFieldOfView = 0;  // off: the vertical field of view as set, on every shape
    for (const Shape& s : kShapes) EXPECT_FLOAT_EQ(c.verticalFieldOfView(s.screen), 38.f);
}

TEST(Framing, ScreenRaysGoThroughWhatTheProjectionDrawsAtEveryShape) {
    Harness h;
    SceneObject& o = h.engine.createObject("cam");
    o.setPosition({2, 1, -20});
    o.setEulerAngles({10, 5, 0});
    Camera& c = o.add<Camera>();
    c.fieldOfView = 38;
    c.minHorizontalFieldOfView = 36;
    const vec3 points[] = {{0, 0, 0}, {8, 4, 3}, {-5, -3, 1}};
    for (const Shape& s : kShapes)
        for (const vec3& p : points) {
            SCOPED_TRACE(std::string(s.name));
            const vec3 at = c.worldToScreenPoint(p, s.screen);
            const Ray ray = c.screenPointToRay(vec2(at), s.screen);
            const vec3 toP = p - ray.origin;
            const vec3 off = toP - ray.direction * glm::dot(toP, ray.direction);
            EXPECT_LT(glm::length(off), 1e-3f * glm::length(toP));
        }
}

// Headless scenes of the app at a screen shape.
struct SceneAt {
    explicit SceneAt(vec2 screen) : h({.fps = 50, .screen = screen}) {
        h.engine.log.setEcho(false);
        registerContent(h.engine);
    }
    Harness h;
    // The screen point of a world point, in fractions of the screen (0..1, y down).
    vec2 seen(vec3 world) {
        const Camera* cam = Camera::main(h.engine);
        EXPECT_NE(cam, nullptr);
        const vec2 screen = h.engine.screenSize();
        return cam ? vec2(cam->worldToScreenPoint(world, screen)) / screen : vec2(-1);
    }
    // A figure standing at `feet`, `height` tall and `halfWidth` wide each way, is on screen
    // within the side margin and below the top band.
    void expectOnScreen(const char* what, vec3 feet, float height, float halfWidth, float topBand) {
        for (const vec3 corner :
             {feet + vec3(-halfWidth, 0, 0), feet + vec3(halfWidth, 0, 0),
              feet + vec3(-halfWidth, height, 0), feet + vec3(halfWidth, height, 0)}) {
            const vec2 p = seen(corner);
            EXPECT_GE(p.x, 0.02f) << what << " is cut at the left";
            EXPECT_LE(p.x, 0.98f) << what << " is cut at the right";
            EXPECT_GE(p.y, topBand) << what << " is under the top of the screen";
            EXPECT_LE(p.y, 0.98f) << what << " is cut at the bottom";
        }
    }
};

TEST(Framing, BothArchersOfAMatchAndTheMenusFieldStayOnEveryScreenShape) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        {
            SceneAt m(s.screen);
            ASSERT_TRUE(m.h.engine.loadSceneNow("gameMission"));
            m.h.step();
            SceneObject* player = m.h.engine.findWithTag(tags::player);
            SceneObject* foe = m.h.engine.findWithTag(tags::enemy);
            ASSERT_TRUE(player && foe);
            // Below the hearts, level and mission at the top; the archers 3.2 tall with bows.
            m.expectOnScreen("the player's archer", player->position(), 3.2f, 1.f, 0.12f);
            m.expectOnScreen("the enemy archer", foe->position(), 3.2f, 1.f, 0.12f);
            // A phone's width is about the same whatever its shape, so in portrait the figure's
            // size against the width is what the player sees; in landscape, against the height.
            const vec2 feet = m.seen(player->position()) * s.screen;
            const vec2 head = m.seen(player->position() + vec3(0, 3.2f, 0)) * s.screen;
            const float tall = feet.y - head.y;
            if (s.screen.y > s.screen.x)
                EXPECT_GT(tall / s.screen.x, 0.17f) << "the archer does not read";
            else
                EXPECT_GT(tall / s.screen.y, 0.12f) << "the archer does not read";
        }
        {
            SceneAt m(s.screen);
            ASSERT_TRUE(m.h.engine.loadSceneNow("main"));
            m.h.step();
            SceneObject* archer = m.h.engine.findWithTag(tags::player);
            ASSERT_NE(archer, nullptr);
            m.expectOnScreen("the menu's archer and its platform", archer->position(), 3.2f, 2.1f,
                             0.1f);
            const auto targets = m.h.engine.findAllWithTag(tags::objMain);
            ASSERT_FALSE(targets.empty());
            for (SceneObject* t : targets)
                m.expectOnScreen("a menu target's platform", t->position(), 0.f, 1.3f, 0.1f);
        }
    }
}

TEST(Framing, AStrokeCanStartAnywhereBelowTheMatchsHudOnEveryScreenShape) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        SceneAt m(s.screen);
        ASSERT_TRUE(m.h.engine.loadSceneNow("gameMission"));
        m.h.step();
        const Camera* cam = Camera::main(m.h.engine);
        ASSERT_NE(cam, nullptr);
        for (float fy : {0.3f, 0.6f, 0.97f})
            for (float fx : {0.03f, 0.5f, 0.97f}) {
                RaycastHit hit;
                const bool met = PhysicsWorld::of(m.h.engine)
                                     .raycast(*cam, vec2(fx, fy) * s.screen, hit, true);
                EXPECT_TRUE(met && hit.object->tag == tags::touchPlane)
                    << "no stroke starts at " << fx << ", " << fy;
            }
    }
}

TEST(Framing, TheRunnersFiveLanesStayInViewOnEveryScreenShape) {
    float at916[2] = {0, 0};  // where 9:16 (the first shape) shows the outer lanes
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        SceneAt m(s.screen);
        ASSERT_TRUE(m.h.engine.loadSceneNow("0"));
        m.h.step();
        const vec3 at = BallBehavior::BB->object().position();
        // The outer lanes a bounce ahead: on screen, and where a 9:16 screen shows them, so a
        // taller phone sees the same track, not a narrower one.
        for (int side = 0; side < 2; ++side) {
            const float seen = m.seen({side ? 3.3f : -3.3f, 0, at.z + 6}).x;
            EXPECT_GE(seen, 0.f) << side;
            EXPECT_LE(seen, 1.f) << side;
            if (&s == &kShapes[0]) at916[side] = seen;
            if (s.screen.y > s.screen.x) EXPECT_NEAR(seen, at916[side], 0.005f) << side;
        }
    }
}

}  // namespace
}  // namespace sk
