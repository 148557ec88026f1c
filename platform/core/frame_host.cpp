// The desktop's frame host: the loop runs on the calling thread until the run is over.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/core/frame_host.h"

#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

int runHostedLoop(std::unique_ptr<HostedLoop> loop) {
    while (loop->frame()) {
    }
    return loop->finish();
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

}  // namespace sk
