// The desktop's frame host: the loop runs on the calling thread until the run is over.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/core/frame_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

int runHostedLoop(std::unique_ptr<HostedLoop> loop) {
    int code = 0;
    while (loop) {
        while (loop->frame()) {
        }
        code = loop->finish();
        loop = loop->next();
    }
    return code;
}

bool restartAfterThisRun(const std::string&) {
    return false;
}

std::function<void()> startBeside(std::function<void()> work) {
    struct Job {
        std::function<void()> work;
        std::exception_ptr failure;
        std::thread thread;
        // A caller that leaves without waiting (an exception on its side) still waits here:
        // the work may use what the caller's frame holds.
        ~Job() {
            if (thread.joinable()) thread.join();
        }
    };
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    try {
        job->thread = std::thread([j = job.get()] {
            try {
                j->work();
            } catch (...) {
                j->failure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        job->work();  // no thread to be had: the work runs here, as in a browser
    }
    return [job] {
        if (job->thread.joinable()) job->thread.join();
        if (job->failure) std::rethrow_exception(std::exchange(job->failure, nullptr));
    };
}

bool workRunsBeside() {
    return true;
}

std::function<void()> warmHeap(size_t bytes) {
#if defined(__GLIBC__)
    // Blocks this large would each be a mapping of their own, and a free heap top this large
    // would go back to the system: both limits move above the set-aside, so that it is carved
    // from the heap and stays there once freed.
    // (glibc takes mapping thresholds up to 32 MB.)
    const size_t limit = std::min<size_t>(bytes, size_t(32) << 20);
    if (limit == 0 || mallopt(M_MMAP_THRESHOLD, int(limit)) == 0 ||
        mallopt(M_TRIM_THRESHOLD, int(2 * limit)) == 0)
        return [] {};
    // Below the limit, or it would be a mapping still.
    const size_t size = limit - std::min<size_t>(limit / 2, size_t(1) << 20);
    void* block = std::malloc(size);
    if (!block) return [] {};
    return [block, size] {
        std::memset(block, 0, size);  // each page faults here, beside the caller
        std::free(block);
    };
#else
    (void)bytes;
    return [] {};
#endif
}

}  // namespace sk
