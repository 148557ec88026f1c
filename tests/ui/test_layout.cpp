// UI layout: canvas scaling to the screen, anchors and pivots, children following their
// parents, hidden subtrees, draw order, grids of spawned copies, clipping, slider parts.

#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace sk {
namespace {

using test::UIScene;

// Compares a rect in screen pixels, with y measured down from the top. The four checks are
// separate EXPECTs, so one wrong side does not hide the others. `tol` is absolute; callers with
// scaled, fractional expectations pass a larger one.
void expectRect(const ScreenRect& r, float x, float y, float w, float h, float tol = 0.01f) {
    EXPECT_NEAR(r.x, x, tol);
    EXPECT_NEAR(r.y, y, tol);
    EXPECT_NEAR(r.w, w, tol);
    EXPECT_NEAR(r.h, h, tol);
}

// The components behind the draw list in paint order: the first is at the bottom, the last on top.
// They are raw pointers compared by identity, so use them only while the scene lives.
std::vector<const Component*> drawnSources(UISystem& ui) {
    std::vector<const Component*> out;
    for (const UIDrawItem& item : ui.drawList()) out.push_back(item.source);
    return out;
}

// Asks for the draw list anew on each call, so a flag changed between two calls shows up in the
// second one without an updateLayout() in between.
bool drawn(UISystem& ui, const Component& c) {
    for (const UIDrawItem& item : ui.drawList())
        if (item.source == &c) return true;
    return false;
}

// A phone's notch and home bar (Engine::safeInsets): a canvas lays out inside the safe area,
// scaled to it, so corner and edge elements stay clear of them; a canvas that opts out still
// covers the whole screen. Insets larger than the screen leave a sliver, never a negative rect.
TEST(UILayout, CanvasesLayOutInsideTheSafeAreaUnlessTheyOptOut) {
    // The screen matches the reference layout, so the scale is 1 until insets are set and topRight
    // starts at x = 1080 - 100 = 980.
    UIScene s({1080, 1920});
    UIRect& topRight = ui::rect(s.root().addChild("tr"), ui::anchored({1, 1}, {0, 0}, {100, 100}));
    UIRect& bottom = ui::rect(s.root().addChild("b"), ui::anchored({0.5f, 0}, {0, 0}, {200, 50}));
    UIRect& filled = ui::rect(s.root().addChild("f"), ui::fill(0));
    s.system().drawList();
    expectRect(topRight.screenRect(), 980, 0, 100, 100);
    // Leaves 1080 - 80 = 1000 by 1920 - 188 = 1732 pixels. The ratios are 1000/1080 = 0.926 and
    // 1732/1920 = 0.902; the smaller one becomes the scale.
    s.engine().setSafeInsets({.top = 120, .right = 40, .bottom = 68, .left = 40});
    s.system().drawList();
    const float k = 1732.f / 1920.f;  // the 1000x1732 safe area fits the 1080x1920 layout
    expectRect(filled.screenRect(), 40, 120, 1000, 1920 - 120 - 68);
    // The right edge sits at 1080 - 40 = 1040 and the size shrinks with the scale, to about 90.2
    // pixels.
    expectRect(topRight.screenRect(), 1040 - 100 * k, 120, 100 * k, 100 * k);
    EXPECT_NEAR(bottom.screenRect().y + bottom.screenRect().h, 1920 - 68, 0.01f);
    s.canvas->safeArea = false;
    s.system().drawList();
    expectRect(filled.screenRect(), 0, 0, 1080, 1920);
    s.canvas->safeArea = true;
    // Opposite insets add up to 10000, far beyond either side of the screen. Only bounds are
    // checked below: at least one pixel each way, and no reach past the right edge.
    s.engine().setSafeInsets({.top = 5000, .right = 5000, .bottom = 5000, .left = 5000});
    s.system().drawList();
    EXPECT_GE(filled.screenRect().w, 1.f);
    EXPECT_GE(filled.screenRect().h, 1.f);
    EXPECT_LE(filled.screenRect().x + filled.screenRect().w, 1080.f);
}

// Lays out the same four rects on every screen and mode, and derives their expected pixels from
// the one scale in the table. A wrong scale therefore shows in offsets and sizes alike.
TEST(UILayout, CanvasScalesReferenceLayoutToTheScreen) {
    struct Case {
        vec2 screen;
        ScaleMode mode;
        float scale;  // expected screen pixels per reference pixel
    };
    // Fit takes the smaller of the two side ratios: 1920x1080 gives min(1920/1080, 1080/1920) =
    // 0.5625. ShortSide does the same after turning the reference to match the screen: 1280x720 is
    // measured against 1920x1080, giving 0.667 both ways.
    const Case cases[] = {
        {{1080, 1920}, ScaleMode::Fit, 1.f},
        {{540, 960}, ScaleMode::Fit, 0.5f},
        {{1920, 1080}, ScaleMode::Fit, 0.5625f},
        {{720, 1920}, ScaleMode::Fit, 720.f / 1080.f},
        {{1920, 1080}, ScaleMode::MatchWidth, 1920.f / 1080.f},
        {{1920, 1080}, ScaleMode::MatchHeight, 0.5625f},
        // Short side: the upright reference on an upright screen, turned on a wide one.
        {{540, 960}, ScaleMode::ShortSide, 0.5f},
        {{412, 915}, ScaleMode::ShortSide, 412.f / 1080.f},
        {{540, 1170}, ScaleMode::ShortSide, 0.5f},
        {{1280, 720}, ScaleMode::ShortSide, 720.f / 1080.f},
        {{1920, 1080}, ScaleMode::ShortSide, 1.f},
        {{1024, 768}, ScaleMode::ShortSide, 1024.f / 1920.f},  // 4:3: the long side is tighter
        {{2400, 1080}, ScaleMode::ShortSide, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.screen.x << "x" << c.screen.y << " mode " << int(c.mode));
        UIScene s(c.screen);
        s.canvas->scaleMode = c.mode;
        const float k = c.scale, W = c.screen.x, H = c.screen.y;
        // The offset goes from the screen's centre to the rect's centre. Left is 200 - 120 = 80
        // right of the middle, and top is 300 + 60 = 360 above it, both times k.
        UIRect& centred = ui::rect(s.root().addChild("c"), ui::centred({200, 300}, {240, 120}));
        // Anchor and pivot are both the top-right corner, so the right edge is 20 in from the
        // screen's edge and the left edge 20 + 100 = 120.
        UIRect& corner =
            ui::rect(s.root().addChild("k"), ui::anchored({1, 1}, {-20, -20}, {100, 100}));
        UIRect& filled = ui::rect(s.root().addChild("f"), ui::fill(10));
        // Spelled out without a helper, to cover a bottom-left pivot. The rect grows up from y 40,
        // so its top is 40 + 60 = 100 above the bottom of the screen.
        UIRect& pivoted = ui::rect(s.root().addChild("p"), {.anchorMin = {0, 0},
                                                            .anchorMax = {0, 0},
                                                            .pivot = {0, 0},
                                                            .position = {30, 40},
                                                            .size = {50, 60}});
        s.system().updateLayout();
        // Allows a thousandth of the screen's width, such as 1.08 pixels at 1080 and 0.41 at 412.
        const float tol = 1e-3f * W;
        // y is up in layout space: +300 moves the rect up the screen.
        expectRect(centred.screenRect(), W / 2 + 80 * k, H / 2 - 360 * k, 240 * k, 120 * k, tol);
        expectRect(corner.screenRect(), W - 120 * k, 20 * k, 100 * k, 100 * k, tol);
        expectRect(filled.screenRect(), 10 * k, 10 * k, W - 20 * k, H - 20 * k, tol);
        expectRect(pivoted.screenRect(), 30 * k, H - 100 * k, 50 * k, 60 * k, tol);
    }
}

// Each step builds on the placement left by the one before, so the expected numbers accumulate and
// the steps cannot be reordered. At the start the panel's left is (1080 - 400) / 2 = 340 and its
// top (1920 - 400) / 2 = 760.
TEST(UILayout, ChildrenFollowTheirParentsRectPlacementAndScreen) {
    UIScene s({1080, 1920});
    SceneObject& panelObj = ui::panel(s.root(), "Panel", ui::centred({0, 0}, {400, 400}));
    UIRect& panel = *panelObj.get<UIRect>();
    UIRect& child = ui::rect(panelObj.addChild("Child"), ui::anchored({0, 1}, {10, -10}, {50, 50}));
    UISystem& ui = s.system();
    ui.updateLayout();
    expectRect(panel.screenRect(), 340, 760, 400, 400);
    expectRect(child.screenRect(), 350, 770, 50, 50);

    panel.position.x += 100;  // a field set by code
    ui.updateLayout();
    expectRect(child.screenRect(), 450, 770, 50, 50);

    // Up is positive, so the top goes from 760 to 710, while x keeps the 100 added through
    // `position`.
    panelObj.setLocalPosition({0, 50, 0});  // the object's placement adds to the position
    ui.updateLayout();
    expectRect(panel.screenRect(), 440, 710, 400, 400);
    expectRect(child.screenRect(), 450, 720, 50, 50);

    // The pivot stays at (640, 910) and 400 becomes 800, so the left is 640 - 400 = 240. The
    // child's offset of 10 doubles as well: 240 + 20 = 260.
    panelObj.setLocalScale({2, 2, 1});  // scales about the pivot, children included
    ui.updateLayout();
    expectRect(panel.screenRect(), 240, 510, 800, 800);
    expectRect(child.screenRect(), 260, 530, 100, 100);

    // Half the reference in both directions gives a scale of 0.5, which halves every number of the
    // step before.
    s.engine().setScreenSize({540, 960});  // a resized window lays everything out again
    ui.updateLayout();
    expectRect(panel.screenRect(), 120, 255, 400, 400);
    expectRect(child.screenRect(), 130, 265, 50, 50);
}

// Hides things at three levels in turn: a parent object, one component, the whole canvas. Both
// parts are asserted as drawn first, so that a later absence comes from the change.
TEST(UILayout, InactiveObjectsHideTheirSubtreeAndDisabledPartsAreNotDrawn) {
    UIScene s;
    SceneObject& panel = ui::panel(s.root(), "Panel");
    Button& play =
        ui::button(panel, "Play", "Play", s.ops, "Play", ui::centred({0, 0}, {300, 100}));
    Label& text = *play.object().find("Text")->get<Label>();
    Image& playImage = *play.object().get<Image>();
    UISystem& ui = s.system();
    ASSERT_TRUE(drawn(ui, playImage));
    ASSERT_TRUE(drawn(ui, text));

    panel.setActive(false);
    EXPECT_TRUE(ui.drawList().empty());
    // The button itself was never deactivated; its rect loses the laid-out state through the
    // parent, and regains it when the panel is shown again.
    EXPECT_FALSE(play.object().get<UIRect>()->laidOut());

    panel.setActive(true);
    EXPECT_TRUE(drawn(ui, playImage));
    EXPECT_TRUE(play.object().get<UIRect>()->laidOut());

    text.enabled = false;  // a disabled label is not drawn; its object's image still is
    EXPECT_FALSE(drawn(ui, text));
    EXPECT_TRUE(drawn(ui, playImage));

    s.canvas->enabled = false;
    EXPECT_TRUE(ui.drawList().empty());
}

// All the images overlap at the screen's centre, so a single hit test there tells which one is on
// top, and must agree with the end of the draw list.
TEST(UILayout, DrawOrderIsDepthFirstLaterSiblingsOnTopCanvasesBySortOrder) {
    UIScene s;
    SceneObject& a = ui::panel(s.root(), "A", ui::centred({0, 0}, {400, 400}));
    Image& aChild = ui::image(a, "AChild", ui::fill());
    SceneObject& b = ui::panel(s.root(), "B", ui::centred({0, 0}, {400, 400}));
    Image& bChild = ui::image(b, "BChild", ui::fill());
    Canvas& below = ui::canvas(s.engine(), "Below", ScaleMode::Fit, -1);  // made later, drawn first
    Image& back = ui::image(below.object(), "Back", ui::fill());

    UISystem& ui = s.system();
    // A's child comes before B: a subtree is finished before the next sibling starts, so B also
    // covers what is inside A.
    const std::vector<const Component*> expected = {&back, a.get<Image>(), &aChild, b.get<Image>(),
                                                    &bChild};
    EXPECT_EQ(drawnSources(ui), expected);
    EXPECT_EQ(ui.elementAt({540, 960}), &bChild.object());

    below.sortOrder = 1;  // now on top of the other canvas
    EXPECT_EQ(ui.drawList().back().source, &back);
    EXPECT_EQ(ui.elementAt({540, 960}), &back.object());
}

TEST(UILayout, GridLinesUpSpawnedCopiesAndSkipsTheHiddenTemplate) {
    UIScene s;
    SceneObject& list = ui::group(s.root(), "Levels", ui::anchored({0, 1}, {0, 0}, {1000, 800}));
    GridLayout& grid = list.add<GridLayout>();
    grid.columns = 10;
    grid.cellSize = {90, 60};
    grid.spacing = {10, 10};
    grid.padding = {5, 5};
    // The 10x10 size and centred placement differ from the grid's cells on purpose of the check:
    // copies must take the 90x60 cell instead.
    SceneObject& templ = ui::panel(list, "btnLevel", ui::centred({0, 0}, {10, 10}));
    templ.setActive(false);

    std::vector<SceneObject*> copies;
    for (int i = 0; i < 12; ++i) {  // as the level menu does: spawn, re-parent, show
        SceneObject& copy = s.engine().spawn(templ, templ.position(), quat(1, 0, 0, 0));
        copy.setParent(templ.parent(), true);
        // An object's scale multiplies its rect, so a copy has to be at 1 for the cell sizes below
        // to hold.
        copy.setLocalScale({1, 1, 1});
        copy.setActive(true);
        copies.push_back(&copy);
    }
    s.system().updateLayout();
    const ScreenRect top = list.get<UIRect>()->screenRect();
    // The step from cell to cell is size plus spacing, 90 + 10 = 100 across and 60 + 10 = 70 down,
    // starting after the padding of 5. Column 1, row 1 is at (105, 75) from the list's corner.
    const auto cellAt = [&](int col, int row) {
        return ScreenRect{top.x + 5 + col * 100.f, top.y + 5 + row * 70.f, 90, 60};
    };
    // With 10 columns, index 9 ends the first row and 10 starts the second. Copy 0 gets cell 0
    // although the hidden template is an earlier child.
    const struct { int index, col, row; } cases[] = {{0, 0, 0}, {9, 9, 0}, {10, 0, 1}, {11, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const ScreenRect want = cellAt(c.col, c.row);
        expectRect(copies[size_t(c.index)]->get<UIRect>()->screenRect(), want.x, want.y, want.w,
                   want.h, 0.05f);
    }
    // Copy 1 must move from column 1 to column 0.
    copies[0]->setActive(false);  // a hidden child gives up its cell
    s.system().updateLayout();
    const ScreenRect first = cellAt(0, 0);
    expectRect(copies[1]->get<UIRect>()->screenRect(), first.x, first.y, 90, 60, 0.05f);
}

// The view covers y 760 to 1160. "In" spans 810 to 910 and shows; "Out" spans 1310 to 1410 and is
// cut off entirely.
TEST(UILayout, ClippingRectHidesAndShieldsWhatIsScrolledOut) {
    UIScene s;
    SceneObject& view = ui::group(s.root(), "View", ui::centred({0, 0}, {600, 400}));
    view.get<UIRect>()->clipChildren = true;
    SceneObject& content = ui::group(view, "Content", ui::fill());
    Button& inside =
        ui::button(content, "In", "In", s.ops, "Play", ui::centred({0, 100}, {200, 100}));
    Button& below =
        ui::button(content, "Out", "Out", s.ops, "Back", ui::centred({0, -400}, {200, 100}));
    UISystem& ui = s.system();
    ui.updateLayout();
    // A clipped element still has a screen rect, which gives the point where a press must find
    // nothing.
    const vec2 belowCentre = below.object().get<UIRect>()->screenRect().centre();
    EXPECT_TRUE(drawn(ui, *inside.object().get<Image>()));
    EXPECT_FALSE(drawn(ui, *below.object().get<Image>()));
    EXPECT_EQ(ui.elementAt(belowCentre), nullptr);

    // Moves "Out" from centre y 1360 to 960, the middle of the view.
    content.setLocalPosition({0, 400, 0});  // scroll up by 400 reference pixels, as a slider does
    ui.updateLayout();
    const ScreenRect viewRect = view.get<UIRect>()->screenRect();
    EXPECT_TRUE(drawn(ui, *below.object().get<Image>()));
    EXPECT_EQ(ui.pointerTargetAt(below.object().get<UIRect>()->screenRect().centre()),
              &below.object());
    for (const UIDrawItem& item : ui.drawList())
        if (item.source == below.object().get<Image>()) {
            // The item carries the view's whole rect as its clip, not the part shared with the
            // button. The drawn() check above ensures that the loop meets this item.
            EXPECT_EQ(item.clip, viewRect);
        }
}

// 175 of 700 is 0.25 from the bottom, so 0.75 from the top. On a track from y 560 to 1360 the
// handle's centre is at 1160 and the fill covers the 200 pixels below it.
TEST(UILayout, SliderPlacesItsFillAndHandleAtTheValue) {
    UIScene s;
    Slider& slider = ui::slider(s.root(), "Scroll", ui::centred({0, 0}, {40, 800}),
                                SliderDirection::BottomToTop, 0, 700);
    slider.setValueWithoutNotify(175);  // a quarter of the range
    UISystem& ui = s.system();
    ui.updateLayout();
    const ScreenRect track = slider.object().get<UIRect>()->screenRect();
    const ScreenRect handle = slider.handleRect->screenRect();
    const ScreenRect fill = slider.fillRect->screenRect();
    EXPECT_NEAR(handle.centre().y, track.y + track.h * 0.75f, 0.01f);
    EXPECT_NEAR(handle.centre().x, track.centre().x, 0.01f);
    expectRect(fill, track.x, track.y + track.h * 0.75f, track.w, track.h * 0.25f);
}

}  // namespace
}  // namespace sk
