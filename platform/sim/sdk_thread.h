// The simulated SDK's own thread: where the simulated ad network decides what happens (a load
// finished or failed, a video paid) and raises its events, as a real SDK does on its threads.
//
// The main thread schedules jobs at times of the engine's real clock (seconds). Each frame it
// calls runDue(now): the worker runs every job that is due, in order of due time and then of
// scheduling, while the main thread waits for it; a job hands its events to the main thread
// through a MainThreadQueue. Waiting keeps runs deterministic: the same frames see the same
// events whatever the machine's speed, and the events still come from another thread. A frame
// with no job due costs one comparison and does not wake the worker.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sk {

class Log;

class SdkThread {
  public:
    SdkThread();
    ~SdkThread();  // stops the worker (jobs not yet due are dropped)
    SdkThread(const SdkThread&) = delete;
    SdkThread& operator=(const SdkThread&) = delete;

    // Main thread: runs `job` on the worker at the first runDue whose `now` reaches `due`.
    void schedule(double due, std::function<void()> job);
    // Main thread: runs the due jobs on the worker and waits for them. A job that throws is
    // reported to `log` as one error line.
    void runDue(double now, Log& log);
    // Jobs scheduled and not run yet.
    size_t scheduled() const { return jobs_.size(); }
    std::thread::id workerId() const { return thread_.get_id(); }

  private:
    struct Job {
        double due;
        uint64_t seq;
        std::function<void()> fn;
    };
    void loop();

    std::vector<Job> jobs_;  // main thread only, sorted by (due, seq)
    uint64_t seq_ = 0;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::function<void()>> batch_;  // guarded by m_
    std::vector<std::function<void()>> work_;   // worker only
    std::vector<std::string> errors_;           // guarded by m_
    bool busy_ = false;                         // guarded by m_
    bool stop_ = false;                         // guarded by m_
    std::thread thread_;                        // last: starts once everything above exists
};

}  // namespace sk
