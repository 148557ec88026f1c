// The script's `tap NAME` locator: buttons found by object name or bound operation, only when
// visible, interactable and reachable; the topmost match; end to end through a script.

#include <gtest/gtest.h>

#include <functional>

#include "tests/ui/ui_fixture.h"

namespace sk {
namespace {

using test::UIScene;

// Turns a point of the 1080x1920 reference, top-left origin and y down, into an offset from the
// centre with y up: (300, 1500) becomes (-240, -540). It holds for parents whose centre is the
// canvas's centre.
ui::RectDef atReference(vec2 centre, vec2 size) {
    return ui::centred({centre.x - 540.f, 960.f - centre.y}, size);
}

// The ASSERT leaves this helper before an empty result is dereferenced; the calling test carries
// on.
void expectPoint(std::optional<vec2> got, vec2 want) {
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(got->x, want.x, 0.01f);
    EXPECT_NEAR(got->y, want.y, 0.01f);
}

// The screen is half the reference, so results must be in screen pixels: (300, 1500) is found at
// (150, 750).
TEST(UILocator, FindsButtonsByObjectNameOrBoundOperation) {
    UIScene s({540, 960});
    ui::button(s.root(), "PlayButton", "Play", s.ops, "Play", atReference({300, 1500}, {240, 120}));
    ui::button(s.root(), "Back", "Back", s.ops, "Back", atReference({800, 200}, {200, 100}));
    ASSERT_TRUE(s.engine().buttonLocator);
    const auto locate = [&](std::string_view n) { return s.engine().buttonLocator(s.engine(), n); };

    expectPoint(locate("PlayButton"), s.toScreen({300, 1500}));
    expectPoint(locate("Play"), s.toScreen({300, 1500}));
    expectPoint(locate("Back"), s.toScreen({800, 200}));

    // Half scrolled out of a clipping view: the centre of the part that shows.
    SceneObject& view = ui::group(s.root(), "View", atReference({540, 960}, {400, 400}));
    // The view shows y 760 to 1160 and the button spans 660 to 860. What remains is 760 to 860,
    // with its centre at 810.
    view.get<UIRect>()->clipChildren = true;
    ui::button(view, "Half", "Half", nullptr, "", atReference({540, 760}, {200, 200}));
    expectPoint(locate("Half"), s.toScreen({540, 810}));
}

// Every case starts from a new scene with a button that can be found, then applies one change that
// must make it unreachable by either name.
TEST(UILocator, NothingForHiddenDisabledCoveredOrClippedButtons) {
    struct Case {
        const char* name;
        std::function<void(UIScene&, Button&, SceneObject& panel)> change;
    };
    const Case cases[] = {
        {"object hidden", [](UIScene&, Button& b, SceneObject&) { b.object().setActive(false); }},
        {"parent panel hidden", [](UIScene&, Button&, SceneObject& p) { p.setActive(false); }},
        {"not interactable", [](UIScene&, Button& b, SceneObject&) { b.interactable = false; }},
        {"button component disabled", [](UIScene&, Button& b, SceneObject&) { b.enabled = false; }},
        {"canvas disabled", [](UIScene& s, Button&, SceneObject&) { s.canvas->enabled = false; }},
        {"covered by a shown panel",
         [](UIScene& s, Button&, SceneObject&) { ui::panel(s.root(), "Over", ui::fill()); }},
        {"scrolled out of its clip",
         [](UIScene&, Button&, SceneObject& p) {
             // The panel shrinks around its own centre, so the button placed from that centre
             // stays at (300, 1500), well outside the 100x100 view.
             UIRect& r = *p.get<UIRect>();
             r.clipChildren = true;
             r.setAnchor({0.5f, 0.5f});  // a small view in the middle of the screen
             r.size = {100, 100};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIScene s;
        SceneObject& panel = ui::group(s.root(), "Panel", ui::fill());
        Button& b = ui::button(panel, "PlayButton", "Play", s.ops, "Play",
                               atReference({300, 1500}, {240, 120}));
        // Proves that the button is found before the change; otherwise the empty results below
        // would say nothing about it.
        ASSERT_TRUE(s.engine().buttonLocator(s.engine(), "Play").has_value());
        c.change(s, b, panel);
        EXPECT_FALSE(s.engine().buttonLocator(s.engine(), "Play").has_value());
        EXPECT_FALSE(s.engine().buttonLocator(s.engine(), "PlayButton").has_value());
    }
    UIScene s;
    EXPECT_FALSE(s.engine().buttonLocator(s.engine(), "Unknown").has_value());
}

// Both buttons are bound to "Play", so the name alone is ambiguous and stacking order and
// reachability have to decide.
TEST(UILocator, TopmostReachableMatchWins) {
    UIScene s;
    ui::button(s.root(), "Low", "Play", s.ops, "Play", atReference({300, 900}, {200, 100}));
    Button& high =
        ui::button(s.root(), "High", "Play", s.ops, "Play", atReference({700, 900}, {200, 100}));
    const auto locate = [&] { return s.engine().buttonLocator(s.engine(), "Play"); };
    expectPoint(locate(), {700, 900});  // the later sibling is on top

    // Spans x 550 to 850: all of High, which covers 600 to 800, and nothing of Low, which ends at
    // 400.
    SceneObject& cover = ui::panel(s.root(), "Cover", atReference({700, 900}, {300, 300}));
    expectPoint(locate(), {300, 900});  // the top one is covered: the next one is pressed
    cover.setActive(false);
    high.object().setActive(false);
    expectPoint(locate(), {300, 900});
}

// The first two taps reach the same button, one by object name and one by operation, hence a count
// of 2. The third matches nothing and has to log an error without stopping the run.
TEST(UILocator, ScriptTapPressesTheLocatedButton) {
    UIScene s({540, 960});
    ui::button(s.root(), "PlayButton", "Play", s.ops, "Play", atReference({300, 1500}, {240, 120}));
    std::string error;
    ASSERT_TRUE(s.h.script.parse("0.1 tap PlayButton\n0.5 tap Play\n0.9 tap Nowhere\n", error))
        << error;
    // Declared because the fixture fails a test on an error line it was not told to expect.
    s.errors.expect("script line 3: no visible, interactable button \"Nowhere\"");
    // Runs past the last tap at 0.9 seconds, so all three lines are carried out.
    s.h.runSeconds(1.2);
    EXPECT_EQ(s.ops->count("Play"), 2);
    EXPECT_TRUE(s.engine().log.contains(
        "script line 3: no visible, interactable button \"Nowhere\"", LogLevel::Error));
}

// Uses bare harnesses, since UIScene comes with a canvas and the state before the first one
// matters here.
TEST(UILocator, InstalledWithTheFirstCanvasUnlessOneIsSet) {
    Harness plain;
    EXPECT_FALSE(plain.engine.buttonLocator);
    EXPECT_EQ(plain.engine.system<UISystem>(), nullptr);
    ui::canvas(plain.engine, "UI");
    EXPECT_TRUE(plain.engine.buttonLocator);
    EXPECT_NE(plain.engine.system<UISystem>(), nullptr);

    Harness custom;
    // Set before the canvas is made, and answers any name with a fixed point that no button centre
    // here matches.
    custom.engine.buttonLocator = [](Engine&, std::string_view) {
        return std::optional<vec2>(vec2{1, 2});
    };
    Canvas& c = ui::canvas(custom.engine, "UI");
    // Gives the UI's own locator a real "Play" to find at the canvas's centre, so getting {1, 2}
    // back shows that the custom one was kept.
    ui::button(c.object(), "Play", "Play", nullptr, "", ui::centred({0, 0}, {100, 100}));
    expectPoint(custom.engine.buttonLocator(custom.engine, "Play"), {1, 2});
}

}  // namespace
}  // namespace sk
