// The main-thread queue: a locked list swapped out whole at each drain.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sim/main_thread_queue.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

MainThreadQueue::MainThreadQueue() : main_(std::this_thread::get_id()) {}

void MainThreadQueue::post(std::function<void()> fn) {
    if (std::this_thread::get_id() != main_) foreign_.fetch_add(1);
    std::lock_guard lock(m_);
    items_.push_back(std::move(fn));
    // Stored while the lock is held, so the count matches the list; drain reads it without the
    // lock.
    count_.store(items_.size(), std::memory_order_release);
}

size_t MainThreadQueue::drain(const std::function<void(const std::function<void()>&)>& run) {
    if (count_.load(std::memory_order_acquire) == 0) return 0;
    {
        std::lock_guard lock(m_);
        // Only the swap needs the lock. The closures run after it is released, so one that posts
        // again does not deadlock: its closure lands in items_ and waits for the next drain.
        running_.swap(items_);
        count_.store(0, std::memory_order_release);
    }
    const size_t n = running_.size();
    for (size_t i = 0; i < n; ++i) run(running_[i]);
    running_.clear();
    return n;
}

}  // namespace sk
