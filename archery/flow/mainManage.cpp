// mainManage: the level buttons, the scroll range, the guide toggle and the finger guide.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/flow/mainManage.h"

#include "archery/combat/faceTowards.h"
#include "archery/flow/btncontrol.h"
#include "common/keys.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr float kFirstGuideDelay = 2;  // seconds after the menu opens
constexpr float kArrive = 0.1f;        // world units: the finger has reached its end point
constexpr float kRowHeight = 70;       // container units per row of ten buttons
constexpr int kRowLength = 10;

// The draw's upper bound is exclusive, so three points give an index of 0, 1 or 2. An empty list
// returns null before a number is drawn.
SceneObject* pick(Engine& e, const std::vector<Ref<SceneObject>>& points) {
    if (points.empty()) return nullptr;
    return points[size_t(e.random.range(0, int(points.size())))].get();
}

}  // namespace

void mainManage::startGuide() {
    Engine& e = engine();
    // Counted from this start, not from the finger's arrival: a guide begun at 10 s with fingerCD
    // 6 lets the next one begin after 16 s. Without this step frame() would start another guide on
    // every frame.
    timeTemp = float(e.time.gameTime()) + fingerCD;
    fingerPointBeginTemp = pick(e, fingerPointBegin);
    fingerPointEndTemp = pick(e, fingerPointEnd);
    const vec3 at = fingerPointBeginTemp ? fingerPointBeginTemp->position() : vec3(0.f);
    const quat none(1, 0, 0, 0);
    // Cleared first, so that a template that fails to load leaves null here and not the previous
    // guide's object.
    windObj = nullptr;
    fingerTemp = nullptr;
    if (SceneObject* w = e.resources.loadTemplate("wind")) windObj = &e.spawn(*w, at, none);
    if (SceneObject* f = e.resources.loadTemplate("finger")) fingerTemp = &e.spawn(*f, at, none);
    fingerDO = true;
}

void mainManage::advanceGuide() {
    Engine& e = engine();
    if (!fingerTemp || !fingerPointEndTemp) {
        fingerDO = false;
        return;
    }
    const vec3 end = fingerPointEndTemp->position();
    // The step updates velocity, so the same member has to be passed in on each frame for the
    // glide to stay smooth.
    fingerTemp->setPosition(
        smoothDamp(fingerTemp->position(), end, velocity, smoothTime, e.time.deltaTime()));
    const vec3 tip = fingerTemp->position();
    if (windObj && fingerPointBeginTemp) {
        const float d = distance(tip, fingerPointBeginTemp->position());
        faceTowards(*windObj, tip);
        const vec3 s = windObj->localScale();
        // With the start point at (1, 5, 0) and the finger at (4, 9, 0) the Z scale becomes 5; X
        // and Y keep the template's values.
        windObj->setLocalScale({s.x, s.y, d});
    }
    // Smooth damping slows down as it nears its goal, so arrival is tested with a tolerance
    // instead of equality.
    if (distance(tip, end) < kArrive) {
        e.destroy(*fingerTemp);
        if (windObj) e.destroy(*windObj);
        fingerDO = false;
    }
}

// ---- Public functions -----------------------------------------------------------------------

void mainManage::declareOperations() {
    addOperation("btnPlay", [this] { btnPlay(); });
    addOperation("btnLevelSelect", [this] { btnLevelSelect(); });
    addOperation("levelSliderMove", [this] { levelSliderMove(); });
    addOperation("btnGuide", [this] { btnGuide(); });
}

void mainManage::firstRun() {
    Engine& e = engine();
    timeTemp = float(e.time.gameTime()) + kFirstGuideDelay;
    // Counting down makes the first hit the highest: with only levels 1 and 7 completed, unLockNum
    // is 7.
    for (int n = levelCount; n >= 1; --n)
        if (e.store().getInt(keys::levelComplete(n), 0) == 1) {
            unLockNum = n;
            break;
        }
    if (btnLevel) {
        for (int j = 0; j < levelCount; ++j) {
            SceneObject& copy = e.spawn(*btnLevel, btnLevel->position(), quat(1, 0, 0, 0));
            btncontrol* b = copy.get<btncontrol>();
            if (b) b->levelNum = j + 1;
            copy.setParent(btnLevel->parent(), true);
            copy.setLocalScale(vec3(1.f));
            copy.setActive(true);
            if (!b) continue;
            // Two levels past the highest completed one are open: levels 1 and 2 at the start, up
            // to 9 once level 7 is done.
            b->unLockDO = j + 1 <= unLockNum + 2;
            // Called last, when the number, parent and lock state are already set.
            b->begin();
        }
    }
    const int rows = levelCount > 0 ? (levelCount + kRowLength - 1) / kRowLength : 0;
    levelHeight = kRowHeight * float(rows);
}

void mainManage::frame() {
    const double now = engine().time.gameTime();
    // guideDO is tested only here, and timeTemp stands still while it is off, so switching the
    // guide back on late starts one on the next frame.
    if (now > double(timeTemp) && guideDO) startGuide();
    if (fingerDO) advanceGuide();
}

void mainManage::btnPlay() {
    if (loadingUI) loadingUI->setActive(true);
    engine().scenes.load("gameMission");
}

void mainManage::btnLevelSelect() {
    if (levelSelectUI) levelSelectUI->setActive(true);
}

void mainManage::levelSliderMove() {
    if (!levelObj || !levelSlider) return;
    const vec3 p = levelObj->localPosition();
    levelObj->setLocalPosition({p.x, levelSlider->value() * levelHeight, 0.f});
}

void mainManage::btnGuide() {
    guideDO = !guideDO;
    if (guideText) guideText->text = guideDO ? "Guide\nopen" : "Guide\nclose";
}

}  // namespace sk
