// The runner scene as drawn: every prop reads on every skin (measured as the pixels that change
// when the prop is put on, in the shop's view of the figure), and night dims the scene's light
// while the background and fog keep the night colour.

#include <cstdio>
#include <string>

#include "common/keys.h"
#include "content/runner/runner_content.h"
#include "content/scenes.h"
#include "runner/play/BallBehavior.h"
#include "runner/progress/GameManager.h"
#include "runner/progress/MenuScript.h"
#include "tests/render/render_fixture.h"

namespace sk {
namespace {

class RunnerLook : public test::RenderTest {
  protected:
    void SetUp() override {
        test::RenderTest::SetUp();
        registerContent(h.engine);
    }
    // Pixels that differ by more than `tolerance` in any channel between two frames.
    static int changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                       int tolerance = 40) {
        int n = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            if (std::abs(a[i] - b[i]) > tolerance || std::abs(a[i + 1] - b[i + 1]) > tolerance ||
                std::abs(a[i + 2] - b[i + 2]) > tolerance)
                ++n;
        return n;
    }
    static float luminance(test::Rgb c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
};

TEST_F(RunnerLook, EveryPropReadsOnEverySkin) {
    ASSERT_TRUE(h.engine.loadSceneNow("0"));
    h.runSeconds(3);  // the sign-in notice has gone
    GameManager::_instance->menu->OnClickShopButton();
    h.runSeconds(1.5);  // the camera's shop view, the figure turned to face it
    BallBehavior& bb = *BallBehavior::BB;
    const char* names[7] = {"hammer", "guitar", "glasses", "moustache", "sword", "gun", "hat"};
    std::string table;
    int least = 1 << 30;
    for (int skin = 0; skin < 9; ++skin) {
        h.engine.store().setInt(keys::lastSelectedCharacter, skin);
        for (Ref<SceneObject>& p : bb.props) p->setActive(false);
        frame();
        frame();
        const std::vector<uint8_t> bare = pixels;
        char row[160];
        int n = std::snprintf(row, sizeof row, "skin %d:", skin);
        for (int prop = 0; prop < 7; ++prop) {
            bb.props[size_t(prop)]->setActive(true);
            frame();
            const int c = changed(bare, pixels);
            bb.props[size_t(prop)]->setActive(false);
            least = std::min(least, c);
            n += std::snprintf(row + n, sizeof row - size_t(n), " %s %d", names[prop], c);
            EXPECT_GE(c, 120) << names[prop] << " on skin " << skin << " barely shows";
        }
        table += std::string(row) + "\n";
    }
    RecordProperty("least_changed_pixels", least);
    std::printf("changed pixels per prop and skin (540x960, shop view):\n%s", table.c_str());
}

TEST_F(RunnerLook, NightDimsTheSceneAndKeepsTheNightColours) {
    ASSERT_TRUE(h.engine.loadSceneNow("0"));
    h.runSeconds(3);
    GameManager& gm = *GameManager::_instance;
    ASSERT_EQ(GameManager::isDayTime, 1);
    frame();
    frame();
    const std::vector<uint8_t> day = pixels;
    gm.DayNightToggleButton();
    frame();
    frame();
    ASSERT_EQ(GameManager::isDayTime, 0);
    EXPECT_EQ(gm.myMainCamera->background, gm.nightColor);
    EXPECT_EQ(renderSettings(h.engine).fogColour, gm.nightColor);
    // The water under the figure, the start pad, and the figure itself: darker by night.
    const Camera& cam = *gm.myMainCamera;
    const vec3 feet = BallBehavior::BB->object().position();
    struct Spot {
        const char* what;
        vec3 world;
    } spots[] = {{"water", {2.4f, 0.f, feet.z - 1.f}},
                 {"start pad", {0.6f, feet.y - 0.05f, feet.z}},
                 {"figure", feet + vec3(0, 0.75f, 0)}};
    for (const Spot& s : spots) {
        const vec3 p = cam.worldToScreenPoint(s.world, vec2(kWidth, kHeight));
        const int x = int(p.x), y = int(p.y);
        ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << s.what;
        const size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
        const test::Rgb d{day[i], day[i + 1], day[i + 2]};
        const float before = luminance(d), after = luminance(at(x, y));
        std::printf("%s: day %.0f night %.0f\n", s.what, before, after);
        if (before > 20.f) EXPECT_LT(after, before * 0.7f) << s.what << " is lit as by day";
    }
    // The sky far up keeps the night colour itself.
    const test::Rgb sky = at(kWidth / 2, 2);
    EXPECT_TRUE(test::near(sky, test::bytes(vec3(gm.nightColor)), 3));
    gm.DayNightToggleButton();  // the static mode back to day for the next test
}

}  // namespace
}  // namespace sk
