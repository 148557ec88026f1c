// The SDK worker's schedule, the same whichever thread runs the jobs (platform/sim/sdk_thread.cpp
// on the desktop, platform/web/sdk_jobs.cpp in a page): jobs kept in order of due time, then of
// scheduling.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>

#include "platform/sim/sdk_thread.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void SdkThread::schedule(double due, std::function<void()> job) {
    Job j{due, seq_++, std::move(job)};
    auto at = std::upper_bound(jobs_.begin(), jobs_.end(), j, [](const Job& a, const Job& b) {
        return a.due < b.due || (a.due == b.due && a.seq < b.seq);
    });
    jobs_.insert(at, std::move(j));
}

}  // namespace sk
