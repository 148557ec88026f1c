// The match's camera frames both archers, their platforms and the opponent's hit-point pips on
// every screen shape, through platform changes: checked from the camera's own projection, the
// one the renderer draws with.

#include <algorithm>
#include <string>

#include "archery/combat/DuelFraming.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "tests/archery/archery_fixture.h"

namespace sk::test {
namespace {

class MatchFraming : public ArcheryTest {
  protected:
    vec2 screen() const { return e.screenSize(); }
    Camera& camera() { return *Camera::main(e); }
    // The lowest edge of the HUD's top band, in screen pixels.
    float hudBottom() {
        UISystem::of(e).updateLayout();
        const ScreenRect r = e.findByName("missionCard")->get<UIRect>()->screenRect();
        return r.y + r.h;
    }
    vec2 project(vec3 world) {
        const vec3 s = camera().worldToScreenPoint(world, screen());
        return {s.x, s.y};
    }
    // The platform the player's archer stands on: the highest platform top at or below its
    // feet within a platform's reach across.
    SceneObject* platformUnder(vec3 feet) {
        SceneObject* best = nullptr;
        for (SceneObject* p : e.findAllWithTag(tags::platform)) {
            const vec3 at = p->position();
            if (std::abs(at.x - feet.x) < 2.2f && at.y <= feet.y + 0.2f &&
                (!best || at.y > best->position().y))
                best = p;
        }
        return best;
    }
    // The points that must be seen: the corners of a platform and the tip below it; an
    // archer's feet, head and both sides; the pips over an enemy.
    void platformPoints(const SceneObject& p, std::vector<vec3>& out) {
        const vec3 at = p.position();
        const float w = 0.5f * p.get<BoxCollider>()->size.x;
        for (float z : {-1.2f, 1.2f}) {
            out.push_back(at + vec3(-w, 0, z));
            out.push_back(at + vec3(w, 0, z));
        }
        out.push_back(at + vec3(0, -2.6f, 0));
    }
    void figurePoints(const SceneObject& o, std::vector<vec3>& out) {
        const vec3 at = o.position();
        for (vec3 d : {vec3(0, 0, 0), vec3(0, 3.6f, 0), vec3(-0.9f, 1.8f, 0), vec3(0.9f, 1.8f, 0)})
            out.push_back(at + d);
        if (const SceneObject* hp = o.find("hp"))
            for (const auto& pip : hp->children()) out.push_back(pip->position());
    }
    // Fails with the case's name and the first point outside the frame.
    void expectFramed(const std::vector<vec3>& points, float marginX, float top, float bottom,
                      const std::string& what) {
        for (vec3 p : points) {
            const vec2 s = project(p);
            if (s.x < marginX || s.x > screen().x - marginX || s.y < top || s.y > bottom) {
                ADD_FAILURE() << what << ": (" << p.x << ", " << p.y << ", " << p.z
                              << ") shows at (" << s.x << ", " << s.y << ") on " << screen().x
                              << "x" << screen().y << ", HUD to " << top;
                return;
            }
        }
    }
};

TEST_F(MatchFraming, BothArchersTheirPlatformsAndThePipsStayOnEveryScreenThroughAMatch) {
    const struct {
        const char* what;
        vec2 size;
    } screens[] = {
        {"9:16 phone", {540, 960}},   {"9:19.5 phone", {540, 1170}}, {"9:20 phone", {412, 915}},
        {"9:21 phone", {1080, 2520}}, {"16:9 window", {1280, 720}},  {"21:9 window", {2520, 1080}},
        {"4:3 tablet", {1024, 768}},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.what);
        e.setScreenSize(s.size);
        startMatch(12);
        archer().HP = 1000;  // the course goes on whatever the enemies throw
        // Seven platform changes: the archers' own kills, or the test's once the camera has
        // settled on an opponent. The camera eases in after a change; from 2 seconds on (100
        // frames) the frame must hold.
        Ref<SceneObject> last = gm().platformLast;
        int changes = 0, settled = 0;
        for (int frame = 0; changes < 7 && frame < 7 * 400; ++frame) {
            h.step();
            if (gm().platformLast != last) {
                last = gm().platformLast;
                settled = 0;
                ++changes;
            }
            ASSERT_TRUE(last);
            const vec3 feet = archerObject().position();
            const vec2 f = project(feet);
            EXPECT_TRUE(f.x >= 0 && f.x <= screen().x && f.y >= 0 && f.y <= screen().y)
                << "the player's archer left the screen";
            if (++settled < 100) continue;
            std::vector<vec3> points;
            figurePoints(archerObject(), points);
            if (SceneObject* under = platformUnder(feet)) platformPoints(*under, points);
            platformPoints(*last, points);
            SceneObject* foe = nullptr;
            for (std::string_view tag : {tags::enemy, tags::obj})
                for (SceneObject* o : e.findAllWithTag(tag))
                    if (std::abs(o->position().x - last->position().x) < 1) foe = o;
            if (foe) figurePoints(*foe, points);
            const float m = 0.01f * screen().x;
            expectFramed(
                points, m, hudBottom(), screen().y - m,
                "change " + std::to_string(changes) + ", frame " + std::to_string(settled));
            if (HasFailure()) return;
            // Defeat whatever stands on the last platform: the archer jumps on, a new one comes.
            if (settled == 200 && foe) gm().enemyDie(*foe);
        }
        EXPECT_EQ(changes, 7);
    }
}

TEST_F(MatchFraming, ATallPhoneGivesItsSpareHeightToTheSkyAboveTheArchers) {
    // On a 9:21 phone the box of the two archers lies low: most of the height above it, where
    // the arrows fly and the strokes are drawn, and little empty sea below.
    e.setScreenSize({1080, 2520});
    startMatch(1);
    h.runSeconds(2);
    const DuelFraming& f = *e.findByName("cameraRig")->get<DuelFraming>();
    const DuelFraming::Box b = f.framedBox();
    const float below = screen().y - project({0.5f * (b.x0 + b.x1), b.y0, 0}).y;
    const float above = project({0.5f * (b.x0 + b.x1), b.y1, 0}).y - hudBottom();
    EXPECT_LT(below, 0.25f * screen().y);
    EXPECT_GT(above, 2 * below);
}

}  // namespace
}  // namespace sk::test
