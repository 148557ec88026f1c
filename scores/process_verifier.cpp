// Replay processes: starting them, talking to them, ending them at a deadline.

// ---- Includes -------------------------------------------------------------------------------
#include "scores/process_verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "scores/replay_verifier.h"

namespace sk::scores {

// ---- Types ----------------------------------------------------------------------------------

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// The largest answer a child may send (a verdict with every input of a 6-hour run).
constexpr uint32_t kMaxAnswerBytes = 256u << 20;

// A running replay child as the parent sees it: its pid and the parent's ends of its two pipes. It
// is a plain handle that closes nothing by itself. Whoever holds a copy must pass it to either
// give() or end(), and pid -1 means no child.
struct Child {
    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
};

// ---- Internal helpers -----------------------------------------------------------------------

bool writeAll(int fd, const void* data, size_t n) {
    // write() may take only part of the data, for example when the pipe is nearly full, so the
    // loop moves on by what was taken until nothing is left. An interrupted call is repeated.
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Reads n bytes by the deadline (none: no deadline); false on timeout, EOF or error.
bool readAll(int fd, void* data, size_t n, std::optional<Clock::time_point> deadline) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
        if (deadline) {
            // Rounded up, so that a poll that times out ends at or after the deadline.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            // Rounding down would turn 0.3 ms into 0 and return before the deadline. verify()
            // would then find the clock still short of it and report Damaged instead of TooLong.
            if (left <= 0) return false;
            pollfd pfd{fd, POLLIN, 0};
            // The time left is capped at 2^30 ms because poll() takes an int. A closed pipe also
            // wakes poll(), and the read() below then returns 0, so a dead child is noticed at
            // once.
            const int rc = ::poll(&pfd, 1, int(std::min<int64_t>(left, 1 << 30)));
            if (rc < 0 && errno == EINTR) continue;
            if (rc <= 0) return false;
        }
        const ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= size_t(r);
    }
    return true;
}

// A message is four length bytes, lowest first, then the payload: 1000 bytes (0x3E8) are announced
// as E8 03 00 00. readMessage puts the length together in the same order, so the two must change
// together.
bool writeMessage(int fd, std::string_view bytes) {
    const uint32_t n = uint32_t(bytes.size());
    const unsigned char len[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    return writeAll(fd, len, 4) && writeAll(fd, bytes.data(), bytes.size());
}

bool readMessage(int fd, std::string& out, uint32_t most, std::optional<Clock::time_point> d) {
    unsigned char len[4];
    if (!readAll(fd, len, 4, d)) return false;
    const uint32_t n =
        uint32_t(len[0]) | uint32_t(len[1]) << 8 | uint32_t(len[2]) << 16 | uint32_t(len[3]) << 24;
    // The length is checked before the buffer grows, so a nonsense length cannot cause a huge
    // allocation. The payload stays unread in the pipe, so after a failure the stream can no
    // longer be used for another message.
    if (n > most) return false;
    out.resize(n);
    return readAll(fd, out.data(), n, d);
}

// Each input becomes an array of kind, frame, seconds, x and y instead of an object, which keeps
// long runs small. verdictFrom reads these by position, so a change of order must be made in both.
json verdictJson(const Verdict& v) {
    json inputs = json::array();
    for (const RunInput& in : v.inputs)
        inputs.push_back({int(in.kind), in.frame, in.seconds, in.x, in.y});
    return json{{"outcome", int(v.outcome)},
                {"detail", v.detail},
                {"tiles", v.tiles},
                {"digest", v.claimedDigest},
                {"version", v.simulationVersion},
                {"seed", v.seed},
                {"seconds", v.seconds},
                {"inputs", inputs}};
}

// Rebuilds the verdict that verdictJson wrote. A missing key or a wrong type throws, and verify()
// turns that into a Damaged verdict and ends the child.
Verdict verdictFrom(const json& j) {
    Verdict v;
    const int outcome = j.at("outcome").get<int>();
    // The cast below would accept a number with no enumerator, so the range is checked first.
    // TooLong serves as the upper bound here, so an outcome declared after it would be refused.
    if (outcome < 0 || outcome > int(Verdict::Outcome::TooLong))
        throw std::runtime_error("an unknown outcome");
    v.outcome = Verdict::Outcome(outcome);
    v.detail = j.at("detail").get<std::string>();
    v.tiles = j.at("tiles").get<int64_t>();
    v.claimedDigest = j.at("digest").get<std::string>();
    v.simulationVersion = j.at("version").get<std::string>();
    v.seed = j.at("seed").get<uint64_t>();
    v.seconds = j.at("seconds").get<double>();
    for (const json& in : j.at("inputs")) {
        const int kind = in.at(0).get<int>();
        if (kind < 0 || kind > int(RunInput::Kind::Key)) continue;
        // RunInput takes its frame last while the array holds it second, hence the indices 2, 3, 4
        // and then 1.
        v.inputs.push_back({RunInput::Kind(kind), in.at(2).get<double>(), in.at(3).get<float>(),
                            in.at(4).get<float>(), in.at(1).get<uint64_t>()});
    }
    return v;
}

// Each verify() call takes an idle child or starts one, sends it one recording and waits for one
// answer. A child belongs to one call at a time, so answers cannot be mixed up between workers.
// Only the idle list is shared, under mutex_, so replays run side by side.
class ProcessVerifier final : public RunVerifier {
  public:
    ProcessVerifier(std::string program, uint64_t maxFrames)
        : program_(std::move(program)),
          maxFrames_(maxFrames),
          version_(makeReplayVerifier(maxFrames)->simulationVersion()) {
        // A child that died leaves a pipe whose write would kill this process.
        ::signal(SIGPIPE, SIG_IGN);
    }
    ~ProcessVerifier() override {
        // Only idle children are ended here, so calls to verify() must have returned before the
        // destructor runs.
        for (Child& c : idle_) end(c);
    }

    std::string simulationVersion() const override { return version_; }

    Verdict verify(std::string_view recording, Clock::time_point deadline) override {
        Child child = take();
        Verdict v;
        // Reached when a pipe or the fork failed. A program that cannot be executed shows up
        // later, as a child that exits without answering.
        if (child.pid < 0) {
            v.outcome = Verdict::Outcome::Damaged;
            v.detail = "no replay process could be started";
            return v;
        }
        std::string answer;
        const bool sent = writeMessage(child.toChild, recording);
        if (sent && readMessage(child.fromChild, answer, kMaxAnswerBytes, deadline)) {
            try {
                v = verdictFrom(json::parse(answer));
                // The child goes back only after its whole answer was read and understood.
                // Leftover bytes in its pipe would be taken as the answer to the next recording.
                give(child);
                return v;
            } catch (const std::exception& e) {
                v.outcome = Verdict::Outcome::Damaged;
                v.detail = std::string("the replay process answered nonsense: ") + e.what();
                end(child);
                return v;
            }
        }
        // Timed out, or the child died on this recording: it goes, another starts next time.
        const bool late = Clock::now() >= deadline;
        end(child);
        v.outcome = late ? Verdict::Outcome::TooLong : Verdict::Outcome::Damaged;
        v.detail = late ? "the replay was cut off at its deadline"
                        : "the replay process ended on this recording";
        return v;
    }

  private:
    Child take() {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                Child c = idle_.back();
                idle_.pop_back();
                return c;
            }
        }
        // Starting a process is slow, so it happens after the lock is released and other workers
        // can still take and give children meanwhile.
        return start();
    }
    void give(const Child& c) {
        std::lock_guard lock(mutex_);
        idle_.push_back(c);
    }
    Child start() {
        int in[2], out[2];
        // Close-on-exec keeps these ends out of children forked by other threads. A stray copy of
        // a write end would keep this child from seeing the end of its input.
        if (::pipe2(in, O_CLOEXEC) != 0) return {};
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return {};
        }
        // Built before the fork: other threads may hold the allocator's lock at that moment, and
        // in the new process nobody would release it.
        const std::string frames = std::to_string(maxFrames_);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            // No PR_SET_PDEATHSIG: it follows the thread that forked, not the process. A child
            // whose service is gone reads the end of its input and leaves.
            sigset_t none;
            // The signal mask survives exec, so signals blocked in the forking thread would stay
            // blocked in the child.
            sigemptyset(&none);
            ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
            ::execl(program_.c_str(), program_.c_str(), "--replay-child", frames.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        if (pid < 0) {
            ::close(in[1]);
            ::close(out[0]);
            return {};
        }
        return Child{pid, in[1], out[0]};
    }
    static void end(Child& c) {
        // kill() with pid -1 would signal all processes this one may signal, so an empty handle
        // must stop here.
        if (c.pid <= 0) return;
        ::kill(c.pid, SIGKILL);
        ::close(c.toChild);
        ::close(c.fromChild);
        ::waitpid(c.pid, nullptr, 0);
        // The wait above reaps the child, so it does not stay behind as a zombie. Clearing the pid
        // makes a second end() on the same handle do nothing.
        c.pid = -1;
    }

    std::string program_;
    uint64_t maxFrames_;
    std::string version_;
    std::mutex mutex_;
    std::vector<Child> idle_;
};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::unique_ptr<RunVerifier> makeProcessVerifier(const std::string& program, uint64_t maxFrames) {
    return std::make_unique<ProcessVerifier>(program, maxFrames);
}

int runReplayChild(uint64_t maxFrames) {
    ::signal(SIGPIPE, SIG_IGN);
    const auto verifier = makeReplayVerifier(maxFrames);
    std::string recording;
    // A closed stdin, a broken message or a length over 64 MiB ends the loop. The parent sees such
    // an exit as a child that ended on its recording.
    while (readMessage(0, recording, 64u << 20, std::nullopt)) {
        Verdict v;
        try {
            // The parent keeps the deadline and kills this process when it passes, so none is set
            // here.
            v = verifier->verify(recording, Clock::time_point::max());
        } catch (const std::exception& e) {
            v.outcome = Verdict::Outcome::Damaged;
            v.detail = std::string("the replay failed: ") + e.what();
        }
        if (!writeMessage(1, verdictJson(v).dump())) return 1;
    }
    return 0;
}

}  // namespace sk::scores
