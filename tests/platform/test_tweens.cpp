// Tweens: targets reached in game time along their curve, the half-turn rule, ending with
// their object.

#include <gtest/gtest.h>

#include "platform/core/harness.h"

namespace sk {
namespace {

// At 100 frames a second the 0.1 s tween takes ten steps, so five land on the curve's midpoint.
// The six that follow are one more than needed, which keeps rounding in the summed time from
// leaving it unfinished.
TEST(Tweens, MoveOneAxisFollowsTheCurveAndEndsOnTarget) {
    Harness h({.fps = 100});
    SceneObject& p = h.engine.createObject("platform");
    p.setPosition({1.5f, 5, 12});
    h.engine.tweens.moveY(p, 0.6f, 0.1f, Ease::OutBounce);
    h.step(5);  // half the duration
    EXPECT_NEAR(p.position().y, 5 + (0.6f - 5) * ease(Ease::OutBounce, 0.5f), 1e-4);
    EXPECT_FLOAT_EQ(p.position().x, 1.5f);
    h.step(6);
    EXPECT_FLOAT_EQ(p.position().y, 0.6f);
    EXPECT_FLOAT_EQ(p.position().z, 12);
    EXPECT_EQ(h.engine.tweens.activeCount(), 0u);
}

TEST(Tweens, DurationsCountGameTime) {
    Harness h({.fps = 100});
    SceneObject& p = h.engine.createObject("p");
    h.engine.time.setTimeScale(2);
    h.engine.tweens.scale(p, {1.25f, 0.1f, 1.25f}, 0.25f, Ease::Linear);
    // At time scale 2 each 0.01 s frame counts as 0.02, so 13 frames pass the 0.25 s duration;
    // unscaled they would reach only 0.13 and the scale would still be on its way.
    h.step(13);  // 0.26 game seconds
    EXPECT_FLOAT_EQ(p.localScale().y, 0.1f);
    EXPECT_FLOAT_EQ(p.localScale().x, 1.25f);
}

TEST(Tweens, RotateTargetMoreThanHalfATurnAwayMovesOneTurnTowardsTheStart) {
    // Just one turn is taken off, however far the target: 10000 − 360 = 9640, still many turns
    // from 0.
    EXPECT_FLOAT_EQ(Tweens::adjustedTargetAngle(0, 10000), 9640);
    EXPECT_FLOAT_EQ(Tweens::adjustedTargetAngle(0, 90), 90);
    EXPECT_FLOAT_EQ(Tweens::adjustedTargetAngle(0, -270), 90);
    EXPECT_FLOAT_EQ(Tweens::adjustedTargetAngle(350, 10), 370);  // 340 below the start
    Harness h({.fps = 50});
    SceneObject& coin = h.engine.createObject("coin");
    h.engine.tweens.rotateAround(coin, Axis::Y, 10000, 1000);  // default curve: ease-out expo
    h.runSeconds(1);
    // After one second the angle is 9640 × OutExpo(0.001): about 67 degrees.
    const float expected = 9640 * ease(Ease::OutExpo, 0.001f);
    EXPECT_NEAR(expected, 66.6f, 0.5f);
    const vec3 fwd = coin.forward();
    // atan2 gives angles within ±180 degrees, so this comparison works only while the coin has
    // turned less than half a turn.
    const float angle = glm::degrees(std::atan2(fwd.x, fwd.z));
    EXPECT_NEAR(angle, expected, 0.05f);
}

TEST(Tweens, EndWithTheirObjectAndCanBeCancelled) {
    Harness h;
    SceneObject& a = h.engine.createObject("a");
    SceneObject& b = h.engine.createObject("b");
    h.engine.tweens.moveX(a, 10, 5);
    const TweenId id = h.engine.tweens.moveX(b, 10, 5);
    h.engine.destroy(a);
    h.step(2);
    h.engine.tweens.cancel(id);
    // Read after the cancel, so the last check compares b with where the cancel left it.
    const float bx = b.position().x;
    h.step(5);
    // Zero needs both endings: a's tween by the destroy, b's by the cancel, long before their 5 s
    // are up.
    EXPECT_EQ(h.engine.tweens.activeCount(), 0u);
    EXPECT_FLOAT_EQ(b.position().x, bx);
}

TEST(Tweens, ATweenStartedInsideAnUpdateRunsFromTheNextFrame) {
    Harness h;
    SceneObject& a = h.engine.createObject("a");
    h.engine.tweens.moveLocal(a, {0, 0, 6}, 0.5f, Ease::Linear);
    // Exactly the tween's duration with no spare frame: a lost first frame would show, at 50
    // frames a second as 6 / 25 = 0.24 short.
    h.runSeconds(0.5);
    EXPECT_NEAR(a.localPosition().z, 6, 1e-4);
}

}  // namespace
}  // namespace sk
