// The runner's screens, idle, allocate nothing: the start screen, the shop and the challenges
// panel of the real scene 0, with their coin counters, skin, shop and claimed marks, screen
// shapes and run guard running every frame and physics step, while every heap allocation of the
// process is counted. The UI is laid out every frame, as the renderer asks for it.

#include <gtest/gtest.h>

#include "platform/core/harness.h"
#include "platform/ui.h"
#include "tests/runner/runner_fixture.h"
#include "tests/support/count_allocations.h"

namespace sk {
namespace {

// Runs `frames` frames with the UI laid out after each, and returns the allocations they made.
long allocationsOver(Harness& h, int frames) {
    UISystem& ui = UISystem::of(h.engine);
    h.afterEachFrame = [&ui] { ui.updateLayout(); };
    h.step(300);  // warm up: layouts, glyphs, the ads loaded, vectors reach their sizes
    const long before = test::allocationCount();
    h.step(frames);
    return test::allocationCount() - before;
}

// Each screen a player may leave open: the start screen, the shop (the camera's move to the
// shop view over), the challenges panel.
TEST(RunnerIdleFrame, OpenScreensAllocateNothing) {
    for (const char* open : {"", "ShopButton", "ChallengesButton"}) {
        SCOPED_TRACE(open);
        test::RunnerScene s;
        s.h.step();
        if (*open) s.tap(open);
        EXPECT_EQ(allocationsOver(s.h, 120), 0);
    }
}

}  // namespace
}  // namespace sk
