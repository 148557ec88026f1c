// Hands work from any thread to the engine's main thread.
//
// Other threads (the simulated ad SDK's worker) post closures; the main thread runs them, in the
// order they were posted, when it drains the queue (SimServices does so in the systems' frame
// pass). Nothing posted runs on the posting thread. Draining an empty queue costs one atomic
// read and allocates nothing; the queue's buffers keep their capacity between drains.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sk {

class MainThreadQueue {
  public:
    // The thread that constructs the queue is its main thread.
    MainThreadQueue();

    // Any thread: adds `fn` to run on the main thread.
    void post(std::function<void()> fn);
    // Main thread: runs everything posted so far through `run` (which calls the closure, say
    // guarded against exceptions); returns how many ran. Closures posted meanwhile wait.
    size_t drain(const std::function<void(const std::function<void()>&)>& run);
    // Closures waiting to run.
    size_t pending() const { return count_.load(std::memory_order_acquire); }
    // Closures posted from a thread other than the main one, so far.
    uint64_t postedFromOtherThreads() const { return foreign_.load(); }
    std::thread::id mainThread() const { return main_; }

  private:
    mutable std::mutex m_;
    std::vector<std::function<void()>> items_;    // guarded by m_
    std::vector<std::function<void()>> running_;  // main thread only
    std::atomic<size_t> count_{0};
    std::atomic<uint64_t> foreign_{0};
    std::thread::id main_;
};

}  // namespace sk
