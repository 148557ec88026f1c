// Bullet's memory from kept blocks: Bullet's default takes every block from the C heap zeroed
// (calloc), which glibc serves on its slow path, and the broad phase takes and gives back tree
// nodes at most steps as static colliders move between its trees of moving and resting objects.
// Blocks given back are kept on a free list by size and handed out again; Bullet's aligned
// allocation, through which every Bullet block comes, zeroes each one it hands out.
//
// Every block stays a block of the C heap, found again by its usable size, so one allocated
// before the pool was installed, or freed after another allocator replaced it (a test's
// counting one), is freed by either side correctly. Installed before main(), so that an
// allocator a program installs later stays in force.

// ---- Includes -------------------------------------------------------------------------------
#include <atomic>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>  // malloc_usable_size
#endif

#include <LinearMath/btAlignedAllocator.h>

#include "platform/bullet/world_internal.h"

namespace sk::physics_detail {

// ---- Types ----------------------------------------------------------------------------------

#if defined(__GLIBC__)
namespace {

constexpr size_t kGrain = 16;       // bytes between size classes
constexpr size_t kClasses = 32;     // blocks of up to 512 bytes are kept; larger ones go back
constexpr size_t kKeepMost = 4096;  // blocks kept per class; further ones go back

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    // Held for a few instructions at a time; a window run builds its first scene on a thread
    // beside the window's, so there may be two users.
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    FreeBlock* free[kClasses + 1] = {};
    size_t kept[kClasses + 1] = {};
};

class Hold {
  public:
    explicit Hold(std::atomic_flag& f) : f_(f) {
        while (f_.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Hold() { f_.clear(std::memory_order_release); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

  private:
    std::atomic_flag& f_;
};

// ---- Internal helpers -----------------------------------------------------------------------

// Never destroyed: Bullet objects of static lifetime may free their blocks after main().
Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

void* takeBlock(size_t size) {
    const size_t c = (size + kGrain - 1) / kGrain;
    void* block = nullptr;
    if (c >= 1 && c <= kClasses) {
        Pool& p = pool();
        {
            Hold hold(p.busy);
            if (FreeBlock* f = p.free[c]) {
                p.free[c] = f->next;
                --p.kept[c];
                block = f;
            }
        }
        if (!block) block = std::malloc(c * kGrain);
    } else {
        block = std::malloc(size ? size : 1);
    }
    // Not zeroed here: Bullet's aligned allocation, its only caller, zeroes what it hands out.
    return block;
}

void giveBlock(void* block) {
    if (!block) return;
    // A block serves the largest class its usable size covers.
    const size_t c = malloc_usable_size(block) / kGrain;
    if (c >= 1 && c <= kClasses) {
        Pool& p = pool();
        Hold hold(p.busy);
        if (p.kept[c] < kKeepMost) {
            auto* f = static_cast<FreeBlock*>(block);
            f->next = p.free[c];
            p.free[c] = f;
            ++p.kept[c];
            return;
        }
    }
    std::free(block);
}

}  // namespace
#endif

// ---- Public functions -----------------------------------------------------------------------

bool installBlockPool() {
#if defined(__GLIBC__)
    btAlignedAllocSetCustom(takeBlock, giveBlock);
    return true;
#else
    return false;  // no usable size to find a block's class by: Bullet's own allocator stays
#endif
}

}  // namespace sk::physics_detail
