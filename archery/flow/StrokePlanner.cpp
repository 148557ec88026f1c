// StrokePlanner: flight prediction and the search over candidate strokes.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/flow/StrokePlanner.h"

#include <algorithm>
#include <cmath>

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kAngles = 24;                           // directions tried, every 15 degrees
constexpr float kLengths[] = {2.5f, 4.f, 6.f, 8.5f};  // stroke lengths tried, world units
constexpr float kStartSpacing = 0.06f;                // seconds between tried start points
constexpr float kStartSpan = 1.0f;                    // seconds of the path where strokes start

inline bool inside(const StrokePlanner::Box& b, glm::vec3 p, float grow) {
    return p.x >= b.min.x - grow && p.x <= b.max.x + grow && p.y >= b.min.y - grow &&
           p.y <= b.max.y + grow && p.z >= b.min.z - grow && p.z <= b.max.z + grow;
}

// The zone's frame, as faceTowards lays a stroke out: forward along the stroke, across it in
// the plane (local Y) and out of the plane (local X).
struct ZoneFrame {
    glm::vec3 origin, forward, across, depth;
    float length;
    glm::vec2 half;  // half extents along depth and across
    float grow;

    ZoneFrame(const StrokePlanner::Stroke& s, glm::vec2 size, float arrowRadius) {
        origin = s.from;
        const glm::vec3 d = s.to - s.from;
        length = glm::length(d);
        forward = length > 1e-5f ? d / length : glm::vec3(0, 0, 1);
        depth = glm::vec3(0, 0, 1);
        across = glm::vec3(-forward.y, forward.x, 0);
        half = size * 0.5f;
        grow = arrowRadius;
    }
    bool contains(glm::vec3 p) const {
        const glm::vec3 r = p - origin;
        const float along = glm::dot(r, forward);
        return along >= -grow && along <= length + grow &&
               std::abs(glm::dot(r, across)) <= half.y + grow &&
               std::abs(glm::dot(r, depth)) <= half.x + grow;
    }
};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

StrokePlanner::Outcome StrokePlanner::fly(Flight f, const Zone* zone, Trail* trail) const {
    std::optional<ZoneFrame> frame;
    glm::vec3 push(0.f);
    if (zone) {
        frame.emplace(zone->stroke, zoneSize, arrowRadius);
        if (frame->length > 1e-5f) push = frame->forward * (windPower * step / mass);
    }
    const glm::vec3 centre = goal.centre();
    const int steps = int(horizon / step);
    const float keep = 1.f - drag * step;
    // Every obstacle lies in this box: outside it, none needs testing.
    Box around{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
    for (const Box& b : obstacles) {
        around.min = glm::min(around.min, b.min);
        around.max = glm::max(around.max, b.max);
    }
    Outcome& out = f.out;
    glm::vec3 &p = f.p, &v = f.v;
    // The closest approach of these steps is kept squared, and its root taken when needed: the
    // root of the least square is the least root, to the last bit.
    float miss2 = INFINITY;
    const auto closest = [&] { return std::min(out.miss, std::sqrt(miss2)); };
    for (int k = f.step + 1; k <= steps; ++k) {
        const float t = float(k) * step;
        v += (gravity + (f.pushNext ? push : glm::vec3(0.f))) * step;
        v *= keep;
        p += v * step;
        const glm::vec3 d = p - centre;
        miss2 = std::min(miss2, glm::dot(d, d));
        out.time = t;
        if (inside(goal, p, arrowRadius)) {
            out.hit = true;
            break;
        }
        bool stuck = p.y < floorY;
        if (!stuck && inside(around, p, obstacleMargin))
            for (const Box& b : obstacles) stuck = stuck || inside(b, p, obstacleMargin);
        if (stuck) break;
        if (trail) {
            trail->position.push_back(p);
            trail->velocity.push_back(v);
            trail->miss.push_back(closest());
        }
        // The overlap found after this step pushes during the next one, from the second on.
        const bool in = frame && t > zone->on && t <= zone->off && frame->contains(p);
        f.pushNext = in && f.wasInside;
        f.wasInside = in;
    }
    out.miss = closest();
    if (trail) trail->outcome = out;
    return out;
}

StrokePlanner::Outcome StrokePlanner::predict(glm::vec3 p, glm::vec3 v, const Zone* zone) const {
    return fly(Flight{p, v, Outcome{}}, zone, nullptr);
}

StrokePlanner::Outcome StrokePlanner::predictFrom(const Trail& unsteered, const Zone& zone) const {
    // Up to the step after the second step in a row inside the zone, nothing pushes: the
    // flight is the unsteered one, so it is taken from the trail rather than flown again.
    const ZoneFrame frame(zone.stroke, zoneSize, arrowRadius);
    bool wasInside = false;
    for (size_t i = 0; i < unsteered.position.size(); ++i) {
        const int k = int(i) + 1;
        const float t = float(k) * step;
        if (t > zone.off) break;  // no step pushes from here on
        const bool in = t > zone.on && frame.contains(unsteered.position[i]);
        if (in && wasInside) {
            Flight f{unsteered.position[i], unsteered.velocity[i], Outcome{}, k, true, true};
            f.out.miss = unsteered.miss[i];
            f.out.time = t;
            return fly(f, &zone, nullptr);
        }
        wasInside = in;
    }
    return unsteered.outcome;
}

std::optional<StrokePlanner::Plan> StrokePlanner::plan(
    glm::vec3 position, glm::vec3 velocity, float on, float off,
    const std::function<bool(const Stroke&)>& drawable) const {
    Trail trail;
    const Outcome unsteered = fly(Flight{position, velocity, Outcome{}}, nullptr, &trail);

    // The unsteered path, to start strokes on it.
    std::vector<glm::vec3> path;
    {
        glm::vec3 p = position, v = velocity;
        const float keep = 1.f - drag * step;
        const int steps = int(std::min(unsteered.time, on + kStartSpan) / step);
        path.reserve(size_t(steps) + 1);
        for (int k = 1; k <= steps; ++k) {
            v += gravity * step;
            v *= keep;
            p += v * step;
            path.push_back(p);
        }
    }
    // Where the arrow is when the zone is spawned, still unturned: a stroke must start clear of it.
    const size_t atOn = std::min(path.size(), size_t(std::max(0.f, on / step)));
    const glm::vec3 whenSpawned = atOn > 0 ? path[atOn - 1] : position;
    const float clearance = std::max(zoneSize.x, zoneSize.y) * 0.5f + 0.6f;

    struct Candidate {
        Stroke stroke;
        Outcome outcome;
        float cost;
    };
    std::vector<Candidate> found;
    const int stride = std::max(1, int(std::lround(kStartSpacing / step)));
    for (size_t i = atOn + size_t(stride); i < path.size(); i += size_t(stride)) {
        const glm::vec3 from = path[i];
        if (glm::distance(from, whenSpawned) < clearance) continue;
        for (int a = 0; a < kAngles; ++a) {
            const float ang = 2 * kPi * float(a) / kAngles;
            const glm::vec3 dir(std::cos(ang), std::sin(ang), 0);
            for (float len : kLengths) {
                Zone z{{{from.x, from.y, 0}, {from.x + dir.x * len, from.y + dir.y * len, 0}},
                       on,
                       off};
                const Outcome o = predictFrom(trail, z);
                // Hits first, the nearest the goal's centre; a short stroke breaks ties.
                const float cost = (o.hit ? 0.f : 100.f) + o.miss + 0.02f * len;
                found.push_back({z.stroke, o, cost});
            }
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
    const float unsteeredCost = (unsteered.hit ? 0.f : 100.f) + unsteered.miss;
    for (const Candidate& c : found) {
        if (c.cost >= unsteeredCost) break;
        if (drawable && !drawable(c.stroke)) continue;
        return Plan{c.stroke, c.outcome};
    }
    return std::nullopt;
}

}  // namespace sk
