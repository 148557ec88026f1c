// Clips: curve sampling, and the pose an animator writes at given times.

#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/core/harness.h"

namespace sk {
namespace {

// ---- Curves ---------------------------------------------------------------------------------

struct CurveCase {
    const char* what;
    Interpolation interpolation;
    std::vector<Keyframe> keys;
    float t;
    float expected;
};

TEST(Curve, SamplesBetweenAndBeyondItsKeys) {
    const std::vector<Keyframe> ramp = {{0, 0}, {1, 1}};
    const std::vector<Keyframe> hill = {{0, 0}, {1, 2}, {2, 0}};
    const CurveCase cases[] = {
        {"linear, middle", Interpolation::Linear, ramp, 0.25f, 0.25f},
        {"before the first key", Interpolation::Linear, {{1, 5}, {2, 7}}, 0.f, 5.f},
        {"after the last key", Interpolation::Linear, ramp, 3.f, 1.f},
        {"on an inner key", Interpolation::Linear, hill, 1.f, 2.f},
        {"linear, second segment", Interpolation::Linear, hill, 1.5f, 1.f},
        // Two keys with flat end tangents: the smoothstep 3s^2 - 2s^3.
        {"smooth, quarter", Interpolation::Smooth, ramp, 0.25f, 0.15625f},
        {"smooth, half", Interpolation::Smooth, ramp, 0.5f, 0.5f},
        {"smooth, passes through its keys", Interpolation::Smooth, hill, 1.f, 2.f},
        // Tangent at the peak is (0 - 0) / 2 = 0 and at the ends flat: symmetric smoothstep.
        {"smooth, hill", Interpolation::Smooth, hill, 0.5f, 1.f},
        {"step holds the earlier key", Interpolation::Step, ramp, 0.99f, 0.f},
        {"single key", Interpolation::Smooth, {{0.5f, 3}}, 0.1f, 3.f},
        {"no keys", Interpolation::Linear, {}, 1.f, 0.f},
    };
    for (const CurveCase& c : cases) {
        Curve curve{"", Channel::PositionX, c.interpolation, c.keys};
        EXPECT_NEAR(curve.sample(c.t), c.expected, 1e-5f) << c.what;
    }
}

TEST(Curve, SmoothCurveFollowsTheSlopeOfItsNeighbours) {
    // Keys on a straight line: auto tangents equal the line's slope, so the inner segment is exact.
    Curve c{"", Channel::PositionY, Interpolation::Smooth, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}};
    EXPECT_NEAR(c.sample(1.5f), 1.5f, 1e-5f);
    EXPECT_NEAR(c.sample(1.25f), 1.25f, 1e-5f);
}

TEST(AnimationClip, KeysInAnyOrderAndLengthFromTheLastKey) {
    AnimationClip clip("c");
    clip.curve("", Channel::ScaleX, {{1.f, 2.f}, {0.f, 1.f}});
    clip.position("a", {{0, {0, 0, 0}}, {0.75f, {1, 2, 3}}});
    EXPECT_FLOAT_EQ(clip.length(), 1.f);
    EXPECT_NEAR(clip.curves()[0].sample(0.5f), 1.5f, 1e-6f);
    ASSERT_EQ(clip.tracks().size(), 2u);  // one per path
    EXPECT_TRUE(clip.tracks()[1].moves);
    EXPECT_FALSE(clip.tracks()[1].turns);
    clip.setLength(2.f);
    EXPECT_FLOAT_EQ(clip.length(), 2.f);
}

// ---- The pose an animator writes ------------------------------------------------------------

// An archer-like tree: the animator on "archer", a bone at "body/arm".
struct PoseScene {
    Harness h{{.fps = 50}};  // 0.02 s frames
    SceneObject* archer;
    SceneObject* arm;
    Animator* animator;
    std::shared_ptr<AnimationClip> clip = std::make_shared<AnimationClip>("pose");

    PoseScene() {
        h.engine.log.setEcho(false);
        archer = &h.engine.createObject("archer");
        SceneObject& body = archer->addChild("body");
        arm = &body.addChild("arm");
        animator = &archer->add<Animator>();
    }
    void use(bool loop) {
        auto c = std::make_shared<AnimatorController>();
        c->state("pose", clip).loop(loop);
        animator->controller = c;
    }
};

TEST(AnimationClip, PoseAtGivenTimesOnTheObjectAndItsChildren) {
    PoseScene s;
    s.clip->curve("", Channel::PositionY, {{0, 0}, {1, 2}})
        .rotation("body/arm", {{0, {0, 0, 0}}, {1, {0, 0, 90}}})
        .scale("body/arm", {{0, {1, 1, 1}}, {1, {3, 3, 3}}}, Interpolation::Smooth);
    s.use(false);
    s.archer->setLocalPosition({5, 0, 7});  // x and z are not animated and stay
    s.h.step(1);                            // first pass: the entry state at time 0
    EXPECT_NEAR(s.archer->localPosition().y, 0, 1e-5f);
    s.h.step(25);  // 0.5 s
    EXPECT_NEAR(s.animator->currentState().time, 0.5f, 1e-4f);
    EXPECT_NEAR(s.archer->localPosition().y, 1.f, 1e-3f);
    EXPECT_FLOAT_EQ(s.archer->localPosition().x, 5.f);
    EXPECT_FLOAT_EQ(s.archer->localPosition().z, 7.f);
    EXPECT_NEAR(s.arm->localEulerAngles().z, 45.f, 0.1f);
    EXPECT_NEAR(s.arm->localScale().x, 2.f, 1e-3f);  // smooth, half way
    s.h.step(50);  // 1.5 s: a clip played once holds its last pose
    EXPECT_NEAR(s.archer->localPosition().y, 2.f, 1e-4f);
    EXPECT_NEAR(s.arm->localEulerAngles().z, 90.f, 0.1f);
    EXPECT_NEAR(s.arm->lossyScale().y, 3.f, 1e-4f);
    EXPECT_NEAR(s.animator->currentState().normalizedTime, 1.5f, 1e-3f);
}

TEST(AnimationClip, LoopingStateWrapsAndUnanimatedRotationAxesKeepTheirAngles) {
    PoseScene s;
    s.clip->curve("body/arm", Channel::RotationZ, {{0, 0}, {1, 40}});
    s.use(true);
    s.arm->setLocalEulerAngles({30, 0, 0});  // a bent arm: x is not animated
    s.h.step(1 + 62);                        // 1.24 s: wrapped to 0.24 s
    EXPECT_NEAR(s.arm->localEulerAngles().z, 0.24f * 40, 0.05f);
    EXPECT_NEAR(s.arm->localEulerAngles().x, 30.f, 0.05f);
}

TEST(AnimationClip, MissingPathIsReportedOnceAndTheRestStillAnimates) {
    PoseScene s;
    s.clip->curve("body/leg", Channel::PositionX, {{0, 0}, {1, 1}})
        .curve("body/arm", Channel::PositionX, {{0, 0}, {1, 1}});
    s.use(true);
    s.h.step(26);
    EXPECT_NEAR(s.arm->localPosition().x, 0.5f, 1e-3f);
    size_t lines = 0;
    for (const LogEntry& e : s.h.engine.log.entries())
        if (e.level == LogLevel::Error && e.text.find("body/leg") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1u);
}

TEST(AnimationClip, SampledInGameTime) {
    PoseScene s;
    s.clip->curve("", Channel::PositionX, {{0, 0}, {1, 1}});
    s.use(false);
    s.h.step(1);
    s.h.engine.time.setTimeScale(0.5f);
    s.h.step(25);  // 0.5 s of real time is 0.25 s of game time
    EXPECT_NEAR(s.archer->localPosition().x, 0.25f, 1e-3f);
    s.h.engine.time.setTimeScale(0);
    s.h.step(25);
    EXPECT_NEAR(s.archer->localPosition().x, 0.25f, 1e-3f);
}

}  // namespace
}  // namespace sk
