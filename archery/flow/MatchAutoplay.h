// MatchAutoplay: plays the archery match by itself (the app's --autoplay), through the same
// pointer path a finger takes.
//
// The scene adds it last, when engine.app.autoplay is set, so that it runs after the camera's
// follower in the after-frame pass. After every frame it:
//   - steers: for the newest of the player's arrows in flight it predicts the flight
//     (StrokePlanner) towards the goal (a heart pickup on a heart mission, else the opponent)
//     and, when the arrow would miss, queues a stroke on the touch plane: a press, one drag and
//     a release, one event per frame, at the screen points of the stroke's ends;
//   - answers the panels: revives on the relive offer, and on the game-over panel presses the
//     next/play button (or, when it is hidden on level 100, restarts from the pause panel);
//   - reports in engine.app.reportFields: "level" (the match's level), "result" ("won", "lost"
//     or "playing"), "wins" and "losses" (matches of this run, kept in the fields themselves
//     across scene loads) and "mission_left" (missionCount).
// It only reads the match's state and queues input; it never calls the game's operations.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <deque>
#include <optional>
#include <string>

#include "archery/flow/StrokePlanner.h"
#include "archery/flow/gameManage.h"
#include "platform/camera.h"
#include "platform/engine.h"

namespace sk {

class MatchAutoplay : public ComponentOf<MatchAutoplay> {
  public:
    SK_COMPONENT(MatchAutoplay)
    Ref<gameManage> gm;           // the match manager (scene)
    Ref<Camera> camera;           // the main camera (scene)
    Ref<SceneObject> touchPlane;  // the plane strokes are drawn on (scene)
    float panelDelay = 1.2f;      // seconds of game time before a panel's button is pressed
    float replanEvery = 0.25f;    // seconds of game time between looks at a flying arrow

    void firstRun() override;
    void afterFrame() override;

    // Strokes queued so far (for tests and the report of a run).
    int strokes() const { return strokes_; }

  private:
    struct PointerEvent {
        enum class Kind { Press, Move, Release } kind;
        vec3 world{0.f};             // a point on the touch plane's layer (z ignored), or
        std::string button;          // the name of a button to press and release, or
        std::optional<vec2> screen;  // a screen point (the release of a tap)
    };
    void report();
    void answerPanels(float dt);
    void steer();
    bool emitNext();
    void queueStroke(const StrokePlanner::Stroke& s);
    void queueTap(const std::string& button);
    bool screenOf(vec3 world, vec2& screen) const;
    bool drawable(const StrokePlanner::Stroke& s) const;
    void setupPlanner(StrokePlanner& p, SceneObject& arrow) const;
    bool pickGoal(StrokePlanner& p, vec3 arrowPos) const;

    std::deque<PointerEvent> pending_;
    Ref<SceneObject> steered_;         // the arrow being steered
    double nextLook_ = 0;              // game time of the next look at it
    StrokePlanner::Stroke zone_{};     // the zone drawn last
    double zoneOn_ = 0, zoneOff_ = 0;  // game times between which it pushes
    bool zoneKnown_ = false;
    float panelWait_ = 0;
    bool counted_ = false;
    int strokes_ = 0;
    // What the report shows now, to rewrite the fields only on a change.
    int shownLevel_ = -1, shownLeft_ = -1;
    std::string shownResult_;
};

}  // namespace sk
