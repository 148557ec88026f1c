// Faults the soak under AddressSanitizer found, kept as small fixture scenes. They fail loudly
// only in a sanitizer build (SKARVEL_SANITIZE=ON); elsewhere they check the visible outcome.

// ---- Includes -------------------------------------------------------------------------------
#include <gtest/gtest.h>

#include "platform/core/harness.h"

namespace sk {
namespace {

// A parent and its child both due for destruction in the same frame, the parent listed first
// (an archery match destroys a defeated opponent's platform and the opponent on it): the child
// goes with its parent, and nothing reads the freed child afterwards.
TEST(SoakFindings, AParentAndItsChildDestroyedInOneFrame) {
    struct Case {
        const char* name;
        bool parentFirst;
        float parentDelay, childDelay;
    };
    const Case cases[] = {
        {"parent listed first", true, 0.f, 0.f},
        {"child listed first", false, 0.f, 0.f},
        {"both due in the same later frame", true, 0.5f, 0.5f},
        {"listed twice", true, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.engine.log.setEcho(false);
        SceneObject& parent = h.engine.createObject("platform");
        SceneObject& child = parent.addChild("opponent");
        child.addChild("bow");
        if (c.parentFirst) {
            h.engine.destroy(parent, c.parentDelay);
            h.engine.destroy(child, c.childDelay);
        } else {
            h.engine.destroy(child, c.childDelay);
            h.engine.destroy(parent, c.parentDelay);
        }
        if (std::string(c.name) == "listed twice") h.engine.destroy(parent);
        h.runSeconds(1);
        EXPECT_EQ(h.engine.findByName("platform"), nullptr);
        EXPECT_EQ(h.engine.findByName("opponent"), nullptr);
        EXPECT_EQ(h.engine.findByName("bow"), nullptr);
    }
}

}  // namespace
}  // namespace sk
