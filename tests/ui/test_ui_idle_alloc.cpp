// An idle UI frame allocates nothing: a menu of over 200 drawn elements with 100 labels, one of
// whose texts game code sets to the same value every physics step, is laid out and listed for
// drawing every frame (as the renderer does) while a held pointer rests on a slider; every heap
// allocation of the process is counted.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/harness.h"
#include "platform/ui.h"

#include "tests/support/count_allocations.h"

namespace sk {
namespace {

// Sets its label's text every physics step, as the game's score and coin labels do.
class SameText : public ComponentOf<SameText> {
  public:
    SK_COMPONENT(SameText)
    Label* label = nullptr;
    void physicsStep() override { label->text = "Best = 125"; }
};

TEST(UIIdleFrame, AllocatesNothing) {
    Harness h({.fps = 60, .screen = {540, 960}});
    Engine& e = h.engine;
    e.log.setEcho(false);
    Canvas& canvas = ui::canvas(e, "UI");
    SceneObject& list = ui::group(canvas.object(), "List", ui::fill(40));
    GridLayout& grid = list.add<GridLayout>();
    grid.columns = 6;
    grid.cellSize = {160, 90};
    for (int i = 0; i < 100; ++i) {  // 100 buttons: rect, image and a label child
        Button& b = ui::button(list, "b" + std::to_string(i), std::to_string(i + 1), nullptr, "",
                               ui::centred({0, 0}, {10, 10}));
        b.onClick.call([] {});
        if (i % 7 == 0) ui::image(b.object(), "Lock", ui::fill(), Sprite::Lock).keepsPointer = true;
    }
    Slider& slider =
        ui::slider(canvas.object(), "Scroll", ui::anchored({1, 0.5f}, {-20, 0}, {40, 900}),
                   SliderDirection::BottomToTop, 0, 700);
    SameText& setter = canvas.object().add<SameText>();
    setter.label =
        &ui::label(canvas.object(), "Best", "", ui::anchored({0.5f, 1}, {0, -20}, {600, 80}));
    UISystem& ui = UISystem::of(e);
    size_t items = 0;
    h.afterEachFrame = [&] { items = ui.drawList().size(); };  // what the renderer asks for

    // Hold the pointer on the slider's track.
    ui.updateLayout();
    const vec2 onTrack = slider.object().get<UIRect>()->screenRect().centre();
    e.input.queuePress(onTrack);
    h.step(30);  // warm up: first layouts, fonts, glyph caches, vectors reach their sizes
    ASSERT_TRUE(e.input.pointerHeld());
    ASSERT_GT(items, 200u);

    const long before = test::allocationCount();
    h.step(120);
    EXPECT_EQ(test::allocationCount() - before, 0);
}

}  // namespace
}  // namespace sk
