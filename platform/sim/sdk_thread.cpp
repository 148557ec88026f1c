// The SDK worker: a sorted list of jobs on the main thread, batches run on the worker.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sim/sdk_thread.h"

#include <exception>

#include "platform/app.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

void SdkThread::loop() {
    std::unique_lock lock(m_);
    for (;;) {
        cv_.wait(lock, [this] { return stop_ || busy_; });
        // Tests busy_ and not stop_, so a batch already handed over is still run before the thread
        // ends.
        if (!busy_) return;  // stopping with nothing handed over
        work_.swap(batch_);
        lock.unlock();
        // Failures are gathered locally because the jobs run without the lock, and errors_ may
        // only be touched with it.
        std::vector<std::string> failed;
        for (auto& fn : work_) {
            try {
                fn();
            } catch (const std::exception& ex) {
                failed.push_back(std::string("ad network: a job failed on the SDK thread: ") +
                                 ex.what());
            } catch (...) {
                failed.push_back("ad network: a job failed on the SDK thread");
            }
        }
        // Destroys the closures, and whatever they captured, on the worker while runDue is still
        // waiting. It also leaves an empty list for the next swap.
        work_.clear();
        lock.lock();
        for (auto& f : failed) errors_.push_back(std::move(f));
        // Cleared only after the errors are stored, so runDue finds them all when it wakes.
        busy_ = false;
        cv_.notify_all();
    }
}

// ---- Public functions -----------------------------------------------------------------------

SdkThread::SdkThread() : thread_([this] { loop(); }) {}

SdkThread::~SdkThread() {
    {
        std::lock_guard lock(m_);
        // Set under the lock so the change cannot slip in between the worker's test of the
        // condition and its going to sleep.
        stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

void SdkThread::runDue(double now, Log& log) {
    if (jobs_.empty() || jobs_.front().due > now) return;
    size_t n = 0;
    while (n < jobs_.size() && jobs_[n].due <= now) ++n;
    {
        std::unique_lock lock(m_);
        // jobs_ is sorted by due time, so the due jobs are its first n entries. Only their
        // closures move out; the emptied entries are erased after the wait.
        for (size_t i = 0; i < n; ++i) batch_.push_back(std::move(jobs_[i].fn));
        busy_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return !busy_; });
        for (const std::string& e : errors_) log.error(e);
        errors_.clear();
    }
    jobs_.erase(jobs_.begin(), jobs_.begin() + std::ptrdiff_t(n));
}

}  // namespace sk
