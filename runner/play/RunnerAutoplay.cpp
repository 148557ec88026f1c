// The runner game's autoplay.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/play/RunnerAutoplay.h"

#include <cmath>

#include "common/keys.h"
#include "common/vocabulary.h"
#include "platform/camera.h"
#include "runner/play/BallBehavior.h"
#include "runner/play/DragMove.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The platform copy whose landing marker lies at z (the runner's landing point), or nullptr.
SceneObject* platformAt(const BallBehavior& bb, float z) {
    if (!bb.environment) return nullptr;
    SceneObject* best = nullptr;
    // Only a platform less than 1.5 away in z qualifies, and the nearest wins; on a tie the
    // earlier child stays.
    float bestDz = 1.5f;
    for (size_t i = 0; i < bb.environment->childCount(); ++i) {
        SceneObject* p = bb.environment->child(i);
        // Copies that are switched off or about to be destroyed can still be children, but the
        // runner cannot be steered to them.
        if (!p->activeInHierarchy() || p->isDestroyPending()) continue;
        const float dz = std::fabs(p->position().z - z);
        if (dz < bestDz) {
            bestDz = dz;
            best = p;
        }
    }
    return best;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

RunnerAutoplay& addRunnerAutoplay(Engine& engine, int missEvery, uint64_t seed) {
    SceneObject& o = engine.createObject("RunnerAutoplay");
    o.tag = "autoplay";  // not part of the game's state: a replay plays its input without it
    engine.keepAcrossLoads(o);
    auto& a = o.add<RunnerAutoplay>();
    a.missEvery = missEvery;
    a.seed = seed;
    return a;
}

// Press and release are queued at the same point, which makes a tap. True means that the tap was
// queued, not that the button has reacted.
bool RunnerAutoplay::tapButton(std::string_view name) {
    Engine& e = engine();
    if (!e.buttonLocator) return false;
    if (auto at = e.buttonLocator(e, name)) {
        e.input.queuePress(*at);
        e.input.queueRelease(*at);
        return true;
    }
    return false;
}

void RunnerAutoplay::frame() {
    Engine& e = engine();
    if (e.scenes.activeNumber() != 0) return;
    BallBehavior* bb = BallBehavior::BB;
    DragMove* drag = DragMove::instance;
    if (!bb || !drag) return;
    // Both singletons are replaced on a restart, so the per-run state is reset when the runner
    // differs from the remembered one; `runs` and `lastTiles` carry over.
    if (runnerSeen_.get() != bb) {  // a fresh scene: a new run waits for its start
        runnerSeen_ = bb;
        startPressed_ = false;
        holding_ = false;
        deadSince_ = -1;
        decidedFor_ = -1;
        restartPressed_ = false;
    }

    if (!startPressed_) {
        // The button is looked up first, so a run is counted only once its start button can be
        // reached; until then each frame tries again.
        if (e.buttonLocator && e.buttonLocator(e, "StartButton")) {
            tapButton("StartButton");
            startPressed_ = true;
            ++runs;
        }
    } else if (bb->isDead) {
        // The finger is lifted where it is, so the later restart tap begins with a press of its
        // own.
        if (holding_) {
            e.input.queueRelease(e.input.pointerPosition());
            holding_ = false;
        }
        // Stamped on the first dead frame only. Real time is used, so the one-second wait does not
        // depend on the game's time scale.
        if (deadSince_ < 0) deadSince_ = e.time.realTime();
        // Tried again while the button cannot be reached (an ad covering the screen).
        if (!restartPressed_ && e.time.realTime() - deadSince_ > 1.0)
            restartPressed_ = tapButton("RestartButton");
    } else if (drag->hasGameStarted && bb->enabled) {
        steer();
    }
    // A fresh scene starts at 0 tiles; skipping that value keeps the previous run's score in the
    // report until the new run scores or ends.
    if (bb->tilesCount > 0 || bb->isDead) lastTiles = bb->tilesCount;
    updateReport();
}

void RunnerAutoplay::steer() {
    Engine& e = engine();
    BallBehavior& bb = *BallBehavior::BB;
    DragMove& drag = *DragMove::instance;
    const Camera* cam = Camera::main(e);
    if (!cam) return;
    const vec2 screen = e.screenSize();
    const float pressY = screen.y * 0.72f;
    // The first call only presses. The drag component must handle that press before drag.offset is
    // valid for the conversion below, so moves start on a later frame, from the runner's own x.
    if (!holding_) {
        e.input.queuePress({screen.x * 0.5f, pressY});
        holding_ = true;
        fingerX_ = bb.object().position().x;
        return;
    }

    // The landing point of the bounce in progress, or of the next one when standing.
    const bool bouncing =
        bb.currentstate != ballState::none && bb.object().position().z < bb.groundPos.z - 0.05f;
    // In mid-bounce the landing is already fixed in groundPos; within 0.05 of it, or with no
    // bounce state, the next landing is one bounce length past ballPosZ.
    const float landingZ = bouncing ? bb.groundPos.z : float(bb.ballPosZ + kBounceLength);
    SceneObject* target = platformAt(bb, landingZ - 0.3f);
    if (!target) return;
    const int landingKey = int(std::lround(landingZ));
    // The rounded landing z identifies the landing, so the miss is drawn once for it and not again
    // every frame. With missEvery = 4 the draw is 0 to 3 and one landing in four is missed.
    if (landingKey != decidedFor_) {
        decidedFor_ = landingKey;
        missThis_ = missEvery > 0 && random_.range(0, missEvery) == 0;
    }
    float wantX = target->position().x + aimOffset;
    // The shift goes towards the other side of the track, which keeps the aim within reach: 1.0
    // becomes -1.8 and -1.0 becomes 1.8.
    if (missThis_) wantX += wantX > 0 ? -2.8f : 2.8f;  // well off the platform's edge
    // Limits the finger's speed: at 40 units per second a frame of 0.02 s moves it by at most 0.8,
    // in either direction.
    const float maxStep = fingerSpeed * e.time.unscaledDeltaTime();
    fingerX_ += std::clamp(wantX - fingerX_, -maxStep, maxStep);

    // The drag puts the runner at world(finger) + offset; world() is linear in the screen x.
    const float depth = cam->object().position().z + 10;
    // The screen's left and right edges give the two points that fix the linear map from screen x
    // to world x.
    const float w0 = DragMove::GetWorldPositionOnPlane(*cam, screen, {0, 0, 0}, depth).x;
    const float w1 = DragMove::GetWorldPositionOnPlane(*cam, screen, {screen.x, 0, 0}, depth).x;
    // A span this small would make the division below blow up.
    if (std::fabs(w1 - w0) < 1e-4f) return;
    // Inverts the drag's formula. With w0 = -5, w1 = 5, a width of 1000, fingerX_ = 2 and offset
    // 0.5, the result is (1.5 + 5) / 10 × 1000 = 650.
    const float sx = (fingerX_ - drag.offset.x - w0) / (w1 - w0) * screen.x;
    e.input.queueMove({sx, pressY});
}

void RunnerAutoplay::updateReport() {
    Engine& e = engine();
    // The stored values hold while the store's version does.
    if (runs == reportedRuns_ && lastTiles == reportedTiles_ &&
        e.store().version() == reportedVersion_)
        return;
    // Noted before the second comparison, so a store change that leaves best and coins alone costs
    // one pair of reads and not one every frame.
    reportedVersion_ = e.store().version();
    const int best = e.store().getInt(keys::totalTiles, 0);
    const int coins = e.store().getInt(keys::coinsAmount, 0);
    if (runs == reportedRuns_ && lastTiles == reportedTiles_ && best == reportedBest_ &&
        coins == reportedCoins_)
        return;
    // These start at -1, which run and tile counts do not reach, so the first call publishes the
    // fields.
    reportedRuns_ = runs;
    reportedTiles_ = lastTiles;
    reportedBest_ = best;
    reportedCoins_ = coins;
    e.app.reportFields["runs"] = std::to_string(runs);
    e.app.reportFields["tiles"] = std::to_string(lastTiles);
    e.app.reportFields["best"] = std::to_string(best);
    e.app.reportFields["coins"] = std::to_string(coins);
}

}  // namespace sk
