// Work started beside the frame loop's thread (the window run's set-up while its window opens).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <sys/resource.h>

#include "platform/core/frame_host.h"

namespace sk {
namespace {

TEST(StartBeside, RunsOnAnotherThreadAndTheWaitSeesAllItDid) {
    std::atomic<bool> release{false};
    std::thread::id ranOn;
    bool released = false;
    int made = 0;
    const std::function<void()> wait = startBeside([&] {
        ranOn = std::this_thread::get_id();
        // Held until the caller goes on (or 10 s, should it run inside startBeside).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!release.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        released = release.load();
        made = 42;
    });
    // The caller is not held up by the work: it runs here while the work waits for it.
    release.store(true);
    wait();
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(released);
    EXPECT_EQ(made, 42);
}

TEST(StartBeside, TheWaitRethrowsWhatTheWorkThrew) {
    const std::function<void()> wait =
        startBeside([] { throw std::runtime_error("the store cannot be read"); });
    try {
        wait();
        ADD_FAILURE() << "the wait returned";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the store cannot be read");
    }
}

// Page faults taken so far by the calling thread.
long threadFaults() {
    rusage use{};
    getrusage(RUSAGE_THREAD, &use);
    return use.ru_minflt;
}

TEST(WarmHeap, TheCallersNextAllocationsFindTheirPagesAlreadyMade) {
#if defined(__SANITIZE_ADDRESS__)
    // The warm-up works on the C library's heap; AddressSanitizer brings its own allocator.
    GTEST_SKIP() << "measures the C library's heap, which AddressSanitizer replaces";
#endif
    constexpr size_t kWarm = size_t(12) << 20, kUsed = size_t(4) << 20;
    std::thread beside(warmHeap(kWarm));
    beside.join();
    // A block of 1,024 pages, each new to this thread: without the warm-up each costs a fault.
    const long before = threadFaults();
    auto* block = static_cast<unsigned char*>(std::malloc(kUsed));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kUsed);
    const long faults = threadFaults() - before;
    EXPECT_EQ(block[kUsed - 1], 1);
    std::free(block);
    EXPECT_LT(faults, 64) << "the pages were not made beforehand";
}

}  // namespace
}  // namespace sk
