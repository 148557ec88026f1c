// Tests of the easing curves, the seeded random source and the maths helpers.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/maths.h"
#include "platform/tween.h"

namespace sk {
namespace {

// ---- Types ----------------------------------------------------------------------------------

// A curve, its name, and its value at t = 0.25, 0.5 and 0.75 (from Penner's original equations).
struct CurveCase {
    Ease curve;
    const char* name;
    std::array<float, 3> values;
};

// In, out and in-out members of one family of curves.
struct Family {
    const char* name;
    Ease in, out, inOut;
    bool inOutIsHalvedIn;  // in-out(t) == in(2t) / 2 for t < 0.5 (not back and elastic)
};

// ---- Internal helpers -----------------------------------------------------------------------

constexpr float kCurveTolerance = 1e-5f;

const std::vector<CurveCase>& curveCases() {
    static const std::vector<CurveCase> cases = {
        {Ease::Linear, "linear", {0.25f, 0.5f, 0.75f}},
        {Ease::InQuad, "easeInQuad", {0.0625f, 0.25f, 0.5625f}},
        {Ease::OutQuad, "easeOutQuad", {0.4375f, 0.75f, 0.9375f}},
        {Ease::InOutQuad, "easeInOutQuad", {0.125f, 0.5f, 0.875f}},
        {Ease::InCubic, "easeInCubic", {0.015625f, 0.125f, 0.421875f}},
        {Ease::OutCubic, "easeOutCubic", {0.578125f, 0.875f, 0.984375f}},
        {Ease::InOutCubic, "easeInOutCubic", {0.0625f, 0.5f, 0.9375f}},
        {Ease::InQuart, "easeInQuart", {0.00390625f, 0.0625f, 0.3164062f}},
        {Ease::OutQuart, "easeOutQuart", {0.6835938f, 0.9375f, 0.9960938f}},
        {Ease::InOutQuart, "easeInOutQuart", {0.03125f, 0.5f, 0.96875f}},
        {Ease::InQuint, "easeInQuint", {0.0009765625f, 0.03125f, 0.2373047f}},
        {Ease::OutQuint, "easeOutQuint", {0.7626953f, 0.96875f, 0.9990234f}},
        {Ease::InOutQuint, "easeInOutQuint", {0.015625f, 0.5f, 0.984375f}},
        {Ease::InSine, "easeInSine", {0.07612047f, 0.2928932f, 0.6173166f}},
        {Ease::OutSine, "easeOutSine", {0.3826834f, 0.7071068f, 0.9238795f}},
        {Ease::InOutSine, "easeInOutSine", {0.1464466f, 0.5f, 0.8535534f}},
        {Ease::InExpo, "easeInExpo", {0.005524272f, 0.03125f, 0.1767767f}},
        {Ease::OutExpo, "easeOutExpo", {0.8232233f, 0.96875f, 0.9944757f}},
        {Ease::InOutExpo, "easeInOutExpo", {0.015625f, 0.5f, 0.984375f}},
        {Ease::InCirc, "easeInCirc", {0.03175416f, 0.1339746f, 0.3385622f}},
        {Ease::OutCirc, "easeOutCirc", {0.6614378f, 0.8660254f, 0.9682458f}},
        {Ease::InOutCirc, "easeInOutCirc", {0.0669873f, 0.5f, 0.9330127f}},
        {Ease::InBack, "easeInBack", {-0.06413656f, -0.0876975f, 0.1825903f}},
        {Ease::OutBack, "easeOutBack", {0.8174097f, 1.087697f, 1.064137f}},
        {Ease::InOutBack, "easeInOutBack", {-0.09968184f, 0.5f, 1.099682f}},
        {Ease::InElastic, "easeInElastic", {-0.005524272f, -0.015625f, 0.08838835f}},
        {Ease::OutElastic, "easeOutElastic", {0.9116117f, 1.015625f, 1.005524f}},
        {Ease::InOutElastic, "easeInOutElastic", {0.01196944f, 0.5f, 0.9880306f}},
        {Ease::InBounce, "easeInBounce", {0.02734375f, 0.234375f, 0.5273438f}},
        {Ease::OutBounce, "easeOutBounce", {0.4726562f, 0.765625f, 0.9726562f}},
        {Ease::InOutBounce, "easeInOutBounce", {0.1171875f, 0.5f, 0.8828125f}},
    };
    return cases;
}

const std::vector<Family>& families() {
    static const std::vector<Family> list = {
        {"quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
        {"cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
        {"quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
        {"quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
        {"sine", Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
        {"expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
        {"circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
        {"back", Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
        {"elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
        {"bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
    };
    return list;
}

// True when two unit quaternions are the same rotation (q and -q are).
::testing::AssertionResult sameRotation(glm::quat a, glm::quat b, float tolerance = 1e-5f) {
    const float d = std::abs(glm::dot(a, b));
    if (d > 1.0f - tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "|dot| = " << d;
}

// Angle of a rotation in degrees, in [0, 180].
float rotationDegrees(glm::quat q) {
    return glm::degrees(2.0f * std::acos(std::min(std::abs(q.w), 1.0f)));
}

glm::quat aboutY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// ---- Easing ---------------------------------------------------------------------------------

TEST(Easing, EveryCurveHitsItsEndsExactlyAndClampsT) {
    for (int i = 0; i <= int(Ease::InOutBounce); ++i) {
        const Ease curve = Ease(i);
        SCOPED_TRACE("curve " + std::to_string(i));
        EXPECT_EQ(ease(curve, 0.0f), 0.0f);
        EXPECT_EQ(ease(curve, 1.0f), 1.0f);
        EXPECT_EQ(ease(curve, -0.5f), 0.0f);
        EXPECT_EQ(ease(curve, 3.0f), 1.0f);
        EXPECT_EQ(ease(curve, NAN), 0.0f);
    }
}

TEST(Easing, CurvesMatchKnownValuesAndTheirNames) {
    ASSERT_EQ(curveCases().size(), size_t(Ease::InOutBounce) + 1);  // the table covers the enum
    const float ts[3] = {0.25f, 0.5f, 0.75f};
    for (const CurveCase& c : curveCases()) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(ease(c.curve, ts[k]), c.values[k], kCurveTolerance) << "t = " << ts[k];
        }
        Ease named = Ease::Linear;
        EXPECT_TRUE(easeFromName(c.name, named));
        EXPECT_EQ(named, c.curve);
    }
}

TEST(Easing, FamiliesAreMirrorImages) {
    for (const Family& f : families()) {
        SCOPED_TRACE(f.name);
        for (int k = 1; k < 100; ++k) {
            const float t = k / 100.0f;
            // Out is In played backwards; In-out is point-symmetric about (0.5, 0.5).
            EXPECT_NEAR(ease(f.out, t), 1.0f - ease(f.in, 1.0f - t), kCurveTolerance) << t;
            EXPECT_NEAR(ease(f.inOut, t), 1.0f - ease(f.inOut, 1.0f - t), kCurveTolerance) << t;
            if (f.inOutIsHalvedIn && t < 0.5f) {
                EXPECT_NEAR(ease(f.inOut, t), ease(f.in, 2.0f * t) / 2.0f, kCurveTolerance) << t;
            }
        }
    }
}

TEST(Easing, BackAndElasticLeaveTheUnitRangeOthersStayInIt) {
    auto extremes = [](Ease curve) {
        float lo = 0.0f, hi = 1.0f;
        for (int k = 0; k <= 1000; ++k) {
            const float v = ease(curve, k / 1000.0f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return std::pair{lo, hi};
    };
    EXPECT_GT(extremes(Ease::OutBack).second, 1.09f);  // about 10% overshoot
    EXPECT_LT(extremes(Ease::InBack).first, -0.09f);
    EXPECT_GT(extremes(Ease::OutElastic).second, 1.0f);
    EXPECT_LT(extremes(Ease::InOutBack).first, 0.0f);
    EXPECT_GT(extremes(Ease::InOutBack).second, 1.0f);
    for (Ease curve : {Ease::OutExpo, Ease::InOutSine, Ease::OutBounce, Ease::InCirc}) {
        EXPECT_EQ(extremes(curve), (std::pair{0.0f, 1.0f})) << int(curve);
    }
}

TEST(Easing, NamesAreCaseInsensitiveAndUnknownNamesAreRejected) {
    Ease e = Ease::Linear;
    EXPECT_TRUE(easeFromName("EASEOUTBOUNCE", e));
    EXPECT_EQ(e, Ease::OutBounce);
    EXPECT_TRUE(easeFromName("Linear", e));
    EXPECT_EQ(e, Ease::Linear);

    e = Ease::InSine;
    for (const char* bad : {"", "easeIn", "easeInQuadx", "easeOutFoo", " easeInQuad", "quad"}) {
        EXPECT_FALSE(easeFromName(bad, e)) << '"' << bad << '"';
        EXPECT_EQ(e, Ease::InSine) << "output left alone for \"" << bad << '"';
    }
}

// ---- Random ---------------------------------------------------------------------------------

TEST(Random, SameSeedSameSequenceDifferentSeedsDiffer) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const uint64_t x = a.nextU64();
        ASSERT_EQ(x, b.nextU64()) << "draw " << i;
        differs = differs || x != c.nextU64();
    }
    EXPECT_TRUE(differs);

    // setSeed restarts the sequence; mixed draws stay in step too.
    a.setSeed(7);
    b.setSeed(7);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
        ASSERT_EQ(a.range(-2.0f, 2.0f), b.range(-2.0f, 2.0f));
        ASSERT_EQ(a.value(), b.value());
    }
}

TEST(Random, SequenceIsTheSameOnEveryMachine) {
    // xoshiro256** seeded through splitmix64, from an independent reference implementation.
    // Saved runs replay only if these never change.
    Random r(12345);
    EXPECT_EQ(r.nextU64(), 0xbe6a36374160d49bull);
    EXPECT_EQ(r.nextU64(), 0x214aaa0637a688c6ull);
    EXPECT_EQ(r.nextU64(), 0xf69d16de9954d388ull);
    Random zero(0);  // a zero seed still gives a working generator
    EXPECT_EQ(zero.nextU64(), 0x99ec5f36cb75f2b4ull);
}

TEST(Random, IntegerRangeStaysInBounds) {
    struct Case {
        int lo, hi;
    };
    Random r(99);
    for (Case c :
         {Case{0, 1}, Case{0, 2}, Case{-5, 5}, Case{-10, -3}, Case{1000, 1003},
          Case{INT_MIN, INT_MAX}, Case{INT_MIN, INT_MIN + 2}, Case{INT_MAX - 2, INT_MAX}}) {
        int seenLo = INT_MAX, seenHi = INT_MIN;
        for (int i = 0; i < 2000; ++i) {
            const int v = r.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        if (int64_t(c.hi) - c.lo <= 10) {  // small ranges: both ends are drawn
            EXPECT_EQ(seenLo, c.lo);
            EXPECT_EQ(seenHi, c.hi - 1);
        }
    }
    // Empty and reversed ranges give the minimum.
    EXPECT_EQ(r.range(3, 3), 3);
    EXPECT_EQ(r.range(5, -5), 5);
}

TEST(Random, IntegerRangeIsUniform) {
    Random r(2024);
    constexpr int kDraws = 100000;
    int counts[5] = {};
    for (int i = 0; i < kDraws; ++i) ++counts[r.range(0, 5)];
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(counts[k] / double(kDraws), 0.2, 0.01) << "value " << k;
    }
}

TEST(Random, FloatRangeIsClosedAndUniform) {
    Random r(5);
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        const float v = r.range(-3.0f, 5.0f);
        ASSERT_GE(v, -3.0f);
        ASSERT_LE(v, 5.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / 100000, 1.0, 0.05);  // the middle of [-3, 5]

    sum = 0;
    for (int i = 0; i < 100000; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / 100000, 0.5, 0.01);

    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 1000; ++i) {  // reversed bounds stay between them
        const float v = r.range(1.0f, -1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(Random, FloatRangeReachesBothEndsExactly) {
    // Each end has a chance of 1 in 2^24 per draw; with this seed both appear well within the cap.
    // In float arithmetic -1.1 + (2.3 - -1.1) * 1 is not 2.3, so the top end needs care.
    constexpr float kLo = -1.1f, kHi = 2.3f;
    Random r(3);
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < (1 << 27) && !(sawLo && sawHi); ++i) {
        const float v = r.range(kLo, kHi);
        ASSERT_GE(v, kLo);
        ASSERT_LE(v, kHi);
        sawLo = sawLo || v == kLo;
        sawHi = sawHi || v == kHi;
    }
    EXPECT_TRUE(sawLo);
    EXPECT_TRUE(sawHi);
}

// ---- Interpolation --------------------------------------------------------------------------

TEST(Maths, LerpClampsAndLerpUnclampedExtrapolates) {
    const glm::vec3 a(0, 0, 0), b(10, -20, 4);
    EXPECT_EQ(lerp(a, b, 0.25f), glm::vec3(2.5f, -5, 1));
    EXPECT_EQ(lerp(a, b, -1.0f), a);
    EXPECT_EQ(lerp(a, b, 2.0f), b);
    EXPECT_EQ(lerpUnclamped(a, b, 2.0f), glm::vec3(20, -40, 8));
    EXPECT_EQ(lerpUnclamped(a, b, -0.5f), glm::vec3(-5, 10, -2));
    EXPECT_FLOAT_EQ(lerp(4.0f, 8.0f, 0.5f), 6.0f);
    EXPECT_EQ(lerp(4.0f, 8.0f, 7.0f), 8.0f);
    EXPECT_EQ(lerp(4.0f, 8.0f, -7.0f), 4.0f);
    EXPECT_EQ(clamp01(-0.1f), 0.0f);
    EXPECT_EQ(clamp01(0.3f), 0.3f);
    EXPECT_EQ(clamp01(1.1f), 1.0f);
    EXPECT_FLOAT_EQ(distance(glm::vec3(1, 2, 3), glm::vec3(4, 6, 3)), 5.0f);
}

TEST(Maths, MoveTowardsStepsAtMostMaxDelta) {
    const glm::vec3 from(0, 0, 0), to(3, 4, 0);  // 5 apart
    const glm::vec3 step = moveTowards(from, to, 1.0f);
    EXPECT_NEAR(step.x, 0.6f, 1e-6f);
    EXPECT_NEAR(step.y, 0.8f, 1e-6f);
    EXPECT_EQ(moveTowards(from, to, 5.0f), to);
    EXPECT_EQ(moveTowards(from, to, 100.0f), to);
    EXPECT_EQ(moveTowards(to, to, 1.0f), to);  // already there: no division by zero
}

TEST(Maths, RotationInterpolationHitsTheEndsAndTakesTheShortWay) {
    const glm::quat a = aboutY(0), b = aboutY(90);
    for (auto interpolate : {&slerp, &nlerp}) {
        EXPECT_TRUE(sameRotation(interpolate(a, b, 0.0f), a));
        EXPECT_TRUE(sameRotation(interpolate(a, b, 1.0f), b));
        EXPECT_TRUE(sameRotation(interpolate(a, b, -1.0f), a));  // t is clamped
        EXPECT_TRUE(sameRotation(interpolate(a, b, 2.0f), b));
        EXPECT_TRUE(sameRotation(interpolate(a, b, 0.5f), aboutY(45)));
        // -b is the same rotation as b; the midpoint is still 45 degrees, not 135.
        EXPECT_NEAR(rotationDegrees(interpolate(a, -b, 0.5f)), 45.0f, 1e-3f);
        // Interpolating a rotation with itself is stable.
        EXPECT_TRUE(sameRotation(interpolate(b, b, 0.3f), b));
        EXPECT_NEAR(glm::length(interpolate(aboutY(10), aboutY(170), 0.37f)), 1.0f, 1e-5f);
    }
    // Only slerp turns at a constant rate.
    EXPECT_NEAR(rotationDegrees(slerp(a, b, 0.25f)), 22.5f, 1e-3f);
    EXPECT_NEAR(rotationDegrees(slerp(aboutY(0), aboutY(170), 0.1f)), 17.0f, 1e-2f);
    EXPECT_GT(std::abs(rotationDegrees(nlerp(aboutY(0), aboutY(170), 0.1f)) - 17.0f), 1.0f);
}

// ---- Smooth damping -------------------------------------------------------------------------

TEST(Maths, SmoothDampFollowsTheCriticallyDampedSpring) {
    // From rest, a critically damped spring with omega = 2 / smoothTime leaves a fraction
    // (1 + omega t) e^(-omega t) of the distance after t seconds.
    constexpr float kSmooth = 0.5f, kDt = 1.0f / 120.0f;
    float x = 0.0f, v = 0.0f, previous = 0.0f;
    for (int step = 1; step <= 480; ++step) {
        x = smoothDamp(x, 10.0f, v, kSmooth, kDt);
        ASSERT_GE(x, previous) << "never turns back";
        ASSERT_LE(x, 10.0f) << "never overshoots";
        previous = x;
        if (step == 60 || step == 120 || step == 240) {
            const float t = step * kDt, w = 2.0f / kSmooth;
            const float expected = 10.0f - 10.0f * (1.0f + w * t) * std::exp(-w * t);
            EXPECT_NEAR(x, expected, 0.02f) << "at " << t << " s";
        }
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    EXPECT_NEAR(v, 0.0f, 1e-2f);
}

TEST(Maths, SmoothDampStopsOnTheTargetInsteadOfOvershooting) {
    // A fast approach from close by would carry the value past the target in one step.
    float v = 100.0f;
    EXPECT_EQ(smoothDamp(9.9f, 10.0f, v, 0.3f, 0.1f), 10.0f);
    EXPECT_EQ(v, 0.0f);
    v = -100.0f;  // the same from above
    EXPECT_EQ(smoothDamp(-9.9f, -10.0f, v, 0.3f, 0.1f), -10.0f);
    EXPECT_EQ(v, 0.0f);
    glm::vec3 v3(0.0f, 100.0f, 0.0f);
    EXPECT_EQ(smoothDamp(glm::vec3(1, 1.9f, 3), glm::vec3(1, 2, 3), v3, 0.3f, 0.1f),
              glm::vec3(1, 2, 3));
    EXPECT_EQ(v3, glm::vec3(0.0f));

    // From rest, even a step far longer than the smoothing time only closes in.
    v = 0.0f;
    const float x = smoothDamp(0.0f, 10.0f, v, 0.1f, 1.0f);
    EXPECT_GT(x, 9.8f);
    EXPECT_LE(x, 10.0f);
}

TEST(Maths, SmoothDampCarriesVelocityBetweenCalls) {
    // At the target but moving: the stored velocity carries the value on and brings it back.
    float v = 4.0f;
    const float x = smoothDamp(0.0f, 0.0f, v, 0.5f, 0.02f);
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(v, 4.0f);  // slowed by the spring

    // A zero step changes nothing.
    v = 3.0f;
    EXPECT_EQ(smoothDamp(1.0f, 5.0f, v, 0.5f, 0.0f), 1.0f);
    EXPECT_EQ(v, 3.0f);

    // Two runs that differ only in starting velocity differ.
    float va = 0.0f, vb = 5.0f;
    EXPECT_LT(smoothDamp(0.0f, 10.0f, va, 0.5f, 0.02f), smoothDamp(0.0f, 10.0f, vb, 0.5f, 0.02f));
}

TEST(Maths, SmoothDampKeepsUnderMaxSpeed) {
    // Far away with a low speed limit: steps never exceed the limit and settle near it. The vector
    // version limits the length of the move, so a diagonal is no faster than an axis.
    constexpr float kMax = 5.0f, kDt = 0.02f;
    float x = 0.0f, v = 0.0f;
    glm::vec3 p(0.0f), v3(0.0f);
    const glm::vec3 target(1000.0f, 1000.0f, 1000.0f);
    for (int i = 0; i < 500; ++i) {
        const float nx = smoothDamp(x, 1000.0f, v, 0.1f, kDt, kMax);
        const glm::vec3 np = smoothDamp(p, target, v3, 0.1f, kDt, kMax);
        ASSERT_LE(nx - x, kMax * kDt * 1.001f);
        ASSERT_LE(glm::length(np - p), kMax * kDt * 1.001f);
        x = nx;
        p = np;
    }
    // The goal is held still within a step, so the speed settles a little below the limit.
    EXPECT_GT(v, 0.8f * kMax);
    EXPECT_NEAR(glm::length(v3), v, 1e-3f);
}

TEST(Maths, SmoothDampVectorMovesStraightAndArrives) {
    const glm::vec3 start(1, 2, 3), target(-4, 7, 0.5f);
    const glm::vec3 dir = glm::normalize(target - start);
    glm::vec3 p = start, v(0.0f);
    for (int i = 0; i < 600; ++i) {
        p = smoothDamp(p, target, v, 0.4f, 1.0f / 60.0f);
        // On the segment from start to target: no sideways drift, no overshoot.
        const glm::vec3 off = p - start;
        ASSERT_LT(glm::length(off - dir * glm::dot(off, dir)), 1e-4f);
        ASSERT_LE(glm::dot(p - target, dir), 1e-5f);
    }
    EXPECT_LT(glm::distance(p, target), 1e-3f);
}

// ---- Planes ---------------------------------------------------------------------------------

TEST(Maths, PlaneThroughAPoint) {
    const Plane plane(glm::vec3(0, 2, 0), glm::vec3(5, 3, -1));  // normal is normalised
    EXPECT_EQ(plane.normal, glm::vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(plane.d, -3.0f);
}

TEST(Maths, PlaneRaycast) {
    struct Case {
        const char* what;
        glm::vec3 origin, direction;
        bool hit;
        float distance;
    };
    const Plane ground(glm::vec3(0, 1, 0), glm::vec3(0, 2, 0));  // y = 2
    const float diagonal = std::sqrt(0.5f);
    const Case cases[] = {
        {"straight down from above", {0, 7, 0}, {0, -1, 0}, true, 5.0f},
        {"up from below (back face)", {3, -1, 4}, {0, 1, 0}, true, 3.0f},
        {"at 45 degrees", {0, 6, 0}, {diagonal, -diagonal, 0}, true, 4.0f / diagonal},
        {"parallel above", {0, 7, 0}, {1, 0, 0}, false, 0.0f},
        {"parallel in the plane", {0, 2, 0}, {0, 0, 1}, false, 0.0f},
        {"pointing away above", {0, 7, 0}, {0, 1, 0}, false, -5.0f},
        {"pointing away below", {0, -1, 0}, {0, -1, 0}, false, -3.0f},
        {"away at 45 degrees", {0, 6, 0}, {0, diagonal, diagonal}, false, -4.0f / diagonal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float distance = 123.0f;  // must be overwritten in every case
        const Ray ray{c.origin, c.direction};
        EXPECT_EQ(ground.raycast(ray, distance), c.hit);
        EXPECT_NEAR(distance, c.distance, 1e-4f);
        if (c.distance != 0.0f) {
            EXPECT_NEAR(ray.point(distance).y, 2.0f, 1e-4f);  // the distance lands on the plane
        }
    }
}

}  // namespace
}  // namespace sk
