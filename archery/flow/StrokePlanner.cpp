// StrokePlanner: flight prediction and the search over candidate strokes.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/flow/StrokePlanner.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kAngles = 24;                           // directions tried, every 15 degrees
constexpr float kLengths[] = {2.5f, 4.f, 6.f, 8.5f};  // stroke lengths tried, world units
constexpr float kStartSpacing = 0.06f;                // seconds between tried start points
constexpr float kStartSpan = 1.0f;                    // seconds of the path where strokes start
// Below this many candidates a plan is not worth a thread's start (tens of microseconds).
constexpr size_t kCandidatesPerThread = 64;

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;  // a browser page without shared memory has one thread
#else
constexpr bool kThreads = true;
#endif

// Runs each(i) for every i in [0, n): up to `threads` parts, every part-th index each (flights
// of neighbouring candidates take alike long), one part here and the others on helper threads.
// Without a thread to be had, a part runs here too.
template <class Fn>
void forEachIndex(size_t n, int threads, const Fn& each) {
    size_t parts = 1;
    if (kThreads && threads > 1)
        parts = std::clamp(n / kCandidatesPerThread, size_t(1), size_t(threads));
    const auto runPart = [&each, n, parts](size_t part) {
        for (size_t i = part; i < n; i += parts) each(i);
    };
    std::vector<std::thread> helpers;
    std::vector<size_t> here{0};
    if constexpr (kThreads) {
        for (size_t part = 1; part < parts; ++part) {
            try {
                helpers.emplace_back(runPart, part);
            } catch (const std::system_error&) {
                here.push_back(part);
            }
        }
    }
    for (size_t part : here) runPart(part);
    for (std::thread& t : helpers) t.join();
}

// A box test with the growth already added: the same comparisons as testing `p` against the
// box grown by `grow` at every step, where the sums would be the same each time.
inline bool inside(const StrokePlanner::Box& grown, glm::vec3 p) {
    return p.x >= grown.min.x && p.x <= grown.max.x && p.y >= grown.min.y && p.y <= grown.max.y &&
           p.z >= grown.min.z && p.z <= grown.max.z;
}

StrokePlanner::Box grownBy(const StrokePlanner::Box& b, float grow) {
    return {{b.min.x - grow, b.min.y - grow, b.min.z - grow},
            {b.max.x + grow, b.max.y + grow, b.max.z + grow}};
}

// The zone's frame, as faceTowards lays a stroke out: forward along the stroke, across it in
// the plane (local Y) and out of the plane (local X).
struct ZoneFrame {
    glm::vec3 origin, forward, across, depth;
    float length;
    // The limits of contains(), the arrow's radius added.
    float back, front, acrossLimit, depthLimit;

    ZoneFrame(const StrokePlanner::Stroke& s, glm::vec2 size, float arrowRadius) {
        origin = s.from;
        const glm::vec3 d = s.to - s.from;
        length = glm::length(d);
        forward = length > 1e-5f ? d / length : glm::vec3(0, 0, 1);
        depth = glm::vec3(0, 0, 1);
        across = glm::vec3(-forward.y, forward.x, 0);
        const glm::vec2 half = size * 0.5f;
        back = -arrowRadius;
        front = length + arrowRadius;
        acrossLimit = half.y + arrowRadius;
        depthLimit = half.x + arrowRadius;
    }
    bool contains(glm::vec3 p) const {
        const glm::vec3 r = p - origin;
        const float along = glm::dot(r, forward);
        return along >= back && along <= front && std::abs(glm::dot(r, across)) <= acrossLimit &&
               std::abs(glm::dot(r, depth)) <= depthLimit;
    }
};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

struct StrokePlanner::Field {
    Box goal;    // grown by arrowRadius
    Box around;  // every obstacle lies in it, grown by obstacleMargin: outside, none is tested
    std::vector<Box> obstacles;  // each grown by obstacleMargin
    glm::vec3 centre;            // the goal's
    glm::vec3 fall;              // a step's change of velocity with no push
    float keep;                  // the velocity kept through a step's drag
    int steps;

    explicit Field(const StrokePlanner& p)
        : goal(grownBy(p.goal, p.arrowRadius)),
          centre(p.goal.centre()),
          fall((p.gravity + glm::vec3(0.f)) * p.step),
          keep(1.f - p.drag * p.step),
          steps(int(p.horizon / p.step)) {
        Box all{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
        obstacles.reserve(p.obstacles.size());
        for (const Box& b : p.obstacles) {
            all.min = glm::min(all.min, b.min);
            all.max = glm::max(all.max, b.max);
            obstacles.push_back(grownBy(b, p.obstacleMargin));
        }
        around = grownBy(all, p.obstacleMargin);
    }
};

StrokePlanner::Outcome StrokePlanner::fly(const Field& field, Flight f, const Zone* zone,
                                          Trail* trail) const {
    std::optional<ZoneFrame> frame;
    glm::vec3 push(0.f);
    if (zone) {
        frame.emplace(zone->stroke, zoneSize, arrowRadius);
        if (frame->length > 1e-5f) push = frame->forward * (windPower * step / mass);
    }
    const glm::vec3 pushed = (gravity + push) * step;
    Outcome& out = f.out;
    glm::vec3 &p = f.p, &v = f.v;
    // The closest approach of these steps is kept squared, and its root taken when needed: the
    // root of the least square is the least root, to the last bit.
    float miss2 = INFINITY;
    const auto closest = [&] { return std::min(out.miss, std::sqrt(miss2)); };
    for (int k = f.step + 1; k <= field.steps; ++k) {
        const float t = float(k) * step;
        v += f.pushNext ? pushed : field.fall;
        v *= field.keep;
        p += v * step;
        const glm::vec3 d = p - field.centre;
        miss2 = std::min(miss2, glm::dot(d, d));
        out.time = t;
        if (inside(field.goal, p)) {
            out.hit = true;
            break;
        }
        bool stuck = p.y < floorY;
        if (!stuck && inside(field.around, p))
            for (const Box& b : field.obstacles) stuck = stuck || inside(b, p);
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
    return fly(Field(*this), Flight{p, v, Outcome{}}, zone, nullptr);
}

StrokePlanner::Outcome StrokePlanner::predictFrom(const Field& field, const Trail& unsteered,
                                                  const Zone& zone) const {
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
            return fly(field, f, &zone, nullptr);
        }
        wasInside = in;
    }
    return unsteered.outcome;
}

std::optional<StrokePlanner::Plan> StrokePlanner::plan(
    glm::vec3 position, glm::vec3 velocity, float on, float off,
    const std::function<bool(const Stroke&)>& drawable) const {
    const Field field(*this);
    Trail trail;
    const Outcome unsteered = fly(field, Flight{position, velocity, Outcome{}}, nullptr, &trail);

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
        size_t index;  // the order it was made in: breaks ties of cost
    };
    std::vector<Candidate> found;
    std::vector<float> lengths;
    const int stride = std::max(1, int(std::lround(kStartSpacing / step)));
    for (size_t i = atOn + size_t(stride); i < path.size(); i += size_t(stride)) {
        const glm::vec3 from = path[i];
        if (glm::distance(from, whenSpawned) < clearance) continue;
        for (int a = 0; a < kAngles; ++a) {
            const float ang = 2 * kPi * float(a) / kAngles;
            const glm::vec3 dir(std::cos(ang), std::sin(ang), 0);
            for (float len : kLengths) {
                const Stroke stroke{{from.x, from.y, 0},
                                    {from.x + dir.x * len, from.y + dir.y * len, 0}};
                found.push_back({stroke, Outcome{}, 0.f, found.size()});
                lengths.push_back(len);
            }
        }
    }
    forEachIndex(found.size(), threads, [&](size_t i) {
        Candidate& c = found[i];
        c.outcome = predictFrom(field, trail, Zone{c.stroke, on, off});
        // Hits first, the nearest the goal's centre; a short stroke breaks ties.
        c.cost = (c.outcome.hit ? 0.f : 100.f) + c.outcome.miss + 0.02f * lengths[i];
    });
    // A total order: standard libraries order equal costs differently (the browser's libc++
    // and the desktop's libstdc++ would pick different strokes), the index does not.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return a.cost < b.cost || (a.cost == b.cost && a.index < b.index);
    });
    const float unsteeredCost = (unsteered.hit ? 0.f : 100.f) + unsteered.miss;
    for (const Candidate& c : found) {
        if (c.cost >= unsteeredCost) break;
        if (drawable && !drawable(c.stroke)) continue;
        return Plan{c.stroke, c.outcome};
    }
    return std::nullopt;
}

}  // namespace sk
