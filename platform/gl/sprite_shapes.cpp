// The sprites' shapes as signed-distance functions, and their baking into bytes.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "platform/gl/sprite_shapes.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr float kPi = 3.14159265358979f;

float circle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}

// A box centred on `c` with half sizes `h`, its corners rounded by `r`.
float box(vec2 p, vec2 c, vec2 h, float r = 0.f) {
    // `q` is measured from the box shrunk by `r`, and taking `r` off at the end grows it back with
    // round corners. With h = 0.95 and r = 0.3, the point (0.95, 0.95) has q = (0.3, 0.3), a
    // length of 0.424 and a distance of 0.124, so the sharp corner lies outside. `r` must not
    // exceed the smaller half size.
    const vec2 q = glm::abs(p - c) - (h - vec2(r));
    return glm::length(glm::max(q, vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

// A stroke of half thickness `t` from a to b with round ends.
float segment(vec2 p, vec2 a, vec2 b, float t) {
    const vec2 pa = p - a, ba = b - a;
    // How far along a-b the nearest point lies, held to 0..1 so that the ends come out round. `a`
    // and `b` must differ, or this divides zero by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
    return glm::length(pa - ba * h) - t;
}

// A ring of radius `r` and half thickness `t` about `c`.
float ring(vec2 p, vec2 c, float r, float t) {
    return std::abs(glm::length(p - c) - r) - t;
}

// The part of a ring of radius `r` and half thickness `t` about `c` between two angles
// (radians, counter-clockwise from +x), with round ends. Its ends are worked out once: a sprite
// asks for the distance at every texel.
struct Arc {
    // Angles run upwards from `a0` to `a1`, and `a1` may pass pi. `a0` must not be below -pi,
    // because operator() only ever adds turns to the angle it compares.
    Arc(vec2 c, float r, float t, float a0, float a1)
        : c(c),
          r(r),
          t(t),
          a0(a0),
          a1(a1),
          e0(c + r * vec2(std::cos(a0), std::sin(a0))),
          e1(c + r * vec2(std::cos(a1), std::sin(a1))) {}
    float operator()(vec2 p) const {
        const vec2 d = p - c;
        // atan2 gives -pi..pi, so whole turns are added until the angle is past `a0`. For an arc
        // from 0.5 pi to 2.2 pi, a point at 0.1 pi becomes 2.1 pi and is on the arc; one at 0.3 pi
        // becomes 2.3 pi and falls in the gap.
        float a = std::atan2(d.y, d.x);
        while (a < a0) a += 2.f * kPi;
        if (a <= a1) return std::abs(glm::length(d) - r) - t;
        // In the gap the nearest part of the stroke is one of its two end caps, circles of radius
        // `t`.
        return std::min(glm::length(p - e0), glm::length(p - e1)) - t;
    }
    vec2 c;
    float r, t, a0, a1;
    // Centres of the round ends, on the ring's centre line.
    vec2 e0, e1;
};

// Any simple polygon, corners in order.
float polygon(vec2 p, std::initializer_list<vec2> corners) {
    const vec2* v = corners.begin();
    const size_t n = corners.size();
    // `d` stays squared through the loop, so that one square root at the end is enough.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        // `j` trails `i` by one and starts at the last corner, which closes the outline.
        // Neighbouring corners must differ, since the edge's squared length is a divisor below.
        const vec2 e = v[j] - v[i], w = p - v[i];
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
        d = std::min(d, glm::dot(b, b));
        // Counts the edges crossed by a horizontal ray from `p`: each crossing flips the sign, so
        // an odd number leaves it negative, inside. Corners may run either way round. One
        // comparison includes equality and the other does not, so a corner exactly level with `p`
        // is not counted twice.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// A turn by `degrees`, its cosine and sine worked out once.
struct Turn {
    Turn() = default;  // no turn
    explicit Turn(float degrees)
        : c(std::cos(glm::radians(degrees))), s(std::sin(glm::radians(degrees))) {}
    float c = 1.f, s = 0.f;
};

// The point is turned backwards, which turns the shape forwards. With 90 degrees, the point (0, 1)
// reads the shape at (1, 0), so what pointed right now points up.
vec2 rotate(vec2 p, const Turn& t) {
    return {t.c * p.x + t.s * p.y, -t.s * p.x + t.c * p.y};  // turns the shape by +degrees
}

// Inside the result means inside `shape` and outside `hole`. Later shapes joined with min are not
// cut, so the order of the two matters to callers.
float cut(float shape, float hole) {
    return std::max(shape, -hole);
}

float heart(vec2 p) {
    // The classic heart of two arcs meeting in a point, its tip at the origin of `q`.
    constexpr float k = 1.55f;
    // Dividing by `k` enlarges the heart, and each result is multiplied by `k` again to stay in
    // shape units. The widest point is (0.25 + 0.354) * 1.55 = 0.94, just within the cell.
    vec2 q = (p - vec2(0.f, -0.86f)) / k;
    q.x = std::abs(q.x);
    auto dot2 = [](vec2 v) { return glm::dot(v, v); };
    // Beyond the line x + y = 1 the nearest edge is the round lobe, an arc of radius sqrt(2)/4
    // about (0.25, 0.75).
    if (q.y + q.x > 1.f)
        return (std::sqrt(dot2(q - vec2(0.25f, 0.75f))) - std::sqrt(2.f) / 4.f) * k;
    // Below that line the nearest edge is either the notch at (0, 1) or the straight side along y
    // = x, whose projection is held at the tip by the max with 0.
    const float d =
        std::sqrt(std::min(dot2(q - vec2(0.f, 1.f)), dot2(q - 0.5f * std::max(q.x + q.y, 0.f))));
    return d * (q.x - q.y < 0.f ? -1.f : 1.f) * k;
}

float star(vec2 p) {
    // Worked out on the first call only, as a sprite is sampled once per texel.
    static const std::array<vec2, 10> v = [] {
        std::array<vec2, 10> corners;
        for (int i = 0; i < 10; ++i) {
            // Corners are 36 degrees apart from the top, outer and inner in turn. The 0.08 is
            // scaled by `r` too, so outer points drop by 0.076 and inner ones by 0.032.
            const float a = kPi / 2 + float(i) * kPi / 5;
            const float r = i % 2 == 0 ? 0.95f : 0.4f;
            corners[size_t(i)] = vec2(std::cos(a), std::sin(a) - 0.08f) * r;
        }
        return corners;
    }();
    return polygon(p, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
}

// The other three arrows are this one sampled at a mirrored or turned point, so a change here
// changes all four.
float arrowRight(vec2 p) {
    return polygon(p, {{-0.8f, -0.2f},
                       {0.1f, -0.2f},
                       {0.1f, -0.6f},
                       {0.88f, 0.f},
                       {0.1f, 0.6f},
                       {0.1f, 0.2f},
                       {-0.8f, 0.2f}});
}

float music(vec2 p) {
    const float heads =
        std::min(circle(p, {-0.42f, -0.55f}, 0.22f), circle(p, {0.5f, -0.42f}, 0.22f));
    const float stems =
        std::min(box(p, {-0.25f, 0.05f}, {0.06f, 0.6f}), box(p, {0.67f, 0.18f}, {0.06f, 0.6f}));
    // The slanted beam spans the outer edges of both stems and covers their flat tops.
    const float beam = polygon(p, {{-0.31f, 0.5f}, {0.73f, 0.75f}, {0.73f, 0.95f}, {-0.31f, 0.7f}});
    return std::min({heads, stems, beam});
}

// Shared by Speaker and SpeakerOff. The box ends at x = -0.4 and the cone starts at -0.42, an
// overlap that leaves no seam.
float speakerBody(vec2 p) {
    return std::min(box(p, {-0.6f, 0.f}, {0.2f, 0.28f}, 0.04f),
                    polygon(p, {{-0.42f, -0.28f}, {0.05f, -0.7f}, {0.05f, 0.7f}, {-0.42f, 0.28f}}));
}

float gear(vec2 p) {
    const float step = 2.f * kPi / 8.f;
    // The turn onto the nearest tooth: k runs from -4 to 4.
    static const std::array<Turn, 9> turns = [&] {
        std::array<Turn, 9> t;
        for (int k = -4; k <= 4; ++k) t[size_t(k + 4)] = Turn(glm::degrees(float(k) * step));
        return t;
    }();
    const float a = std::atan2(p.y, p.x);
    // One tooth is tested instead of eight: the point is turned back by the nearest multiple of 45
    // degrees. At 100 degrees, k = round(2.22) = 2, entry 6 turns it by 90, and it is compared at
    // 10 degrees with the tooth on +x. Both -4 and 4 mean the tooth at 180 degrees.
    const float k = std::round(a / step);
    const vec2 q = rotate(p, turns[size_t(int(k) + 4)]);
    const float teeth = box(q, {0.74f, 0.f}, {0.2f, 0.15f}, 0.04f);
    return cut(std::min(circle(p, {0, 0}, 0.62f), teeth), circle(p, {0, 0}, 0.24f));
}

float sword(vec2 p) {
    // The sword is laid out upright, then turned clockwise so that its tip, (0, 0.95), lands near
    // (0.67, 0.67).
    static const Turn turn(-45.f);
    const vec2 q = rotate(p, turn);
    const float blade = polygon(
        q, {{-0.09f, -0.3f}, {0.09f, -0.3f}, {0.09f, 0.72f}, {0.f, 0.95f}, {-0.09f, 0.72f}});
    return std::min({blade, box(q, {0.f, -0.36f}, {0.36f, 0.07f}, 0.03f),
                     box(q, {0.f, -0.62f}, {0.07f, 0.22f}), circle(q, {0.f, -0.88f}, 0.1f)});
}

float gun(vec2 p) {
    const float barrel = box(p, {0.1f, 0.3f}, {0.78f, 0.15f}, 0.03f);
    static const Turn turn(-15.f);
    // The grip's centre is subtracted before the turn, so it leans about its own middle instead of
    // the cell's; its lower end moves left.
    const float grip = box(rotate(p - vec2(-0.45f, -0.25f), turn), {0, 0}, {0.17f, 0.4f}, 0.05f);
    const float guard = ring(p, {-0.08f, -0.02f}, 0.16f, 0.05f);
    return std::min({barrel, grip, guard});
}

float hammer(vec2 p) {
    static const Turn turn(-30.f);
    const vec2 q = rotate(p, turn);
    return std::min(box(q, {0.f, 0.55f}, {0.55f, 0.22f}, 0.05f),
                    box(q, {0.f, -0.2f}, {0.09f, 0.68f}, 0.05f));
}

float guitar(vec2 p) {
    static const Turn turn(-30.f);
    const vec2 q = rotate(p, turn);
    const float body = std::min(circle(q, {0.f, -0.45f}, 0.4f), circle(q, {0.f, -0.02f}, 0.29f));
    const float neck =
        std::min(box(q, {0.f, 0.48f}, {0.07f, 0.45f}), box(q, {0.f, 0.88f}, {0.13f, 0.09f}, 0.03f));
    // The sound hole is cut from the body before the neck is joined.
    return std::min(cut(body, circle(q, {0.f, -0.3f}, 0.11f)), neck);
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

float spriteDistance(Sprite s, vec2 p) {
    // Parts are joined with min and cut with max. Such a combination has the right sign and edge,
    // but away from the edge its value can be smaller in size than the true distance. The static
    // arcs are built when their sprite is first sampled.
    switch (s) {
        case Sprite::None:
            // UIAtlas::bakeSprites() goes through every index below Count, so the sprites drawn
            // without the atlas need a shape as well.
            return box(p, {0, 0}, {0.95f, 0.95f});
        case Sprite::Rounded:
            return box(p, {0, 0}, {0.95f, 0.95f}, 0.3f);
        case Sprite::Circle:
            return circle(p, {0, 0}, 0.92f);
        case Sprite::Ring:
            return ring(p, {0, 0}, 0.74f, 0.18f);
        case Sprite::Heart:
            return heart(p);
        case Sprite::Star:
            return star(p);
        case Sprite::Coin:
            // A groove between radii 0.60 and 0.72 and an upright slot are taken out of the disc.
            return cut(cut(circle(p, {0, 0}, 0.92f), ring(p, {0, 0}, 0.66f, 0.06f)),
                       box(p, {0, 0}, {0.09f, 0.36f}, 0.04f));
        case Sprite::Lock: {
            const float body = box(p, {0.f, -0.3f}, {0.66f, 0.5f}, 0.1f);
            // The half ring's end caps are as wide as the legs below (0.11) and vanish in them;
            // the legs reach down to y = 0.03, into the body, whose top is at 0.2.
            static const Arc top({0.f, 0.25f}, 0.38f, 0.11f, 0.f, kPi);
            const float shackle =
                std::min(top(p), std::min(box(p, {-0.38f, 0.15f}, {0.11f, 0.12f}),
                                          box(p, {0.38f, 0.15f}, {0.11f, 0.12f})));
            const float hole =
                std::min(circle(p, {0.f, -0.2f}, 0.13f), box(p, {0.f, -0.4f}, {0.05f, 0.18f}));
            return std::min(cut(body, hole), shackle);
        }
        case Sprite::Check:
            return std::min(segment(p, {-0.65f, 0.02f}, {-0.2f, -0.5f}, 0.15f),
                            segment(p, {-0.2f, -0.5f}, {0.7f, 0.55f}, 0.15f));
        case Sprite::Cross:
            return std::min(segment(p, {-0.62f, -0.62f}, {0.62f, 0.62f}, 0.15f),
                            segment(p, {-0.62f, 0.62f}, {0.62f, -0.62f}, 0.15f));
        case Sprite::ArrowLeft:
            return arrowRight({-p.x, p.y});
        case Sprite::ArrowRight:
            return arrowRight(p);
        case Sprite::ArrowUp:
            // The tip of the up arrow, (0, 0.88), is looked up at (0.88, 0), the tip of the right
            // one.
            return arrowRight({p.y, -p.x});
        case Sprite::ArrowDown:
            return arrowRight({-p.y, p.x});
        case Sprite::Play:
            // Taking 0.04 off the distance grows the triangle by that much and rounds its corners,
            // so the tip reaches x = 0.84.
            return polygon(p, {{-0.5f, -0.75f}, {-0.5f, 0.75f}, {0.8f, 0.f}}) - 0.04f;
        case Sprite::Pause:
            return std::min(box(p, {-0.34f, 0.f}, {0.17f, 0.7f}, 0.05f),
                            box(p, {0.34f, 0.f}, {0.17f, 0.7f}, 0.05f));
        case Sprite::Restart: {
            // The arc runs from 90 degrees round to 396, which is 36, leaving a gap of 54 degrees
            // at the upper right. The head sits over the 90 degree end.
            static const Arc round({0.f, 0.f}, 0.6f, 0.13f, kPi * 0.5f, kPi * 2.2f);
            const float a = round(p);
            const float head = polygon(p, {{0.02f, 0.95f}, {0.02f, 0.25f}, {-0.4f, 0.6f}});
            return std::min(a, head);
        }
        case Sprite::Home: {
            const float roof = polygon(p, {{-0.92f, 0.05f}, {0.f, 0.88f}, {0.92f, 0.05f}});
            const float walls = box(p, {0.f, -0.4f}, {0.6f, 0.46f});
            // The door reaches y = -0.88, below the walls' end at -0.86, so it is open at the
            // bottom with no sill left.
            return cut(std::min(roof, walls), box(p, {0.f, -0.56f}, {0.17f, 0.32f}));
        }
        case Sprite::Gear:
            return gear(p);
        case Sprite::Music:
            return music(p);
        case Sprite::MusicOff:
            return std::min(music(p), segment(p, {-0.85f, -0.85f}, {0.85f, 0.85f}, 0.09f));
        case Sprite::Speaker: {
            static const Arc inner({0.1f, 0.f}, 0.35f, 0.07f, -kPi / 4, kPi / 4);
            static const Arc outer({0.1f, 0.f}, 0.65f, 0.07f, -kPi / 4, kPi / 4);
            return std::min({speakerBody(p), inner(p), outer(p)});
        }
        case Sprite::SpeakerOff:
            return std::min({speakerBody(p), segment(p, {0.35f, -0.3f}, {0.85f, 0.3f}, 0.08f),
                             segment(p, {0.35f, 0.3f}, {0.85f, -0.3f}, 0.08f)});
        case Sprite::Trophy: {
            // The max with `p.y - 0.4` keeps only the circle's lower half.
            const float bowl = std::max(circle(p, {0.f, 0.4f}, 0.55f), p.y - 0.4f);
            const float rim = box(p, {0.f, 0.48f}, {0.58f, 0.1f}, 0.03f);
            const float handles = std::min(ring(p, {-0.55f, 0.35f}, 0.2f, 0.07f),
                                           ring(p, {0.55f, 0.35f}, 0.2f, 0.07f));
            return std::min({bowl, rim, handles, box(p, {0.f, -0.35f}, {0.08f, 0.3f}),
                             box(p, {0.f, -0.75f}, {0.42f, 0.11f}, 0.03f)});
        }
        case Sprite::Gift: {
            const float base = box(p, {0.f, -0.28f}, {0.72f, 0.55f}, 0.04f);
            const float lid = box(p, {0.f, 0.38f}, {0.85f, 0.14f}, 0.04f);
            const float ribbon = box(p, {0.f, 0.f}, {0.07f, 0.9f});
            const float bow = std::min(ring(p, {-0.25f, 0.7f}, 0.17f, 0.06f),
                                       ring(p, {0.25f, 0.7f}, 0.17f, 0.06f));
            // The ribbon is a gap running past the top of the lid and the bottom of the base; the
            // bow is joined after the cut and stays whole.
            return std::min(cut(std::min(base, lid), ribbon), bow);
        }
        case Sprite::Video:
            // The lens triangle starts at x = 0.32, inside the body, which ends at 0.38.
            return std::min(box(p, {-0.18f, 0.f}, {0.56f, 0.45f}, 0.1f),
                            polygon(p, {{0.32f, 0.f}, {0.88f, 0.42f}, {0.88f, -0.42f}}));
        case Sprite::Cart:
            return std::min(
                {polygon(p, {{-0.72f, 0.45f}, {0.85f, 0.45f}, {0.62f, -0.25f}, {-0.52f, -0.25f}}),
                 segment(p, {-0.72f, 0.45f}, {-0.92f, 0.72f}, 0.06f),
                 circle(p, {-0.38f, -0.58f}, 0.15f), circle(p, {0.45f, -0.58f}, 0.15f)});
        case Sprite::Share:
            return std::min({circle(p, {0.55f, 0.6f}, 0.22f), circle(p, {-0.55f, 0.f}, 0.22f),
                             circle(p, {0.55f, -0.6f}, 0.22f),
                             segment(p, {-0.55f, 0.f}, {0.55f, 0.6f}, 0.07f),
                             segment(p, {-0.55f, 0.f}, {0.55f, -0.6f}, 0.07f)});
        case Sprite::Finger:
            return std::min({segment(p, {0.f, -0.1f}, {0.f, 0.72f}, 0.17f),
                             box(p, {0.1f, -0.45f}, {0.42f, 0.4f}, 0.16f),
                             segment(p, {-0.3f, -0.3f}, {-0.58f, 0.02f}, 0.13f)});
        case Sprite::Target:
            return std::min({ring(p, {0, 0}, 0.76f, 0.13f), ring(p, {0, 0}, 0.42f, 0.11f),
                             circle(p, {0, 0}, 0.15f)});
        case Sprite::Hat:
            return std::min(box(p, {0.f, 0.15f}, {0.45f, 0.45f}, 0.1f),
                            box(p, {0.f, -0.36f}, {0.92f, 0.1f}, 0.05f));
        case Sprite::Glasses:
            return std::min({ring(p, {-0.45f, -0.05f}, 0.3f, 0.08f),
                             ring(p, {0.45f, -0.05f}, 0.3f, 0.08f),
                             segment(p, {-0.16f, 0.05f}, {0.16f, 0.05f}, 0.06f),
                             segment(p, {-0.75f, 0.05f}, {-0.92f, 0.3f}, 0.05f),
                             segment(p, {0.75f, 0.05f}, {0.92f, 0.3f}, 0.05f)});
        case Sprite::Moustache:
            // Each side is three circles that shrink and rise outwards, the last ending at x =
            // 0.94.
            return std::min({circle(p, {-0.3f, 0.f}, 0.26f), circle(p, {0.3f, 0.f}, 0.26f),
                             circle(p, {-0.64f, 0.08f}, 0.16f), circle(p, {0.64f, 0.08f}, 0.16f),
                             circle(p, {-0.86f, 0.26f}, 0.08f), circle(p, {0.86f, 0.26f}, 0.08f)});
        case Sprite::Gun:
            return gun(p);
        case Sprite::Sword:
            return sword(p);
        case Sprite::Hammer:
            return hammer(p);
        case Sprite::Guitar:
            return guitar(p);
        case Sprite::Person:
            return std::min(circle(p, {0.f, 0.5f}, 0.3f),
                            box(p, {0.f, -0.48f}, {0.56f, 0.42f}, 0.32f));
        case Sprite::Moon:  // a crescent opening to the upper right
            // The same operation as cut(), written out.
            return std::max(circle(p, {0.f, 0.f}, 0.8f), -circle(p, {0.38f, 0.3f}, 0.62f));
        case Sprite::Podium:  // three steps, the winner's in the middle
            // Centre minus half height is -0.82 for all three steps, so they share a floor; change
            // both numbers together.
            return std::min({box(p, {0.f, -0.2f}, {0.28f, 0.62f}, 0.04f),
                             box(p, {-0.6f, -0.4f}, {0.28f, 0.42f}, 0.04f),
                             box(p, {0.6f, -0.52f}, {0.28f, 0.3f}, 0.04f),
                             circle(p, {0.f, 0.68f}, 0.16f)});
        // With no default label, a compiler can warn when a new sprite has no case. Count and
        // values out of range get the Rounded shape below, which UIAtlas::sprite() also falls back
        // to.
        case Sprite::Count:
            break;
    }
    return box(p, {0, 0}, {0.95f, 0.95f}, 0.3f);
}

// `stride` is at least `cell`, and `out` must hold (cell - 1) * stride + cell bytes. Bytes between
// the rows are left as they are.
void bakeSprite(Sprite sprite, int cell, float spread, uint8_t* out, int stride) {
    for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
            // Texel centres; row 0 is the top (y = +1 in shape space).
            const vec2 p((float(x) + 0.5f) / float(cell) * 2.f - 1.f,
                         1.f - (float(y) + 0.5f) / float(cell) * 2.f);
            const float d = spriteDistance(sprite, p);
            // Maps -spread..spread onto 1..0, so `spread` must be above zero. With 0.15, a
            // distance of 0 gives 127.5, rounded to 128; 0.075 outside gives 64, and 0.15 inside
            // gives 255.
            const float v = std::clamp(0.5f - 0.5f * d / spread, 0.f, 1.f);
            out[y * stride + x] = uint8_t(std::lround(v * 255.f));
        }
    }
}

}  // namespace sk
