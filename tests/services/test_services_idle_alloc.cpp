// An idle frame of the services allocates nothing: with the banner on screen (and drawn every
// frame, as the renderer asks), the player signed in and every load answered, the frames that
// follow make no heap allocation; every allocation of the process is counted.

#include "runner/services/Leaderboard.h"
#include "tests/services/services_fixture.h"
#include "tests/support/count_allocations.h"

namespace sk {
namespace {

TEST(ServicesIdleFrame, AllocatesNothing) {
    test::ServicesScene s(test::quickSettings(), test::kEmptyScene);
    s.engine().createObject("AdManager").add<AdManager>();
    s.engine().createObject("Leaderboard").add<Leaderboard>();
    UISystem& ui = UISystem::of(s.engine());
    size_t items = 0;
    s.h.afterEachFrame = [&] { items = ui.drawList().size(); };
    s.h.runSeconds(3);  // warm up: loads answered, banner shown, signed in, toast gone
    ASSERT_TRUE(s.ads().bannerOnScreen());
    ASSERT_TRUE(s.games().authenticated());
    ASSERT_FALSE(s.sim().toast().visible());
    ASSERT_GT(items, 0u);

    const long before = test::allocationCount();
    s.h.step(120);
    EXPECT_EQ(test::allocationCount() - before, 0);
}

}  // namespace
}  // namespace sk
