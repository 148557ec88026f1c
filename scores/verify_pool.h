// The verification workers: a fixed number of threads replaying submitted runs, fed by a
// bounded queue.
//
// submit() never blocks: it queues the recording and returns a future of its verdict, or
// returns nothing when the queue is full (the server answers 429 with a retry time). Each replay
// gets a deadline counted from when a worker takes it, so time spent waiting in the queue does
// not cut a replay short. The pool's destructor lets the workers finish the runs they hold and
// answers the queued ones as TooLong.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "scores/verifier.h"

namespace sk::scores {

class VerifyPool {
  public:
    VerifyPool(RunVerifier& verifier, int workers, int queueLimit, double verifySeconds);
    ~VerifyPool();
    VerifyPool(const VerifyPool&) = delete;
    VerifyPool& operator=(const VerifyPool&) = delete;

    // Queues a recording; nothing when the queue is full.
    std::optional<std::future<Verdict>> submit(std::string recording);
    // Runs waiting for a worker, and being replayed.
    size_t queued() const;
    size_t running() const { return running_.load(); }
    // Seconds a caller refused for a full queue should wait (a guess from recent replays).
    int retryAfterSeconds() const;

  private:
    struct Job {
        std::string recording;
        std::promise<Verdict> promise;
    };
    void work();

    RunVerifier& verifier_;
    const size_t queueLimit_;
    const double verifySeconds_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::atomic<size_t> running_{0};
    std::atomic<int64_t> recentMicros_{0};  // a moving average of replay times
    std::vector<std::thread> threads_;
};

}  // namespace sk::scores
