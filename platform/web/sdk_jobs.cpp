// The simulated SDK's jobs in a page, which has no threads (platform/sim/sdk_thread.h): the same
// schedule (platform/sim/sdk_schedule.cpp), run on the main thread at the same runDue calls in the
// same order (due time, then scheduling), so the same frames see the same events as on the desktop.
// A job's events still go through the main-thread queue, drained after the jobs, as there.

// ---- Includes -------------------------------------------------------------------------------
#include <exception>

#include "platform/app.h"
#include "platform/sim/sdk_thread.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

SdkThread::SdkThread() = default;

SdkThread::~SdkThread() = default;

void SdkThread::runDue(double now, Log& log) {
    if (jobs_.empty() || jobs_.front().due > now) return;
    size_t n = 0;
    while (n < jobs_.size() && jobs_[n].due <= now) ++n;
    // Taken out first: a job may schedule another, which waits for a later call.
    work_.clear();
    for (size_t i = 0; i < n; ++i) work_.push_back(std::move(jobs_[i].fn));
    jobs_.erase(jobs_.begin(), jobs_.begin() + std::ptrdiff_t(n));
    for (auto& fn : work_) {
        try {
            fn();
        } catch (const std::exception& ex) {
            log.error(std::string("ad network: a job failed on the SDK thread: ") + ex.what());
        } catch (...) {
            log.error("ad network: a job failed on the SDK thread");
        }
    }
    work_.clear();
}

}  // namespace sk
