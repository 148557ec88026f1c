// Bullet's kept blocks: a block handed out again is zeroed as Bullet's own allocator leaves it,
// and blocks cross freely between the pool and an allocator installed after it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/bullet/world_internal.h"
#include "platform/core/harness.h"

namespace sk {
namespace {

bool allZero(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != 0) return false;
    return true;
}

void* plainAlloc(size_t n) {
    return std::malloc(n ? n : 1);
}
void plainFree(void* p) {
    std::free(p);
}

// A world in use, as in a game: Bullet's blocks come from the pool installed before main().
class BlockPool : public ::testing::Test {
  protected:
    void SetUp() override {
        h.engine.log.setEcho(false);
        SceneObject& o = h.engine.createObject("box");
        o.add<BoxCollider>();
        h.step(2);
    }
    void TearDown() override { physics_detail::installBlockPool(); }
    Harness h{{.fps = 50}};
};

TEST_F(BlockPool, ABlockHandedOutAgainIsZeroedAtEverySize) {
    // Within the kept classes, at their edges, and above them; with Bullet's alignments.
    const size_t sizes[] = {0, 1, 15, 16, 17, 40, 100, 480, 495, 496, 497, 600, 4000};
    for (size_t size : sizes)
        for (int alignment : {4, 16}) {
            SCOPED_TRACE(testing::Message() << size << " bytes, aligned to " << alignment);
            // Dirty a few blocks of this size and give them back, then take as many again.
            std::vector<void*> blocks;
            for (int i = 0; i < 4; ++i) {
                void* p = btAlignedAlloc(size, alignment);
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
                std::memset(p, 0xAB, size);
                blocks.push_back(p);
            }
            for (void* p : blocks) btAlignedFree(p);
            blocks.clear();
            for (int i = 0; i < 4; ++i) {
                void* p = btAlignedAlloc(size, alignment);
                EXPECT_TRUE(allZero(p, size));
                blocks.push_back(p);
            }
            for (void* p : blocks) btAlignedFree(p);
        }
}

TEST_F(BlockPool, BlocksCrossBetweenThePoolAndAnAllocatorInstalledLater) {
    // Taken from the pool, freed by a plain allocator installed later (as a test's counting
    // one is), and the other way round: each is a block of the C heap, so neither free fails.
    void* fromPool = btAlignedAlloc(64, 16);
    btAlignedAllocSetCustom(plainAlloc, plainFree);
    void* fromPlain = btAlignedAlloc(64, 16);
    btAlignedFree(fromPool);
    ASSERT_TRUE(physics_detail::installBlockPool());
    std::memset(fromPlain, 0xCD, 64);
    btAlignedFree(fromPlain);  // kept by the pool now
    void* again = btAlignedAlloc(64, 16);
    EXPECT_TRUE(allZero(again, 64));
    btAlignedFree(again);
    // The world goes on stepping with blocks of both origins in play.
    SceneObject& o = h.engine.createObject("ball");
    o.setPosition({10, 0, 0});  // clear of the box: it falls freely
    o.add<SphereCollider>();
    o.add<RigidBody>();
    h.step(20);
    EXPECT_LT(o.position().y, 0.f);
}

}  // namespace
}  // namespace sk
