// StrokePlanner: where to draw a wind zone so that an arrow in flight reaches a goal. The
// match's autoplay uses it; it only predicts, and changes nothing in the scene.
//
// The prediction integrates the arrow as the physics step does (per step of `step` seconds:
// velocity += (gravity + push) × step, then × (1 − drag × step), then position += velocity ×
// step) and stops at the first step where the arrow's point lies in the goal box grown by
// `arrowRadius` (a hit) or in an obstacle box grown by `obstacleMargin` (stuck: an arrow reaches
// half its length ahead of its centre), or when it falls below `floorY` or runs out of
// `horizon` seconds. A zone is a stroke from `from` to `to` on the plane Z = 0, shaped as the
// wind template lays it out (a box of `zoneSize` across, stretched along the stroke); while it
// is active it pushes the arrow along the stroke by windPower × step ÷ mass per second, from
// the second step in a row that the arrow is inside (the step it enters only reports it).
// Times are seconds from the arrow's state.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <functional>
#include <optional>
#include <vector>

#include "platform/maths.h"

namespace sk {

class StrokePlanner {
  public:
    struct Box {
        glm::vec3 min{0.f}, max{0.f};
        glm::vec3 centre() const { return (min + max) * 0.5f; }
    };
    struct Stroke {
        glm::vec3 from{0.f}, to{0.f};
    };
    // A stroke and when its zone pushes, in seconds from the arrow's state.
    struct Zone {
        Stroke stroke;
        float on = 0, off = 0;
    };
    struct Outcome {
        bool hit = false;   // reached the goal box
        float miss = 1e9f;  // closest distance of the arrow's point to the goal's centre
        float time = 0;     // seconds until it stopped
    };
    struct Plan {
        Stroke stroke;
        Outcome outcome;
    };

    // ---- The model (set before predicting) ----
    glm::vec3 gravity{0, -9.81f, 0};
    float step = 0.02f;   // seconds per physics step
    float drag = 0;       // per second
    float mass = 1;       // kilograms
    float windPower = 0;  // the wind component's power
    glm::vec2 zoneSize{2,
                       2};  // the zone's extent across the stroke: depth (local X), width (local Y)
    float arrowRadius = 0.1f;     // world units added around the goal
    float obstacleMargin = 0.1f;  // world units added around the obstacles
    float floorY = -30;           // world units: lost below this
    float horizon = 4;            // seconds
    // A plan's candidate flights are independent: they run on up to this many threads (where
    // the platform has threads), each kept at its candidate's place, so the plan is the same.
    int threads = 2;
    Box goal;
    std::vector<Box> obstacles;

    // The flight from `position`, `velocity`, under `zone` if given.
    Outcome predict(glm::vec3 position, glm::vec3 velocity, const Zone* zone) const;
    // The best stroke among those whose zone starts on the arrow's unsteered path, pushing from
    // `on` to `off`; `drawable` rejects strokes the finger cannot draw (both ends are asked).
    // Returns nothing when no drawable candidate improves on flying unsteered.
    std::optional<Plan> plan(glm::vec3 position, glm::vec3 velocity, float on, float off,
                             const std::function<bool(const Stroke&)>& drawable) const;

  private:
    // The unsteered flight, step by step (index k: after step k + 1), up to where it stopped.
    struct Trail {
        std::vector<glm::vec3> position, velocity;
        std::vector<float> miss;
        Outcome outcome;
    };
    // A flight in progress: its state after `step` steps.
    struct Flight {
        glm::vec3 p, v;
        Outcome out;
        int step = 0;
        bool wasInside = false, pushNext = false;
    };
    // What every flight of one prediction or plan tests against, worked out once.
    struct Field;
    // Runs `flight` on to its end under `zone` (or none); `trail`, when given, records each step.
    Outcome fly(const Field& field, Flight flight, const Zone* zone, Trail* trail) const;
    // The flight under `zone` from the start of `unsteered`: the same as the unsteered one up to
    // the step where the zone first pushes, and flown on from there.
    Outcome predictFrom(const Field& field, const Trail& unsteered, const Zone& zone) const;
};

}  // namespace sk
