// UI pointer handling: presses at scaled screen pixels, panels and lock marks that take the
// pointer, clicks on release inside only, non-interactable buttons, slider drags, down / up /
// enter / exit events, the UI layer ahead of the 3D scene's pointer layer, and the button-click
// hook.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/error_lines_check.h"
#include "tests/ui/ui_fixture.h"

namespace sk {
namespace {

using test::Ops;
using test::SceneLayer;
using test::UIScene;

// A rect centred on a point of the portrait reference layout (top-left origin, y down).
ui::RectDef atReference(vec2 centre, vec2 size) {
    return ui::centred({centre.x - 540.f, 960.f - centre.y}, size);
}

// The draw list's item for `source`, or nullptr when it is not drawn.
const UIDrawItem* drawItemOf(UIScene& s, const Component* source) {
    for (const UIDrawItem& item : s.system().drawList())
        if (item.source == source) return &item;
    return nullptr;
}

// Writes down the UI pointer events of its object.
class EventLog : public ComponentOf<EventLog>, public UIPointerReceiver {
  public:
    SK_COMPONENT(EventLog)
    std::vector<std::string> events;
    void pointerDown() override { events.push_back("down"); }
    void pointerUp() override { events.push_back("up"); }
    void pointerEnter() override { events.push_back("enter"); }
    void pointerExit() override { events.push_back("exit"); }
    void pointerClick() override { events.push_back("click"); }
};

TEST(UIPointer, ButtonAtAReferencePositionTakesThePressAtTheMatchingScreenPixel) {
    for (vec2 screen : {vec2{1080, 1920}, vec2{540, 960}, vec2{1600, 900}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        UIScene s(screen);
        SceneLayer scene;
        s.engine().addPointerLayer(&scene);
        ui::button(s.root(), "Play", "Play", s.ops, "Play", atReference({300, 1500}, {240, 120}));

        s.tapAt(s.toScreen({300, 1500}));
        EXPECT_EQ(s.ops->count("Play"), 1);
        s.tapAt(s.toScreen({300 + 110, 1500 - 50}));  // inside, near a corner
        EXPECT_EQ(s.ops->count("Play"), 2);
        EXPECT_EQ(scene.presses, 0);

        s.tapAt(s.toScreen({300 + 130, 1500}));  // just right of the button: the 3D scene's
        EXPECT_EQ(s.ops->count("Play"), 2);
        EXPECT_EQ(scene.presses, 1);
        s.engine().removePointerLayer(&scene);
    }
}

TEST(UIPointer, ShownPanelBlocksTheButtonBehindItAndHiddenPanelDoesNot) {
    UIScene s({540, 960});
    SceneLayer scene;
    s.engine().addPointerLayer(&scene);
    ui::button(s.root(), "Play", "Play", s.ops, "Play", atReference({540, 960}, {400, 200}));
    SceneObject& settings = ui::panel(s.root(), "Settings", ui::fill(), {0, 0, 0, 0});  // clear
    const vec2 at = s.toScreen({540, 960});

    s.tapAt(at);
    EXPECT_EQ(s.ops->count("Play"), 0);
    EXPECT_EQ(scene.presses, 0);  // the panel took it: neither the button nor the scene

    settings.setActive(false);
    s.tapAt(at);
    EXPECT_EQ(s.ops->count("Play"), 1);
    s.engine().removePointerLayer(&scene);
}

TEST(UIPointer, ClickFiresOnReleaseInsideAfterAPressThatBeganOnTheButton) {
    const vec2 in{540, 960}, out{540, 1400};
    struct Gesture {
        const char* name;
        std::vector<vec2> path;  // press at the first point, moves, release at the last
        int clicks;
    };
    const Gesture gestures[] = {
        {"press and release inside", {in, in}, 1},
        {"dragged out and released outside", {in, out, out}, 0},
        {"dragged out, back in, released inside", {in, out, in, in}, 1},
        {"pressed outside, released inside", {out, in, in}, 0},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        UIScene s;
        Button& b =
            ui::button(s.root(), "Play", "Play", s.ops, "Play", atReference(in, {300, 150}));
        s.pressAt(g.path.front());
        for (size_t i = 1; i + 1 < g.path.size(); ++i) s.moveTo(g.path[i]);
        EXPECT_EQ(s.ops->count("Play"), 0) << "nothing fires before the release";
        EXPECT_EQ(b.isPressed(), g.path[g.path.size() - 2] == in && g.path.front() == in);
        s.releaseAt(g.path.back());
        EXPECT_EQ(s.ops->count("Play"), g.clicks);
        EXPECT_FALSE(b.isPressed());
    }
}

TEST(UIPointer, NonInteractableButtonDoesNotFireButStillTakesThePointer) {
    UIScene s;
    SceneLayer scene;
    s.engine().addPointerLayer(&scene);
    Button& b =
        ui::button(s.root(), "Start", "Start", s.ops, "Play", atReference({540, 960}, {300, 150}));
    b.interactable = false;
    s.pressAt({540, 960});
    EXPECT_FALSE(b.isPressed());
    s.releaseAt({540, 960});
    EXPECT_EQ(s.ops->count("Play"), 0);
    EXPECT_EQ(scene.presses, 0);
    // Drawn in the disabled tint.
    const UIDrawItem* drawn = drawItemOf(s, b.object().get<Image>());
    ASSERT_NE(drawn, nullptr) << "the button's image is not drawn";
    EXPECT_EQ(drawn->color, b.disabledColor);

    b.interactable = true;
    s.pressAt({540, 960});
    drawn = drawItemOf(s, b.object().get<Image>());
    ASSERT_NE(drawn, nullptr) << "the button's image is not drawn";
    EXPECT_EQ(drawn->color, b.pressedColor);
    s.releaseAt({540, 960});
    EXPECT_EQ(s.ops->count("Play"), 1);
    s.engine().removePointerLayer(&scene);
}

TEST(UIPointer, LockMarkOverAButtonTakesThePointer) {
    UIScene s;
    Button& level =
        ui::button(s.root(), "Level7", "7", s.ops, "Level", atReference({540, 960}, {200, 200}));
    Image& lock = ui::image(level.object(), "Lock", ui::fill(), Sprite::Lock);  // a child of it
    lock.keepsPointer = true;
    Image& sibling =
        ui::image(s.root(), "Badge", atReference({640, 960}, {100, 100}));  // drawn over

    s.tapAt({540, 960});  // on the lock
    EXPECT_EQ(s.ops->count("Level"), 0);
    s.tapAt({600, 960});  // on the sibling image drawn over the button's right side
    EXPECT_EQ(s.ops->count("Level"), 0);

    lock.raycastTarget = false;  // a decoration that lets the pointer through
    s.tapAt({540, 960});
    EXPECT_EQ(s.ops->count("Level"), 1);
    lock.raycastTarget = true;
    lock.keepsPointer = false;  // a plain child image passes the press to its button
    s.tapAt({540, 960});
    EXPECT_EQ(s.ops->count("Level"), 2);
    sibling.object().setActive(false);
    s.tapAt({600, 960});
    EXPECT_EQ(s.ops->count("Level"), 3);
}

TEST(UIPointer, SliderFollowsTheDragAndReportsChanges) {
    UIScene s;
    // A vertical scroll bar, 800 reference pixels tall from y 560 to 1360, values 0..700.
    Slider& slider = ui::slider(s.root(), "Scroll", atReference({1000, 960}, {60, 800}),
                                SliderDirection::BottomToTop, 0, 700);
    slider.onValueChanged.bind(s.ops, "Scroll");
    std::vector<float> seen;
    slider.onValueChanged.call([&] { seen.push_back(slider.value()); });

    s.pressAt({1000, 1160});  // a quarter up from the bottom: the value jumps there
    EXPECT_NEAR(slider.value(), 175, 0.5f);
    s.moveTo({1000, 960});
    EXPECT_NEAR(slider.value(), 350, 0.5f);
    s.moveTo({1000, 100});  // past the top: clamped
    EXPECT_FLOAT_EQ(slider.value(), 700);
    s.moveTo({1000, 100});  // no change, no callback
    s.releaseAt({1000, 100});
    s.moveTo({1000, 1360});  // after the release the slider no longer follows
    EXPECT_FLOAT_EQ(slider.value(), 700);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(s.ops->count("Scroll"), 3);

    // Pressing on the handle keeps the grab offset instead of jumping to the finger.
    slider.setValueWithoutNotify(350);
    s.system().updateLayout();
    const vec2 handle = slider.handleRect->screenRect().centre();
    s.pressAt(handle + vec2{0, 20});
    EXPECT_NEAR(slider.value(), 350, 0.5f);
    s.moveTo(handle + vec2{0, 20 - 80});  // 80 pixels up = 70 units
    EXPECT_NEAR(slider.value(), 420, 0.5f);
    s.releaseAt(handle);

    slider.interactable = false;
    s.tapAt({1000, 1360});
    EXPECT_NEAR(slider.value(), 420, 0.5f);
}

TEST(UIPointer, DownUpEnterExitAndClickReachTheElementUnderThePointer) {
    const vec2 in{540, 960}, out{540, 1500};
    struct Gesture {
        const char* name;
        std::vector<vec2> path;
        std::vector<std::string> events;
    };
    const Gesture gestures[] = {
        {"tap", {in, in}, {"down", "up", "click"}},
        {"drag out and release", {in, out, out}, {"down", "exit", "up"}},
        {"out and back", {in, out, in, in}, {"down", "exit", "enter", "up", "click"}},
        {"press elsewhere", {out, in, in}, {}},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        UIScene s;
        Image& im = ui::image(s.root(), "Level", atReference(in, {300, 300}));
        EventLog& log = im.object().add<EventLog>();
        UIEvents& ev = im.object().add<UIEvents>();
        std::vector<std::string> bound;
        ev.onDown.call([&] { bound.push_back("down"); });
        ev.onUp.call([&] { bound.push_back("up"); });
        ev.onEnter.call([&] { bound.push_back("enter"); });
        ev.onExit.call([&] { bound.push_back("exit"); });
        ev.onClick.call([&] { bound.push_back("click"); });
        ui::image(im.object(), "Icon", ui::fill(20));  // a press on a child reaches the parent

        s.pressAt(g.path.front());
        for (size_t i = 1; i + 1 < g.path.size(); ++i) s.moveTo(g.path[i]);
        s.releaseAt(g.path.back());
        EXPECT_EQ(log.events, g.events);
        EXPECT_EQ(bound, g.events);
    }
}

TEST(UIPointer, UITakesThePressBeforeALowerLayerAndLetsOthersThrough) {
    UIScene s;
    SceneLayer scene;
    s.engine().addPointerLayer(&scene);  // added after the UI, still asked after it
    ui::button(s.root(), "Play", "Play", s.ops, "Play", atReference({540, 300}, {300, 150}));

    s.pressAt({540, 300});
    s.moveTo({540, 1500});  // drags stay with the layer that took the press
    s.releaseAt({540, 1500});
    EXPECT_EQ(scene.presses + scene.drags + scene.releases, 0);

    s.pressAt({540, 1500});  // empty part of the screen: the scene gets press, drags, release
    s.moveTo({540, 300});
    s.releaseAt({540, 300});
    EXPECT_EQ(scene.presses, 1);
    EXPECT_GE(scene.drags, 2);
    EXPECT_EQ(scene.releases, 1);
    EXPECT_EQ(s.ops->count("Play"), 0);
    s.engine().removePointerLayer(&scene);
}

TEST(UIScene, FailsTheTestOnAnErrorLineItDidNotDeclare) {
    test::expectTheFixtureFailsOnUndeclaredErrors([] { return std::make_unique<UIScene>(); });
}

TEST(UIPointer, FailingBindingsAreLoggedAndTheRestStillRun) {
    UIScene s;
    Button& b =
        ui::button(s.root(), "Play", "Play", s.ops, "Play", atReference({540, 960}, {300, 150}));
    Ops& doomed = s.engine().createObject("Doomed").add<Ops>();
    b.onClick.bind(&doomed, "Back");
    b.onClick.bind(s.ops, "Missing");
    b.onClick.call([] { throw std::runtime_error("boom"); });
    b.onClick.bind(s.ops, "Back");
    s.engine().destroy(doomed.object());
    s.h.step();
    s.errors.expect("Play: the target of the binding to \"Back\" is gone or unset");
    s.errors.expect("Ops on Game has no operation \"Missing\"");
    s.errors.expect("Play: UI callback: boom");

    s.tapAt({540, 960});
    EXPECT_EQ(s.ops->order, (std::vector<std::string>{"Play", "Back"}));
    int errors = 0;
    for (const LogEntry& e : s.engine().log.entries()) errors += e.level == LogLevel::Error;
    EXPECT_EQ(errors, 3);  // the dead target, the missing operation, the throwing callback
}

// A level button of a template: notes its level on the release and on its bound operation.
class LevelButton : public ComponentOf<LevelButton>, public UIPointerReceiver {
  public:
    SK_COMPONENT(LevelButton)
    int levelNum = 0;
    std::vector<std::string>* log = nullptr;
    void declareOperations() override {
        addOperation("choose", [this] { log->push_back("choose " + std::to_string(levelNum)); });
    }
    void pointerUp() override { log->push_back("up " + std::to_string(levelNum)); }
};

TEST(UIPointer, SpawnedTemplateCopiesBindToTheirOwnComponents) {
    UIScene s;
    std::vector<std::string> log;
    SceneObject& list = ui::group(s.root(), "List", ui::fill());
    GridLayout& grid = list.add<GridLayout>();
    grid.columns = 2;
    grid.cellSize = {300, 300};
    Button& templButton =
        ui::button(list, "btnLevel", "", nullptr, "", ui::centred({0, 0}, {1, 1}));
    SceneObject& templ = templButton.object();
    LevelButton& templLevel = templ.add<LevelButton>();
    templLevel.log = &log;
    templButton.onClick.bind(&templLevel, "choose");
    templ.setActive(false);
    for (int i = 1; i <= 3; ++i) {
        SceneObject& copy = s.engine().spawn(templ, templ.position(), quat(1, 0, 0, 0));
        copy.setParent(&list, true);
        copy.get<LevelButton>()->levelNum = i;
        copy.setActive(true);
    }
    // Cells: level 1 at the top-left, 2 to its right, 3 below 1.
    s.tapAt({450, 150});
    s.tapAt({150, 450});
    EXPECT_EQ(log, (std::vector<std::string>{"up 2", "choose 2", "up 3", "choose 3"}));
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

TEST(UIPointer, TheButtonClickHookFiresOnceForEveryClickOfAButtonAfterItsOwnCallbacks) {
    const vec2 in{540, 960}, out{540, 1400};
    const struct {
        const char* name;
        int kind;  // 0 a button, 1 a non-interactable button, 2 an element of its own, 3 a panel
        vec2 release;
        int hooks;
    } cases[] = {
        {"a button clicked", 0, in, 1},
        {"a button pressed and dragged off", 0, out, 0},
        {"a button that is not interactable", 1, in, 0},
        {"an element whose component takes the pointer (a level button)", 2, in, 1},
        {"a panel", 3, in, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UIScene s;
        std::vector<std::string> order;
        SceneObject* obj = nullptr;
        if (c.kind <= 1) {
            Button& b = ui::button(s.root(), "b", "B", s.ops, "Play", atReference(in, {300, 150}));
            b.interactable = c.kind == 0;
            b.onClick.call([&order] { order.push_back("button"); });
            obj = &b.object();
        } else {
            obj = &ui::panel(s.root(), "p", atReference(in, {300, 150}), {1, 1, 1, 1});
            if (c.kind == 2) obj->add<EventLog>();
        }
        s.system().buttonClicked = [&order, obj](SceneObject& clicked) {
            EXPECT_EQ(&clicked, obj);
            order.push_back("hook");
        };
        s.pressAt(in);
        s.releaseAt(c.release);
        EXPECT_EQ(std::count(order.begin(), order.end(), "hook"), c.hooks);
        if (c.kind == 0 && c.hooks) {
            EXPECT_EQ(order, (std::vector<std::string>{"button", "hook"}));
        }
    }
}

}  // namespace
}  // namespace sk
