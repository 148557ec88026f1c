// The verification workers and their bounded queue.

// ---- Includes -------------------------------------------------------------------------------
#include "scores/verify_pool.h"

#include <algorithm>
#include <cmath>

namespace sk::scores {

// ---- Public functions -----------------------------------------------------------------------

VerifyPool::VerifyPool(RunVerifier& verifier, int workers, int queueLimit, double verifySeconds)
    : verifier_(verifier),
      queueLimit_(size_t(std::max(0, queueLimit))),
      verifySeconds_(verifySeconds) {
    // The workers start in the constructor body, once the lock, queue and flags they use are
    // built. A count of zero or less still gives one worker, so queued runs are taken.
    for (int i = 0; i < std::max(1, workers); ++i) threads_.emplace_back([this] { work(); });
}

VerifyPool::~VerifyPool() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that a worker between testing its condition and going to sleep
        // cannot miss the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    // Joining comes first: with no worker left, the loop below can walk jobs_ without the lock.
    for (auto& t : threads_) t.join();
    for (Job& job : jobs_) {
        Verdict v;
        v.outcome = Verdict::Outcome::TooLong;
        v.detail = "the service stopped before the run was replayed";
        // A promise dropped without a value would make the caller's future throw broken_promise.
        job.promise.set_value(std::move(v));
    }
}

std::optional<std::future<Verdict>> VerifyPool::submit(std::string recording) {
    std::future<Verdict> result;
    {
        std::lock_guard lock(mutex_);
        // A run waits only when every worker is busy; the queue bounds how many wait.
        if (jobs_.size() + running_.load() >= queueLimit_ + threads_.size()) return std::nullopt;
        jobs_.push_back(Job{std::move(recording), {}});
        // The future is taken before the lock is released, as a worker may then move the job away
        // at once.
        result = jobs_.back().promise.get_future();
    }
    wake_.notify_one();
    return result;
}

size_t VerifyPool::queued() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

int VerifyPool::retryAfterSeconds() const {
    const double each = double(recentMicros_.load()) / 1e6;
    // With replays of 4 s, a limit of 5 and 2 workers this is 4 * 6 / 2 = 12 s. Before the first
    // replay the average is 0 and the clamp gives 1.
    const double drain = each * double(queueLimit_ + 1) / double(threads_.size());
    return int(std::clamp(std::ceil(drain), 1.0, 60.0));
}

void VerifyPool::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping wins over waiting jobs, which stay queued for the destructor to answer.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            ++running_;
        }
        const auto start = std::chrono::steady_clock::now();
        const auto deadline =
            start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(verifySeconds_));
        Verdict verdict;
        try {
            verdict = verifier_.verify(job.recording, deadline);
        } catch (const std::exception& e) {
            verdict.outcome = Verdict::Outcome::Damaged;
            verdict.detail = std::string("the replay failed: ") + e.what();
        }
        // Even a finished replay counts as TooLong when it came back late.
        if (verdict.outcome != Verdict::Outcome::TooLong &&
            std::chrono::steady_clock::now() > deadline) {
            verdict.outcome = Verdict::Outcome::TooLong;
            verdict.detail = "the replay ran past its " + std::to_string(verifySeconds_) + " s";
        }
        const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count();
        const int64_t before = recentMicros_.load();
        // The newest replay weighs one eighth: 8000 followed by 16000 gives 9000.
        recentMicros_.store(before == 0 ? micros : (before * 7 + micros) / 8);
        // Lowered before the verdict is handed over, so a caller who has it no longer finds this
        // run counted.
        --running_;
        job.promise.set_value(std::move(verdict));
    }
}

}  // namespace sk::scores
