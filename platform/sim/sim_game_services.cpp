// The simulated game-services client: sign-in, the report ring, the scores and their screen.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sim/sim_game_services.h"

#include <exception>
#include <filesystem>

#include "platform/sim/services.h"
#include "platform/sim/toast.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// True when `scores` names the save store's file or one of the files SQLite and the store keep
// beside it, by any name: the same path spelled otherwise, a symbolic link or a hard link.
bool isTheSaveFile(const std::filesystem::path& scores, const std::string& save) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and keeps the rest, so a scores
    // file not yet created can still be compared.
    const fs::path scoresReal = fs::weakly_canonical(scores, ec);
    if (ec) return false;
    const fs::path saveReal = fs::weakly_canonical(save, ec);
    if (ec) return false;
    // The empty suffix tests the save file itself. The others are tried beside the path as given
    // and beside its resolved target, since a save reached through a symbolic link has its
    // companion files next to the target.
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"}) {
        for (const fs::path& file :
             {fs::path(save + suffix), fs::path(saveReal.string() + suffix)}) {
            if (fs::weakly_canonical(file, ec) == scoresReal && !ec) return true;
            // Catches hard links, whose resolved paths differ. It needs files that exist; when one
            // is missing, the loop simply goes on to the next candidate.
            if (fs::equivalent(file, scores, ec) && !ec) return true;
        }
    }
    return false;
}

// Where the scores go: see SimGameServicesBehaviour::scoresFile. A path that is the save
// store's own file (named so, or a save file itself named "leaderboards.txt") is refused with one
// line, since the scores would overwrite the player's progress: the scores stay in memory.
std::string scoresPath(const std::string& setting, const SaveStore& store, Log& log) {
    std::string path = setting;
    if (setting == "memory") return "";
    if (setting == "auto") {
        // With no save file in use there is no folder to share, and the empty result keeps the
        // scores in memory.
        if (!store.persistent() || store.path().empty()) return "";
        const std::filesystem::path dir = std::filesystem::path(store.path()).parent_path();
        path = (dir / "leaderboards.txt").string();
    }
    // Tested even when the store is not persistent: a save file that could not be opened still has
    // its path here and may hold progress.
    if (!store.path().empty() && isTheSaveFile(path, store.path())) {
        log.error("game services: the scores file " + path + " is the save file " + store.path() +
                  " (or one of its own files); the scores are kept in memory only (set "
                  "scores_file to another file)");
        return "";
    }
    return path;
}

}  // namespace

// Gives each leaderboard a small number, so a waiting report need not hold a copy of the name.
// Entries are only appended, which keeps the index in a waiting report valid.
uint32_t SimGameServices::boardIndex(const std::string& id) {
    for (uint32_t i = 0; i < boards_.size(); ++i)
        if (boards_[i] == id) return i;
    boards_.push_back(id);
    return uint32_t(boards_.size() - 1);
}

// Exceptions stop here, so one failing callback cannot keep update() from answering the rest.
void SimGameServices::answer(SuccessCallback& done, bool ok) {
    if (!done) return;
    try {
        done(ok);
    } catch (const std::exception& ex) {
        engine().log.error(std::string("game services: a completion callback failed: ") +
                           ex.what());
    } catch (...) {
        engine().log.error("game services: a completion callback failed");
    }
}

void SimGameServices::debug(const std::string& line) {
    if (debug_) engine().log.info("game services: " + line);
}

// ---- Public functions -----------------------------------------------------------------------

SimGameServices::SimGameServices(SimServices& services)
    : services_(services),
      signedIn_(services.settings().simGames.signedInAtStart),
      rng_(services.settings().simGames.seed),
      overlay_(services.engine()) {
    book_.open(scoresPath(services.settings().simGames.scoresFile, services.engine().store(),
                          services.engine().log),
               services.engine().log);
}

// (The GameServices destructor then deactivates the client if it is the active one.)
SimGameServices::~SimGameServices() {
    // Saves a best score made since the last periodic write. Requests still waiting are dropped
    // without an answer.
    book_.flush(engine().log);
}

Engine& SimGameServices::engine() {
    return services_.engine();
}

void SimGameServices::initialize(const GameServicesConfig& config) {
    // update() answers reports with false while this count is zero.
    ++initializeCalls_;
    config_ = config;
    debug(std::string("initialised (e-mail request ") + (config.requestEmail ? "on" : "off") + ")");
}

void SimGameServices::authenticate(SuccessCallback done) {
    ++signInRequests_;
    bool succeeds = services_.settings().simGames.signInSucceeds;
    // A scripted outcome is used up when the request is made, not when it is answered.
    if (!signInScript_.empty()) {
        succeeds = signInScript_.front();
        signInScript_.pop_front();
    }
    debug("signing in");
    // The sequence number is shared with score reports, so update() can order the two queues
    // against each other.
    signIns_.push_back({services_.now() + services_.settings().simGames.signInLatency, seq_++,
                        succeeds, std::move(done)});
}

std::string SimGameServices::userName() const {
    return signedIn_ ? services_.settings().simGames.userName : std::string();
}

std::string SimGameServices::email() const {
    return signedIn_ && config_.requestEmail ? services_.settings().simGames.email : std::string();
}

void SimGameServices::reportScore(int64_t score, const std::string& leaderboardId,
                                  SuccessCallback done) {
    ++received_;
    // Also true for the first report, when both are zero, so the ring is allocated on first use.
    if (count_ == ring_.size()) {
        if (ring_.size() >= kMaxPending) {
            if (!reportedOverflow_) {
                reportedOverflow_ = true;
                engine().log.error("game services: " + std::to_string(kMaxPending) +
                                   " score reports are waiting; refusing more until they are "
                                   "answered (lower score_latency in the settings)");
            }
            // A refusal counts as an answer, which keeps received minus answered equal to the
            // reports waiting. The callback runs before reportScore() returns.
            ++answered_;
            answer(done, false);
            return;
        }
        // Doubling from 64 reaches kMaxPending exactly: 64, 128 and so on to 4096.
        std::vector<Report> bigger(std::max<size_t>(64, ring_.size() * 2));
        // Unwinds the ring so the oldest report lands in slot 0. With 64 slots and head 10, slot
        // 10 moves to 0 and slot 0 moves to 54.
        for (size_t i = 0; i < count_; ++i)
            bigger[i] = std::move(ring_[(head_ + i) % ring_.size()]);
        ring_.swap(bigger);
        head_ = 0;
    }
    // The first free slot, wrapping at the end: head 60 with 10 waiting in 64 slots gives slot 6.
    Report& r = ring_[(head_ + count_) % ring_.size()];
    r.due = services_.now() + services_.settings().simGames.scoreLatency;
    r.seq = seq_++;
    r.score = score;
    r.board = boardIndex(leaderboardId);
    r.done = std::move(done);
    ++count_;
}

void SimGameServices::showLeaderboardUI() {
    ++leaderboardShows_;
    debug("showing the leaderboards");
    overlay_.show(book_, services_.settings().simGames.userName, signedIn_);
}

void SimGameServices::update(double now) {
    // Answer sign-ins and reports in the order they were made, as they fall due.
    for (;;) {
        const bool reportDue = count_ > 0 && ring_[head_].due <= now;
        const bool signInDue = !signIns_.empty() && signIns_.front().due <= now;
        if (!reportDue && !signInDue) break;
        // When both are due, the lower sequence number goes first. A sign-in numbered 7 is thus
        // applied before report 8 is judged.
        if (signInDue && (!reportDue || signIns_.front().seq < ring_[head_].seq)) {
            // Taken out of the queue before its callback runs, because the callback may call
            // authenticate() and reallocate the vector.
            SignIn s = std::move(signIns_.front());
            signIns_.erase(signIns_.begin());
            if (s.succeeds) {
                signedIn_ = true;
                debug("signed in as " + services_.settings().simGames.userName);
                services_.toast().show("Signed in as " + services_.settings().simGames.userName);
            } else {
                debug("sign-in failed");
            }
            answer(s.done, s.succeeds);
            continue;
        }
        Report& r = ring_[head_];
        // Everything needed is copied out and the slot freed before answering: a callback that
        // reports another score may reuse this slot or replace the whole ring, leaving r dangling.
        SuccessCallback done = std::move(r.done);
        r.done = nullptr;
        const int64_t score = r.score;
        const uint32_t board = r.board;
        head_ = (head_ + 1) % ring_.size();
        --count_;
        // The top 53 random bits scaled by 2^-53 give a value from 0 up to but not including 1, so
        // a failure rate of 0 never strikes and a rate of 1 always does.
        const double roll = double(rng_() >> 11) * 0x1.0p-53;
        // Judged by the sign-in state now, not when the report was made.
        const bool ok = initializeCalls_ > 0 && signedIn_ &&
                        roll >= services_.settings().simGames.scoreFailureRate;
        if (ok) book_.record(boards_[board], services_.settings().simGames.userName, score);
        ++answered_;
        answer(done, ok);
    }
    if (book_.dirty() && now - lastFlush_ >= 1.0) {
        // Set before writing, so the next periodic attempt waits a second whatever the outcome of
        // this one.
        lastFlush_ = now;
        book_.flush(engine().log);
    }
}

void SimGameServices::flushScores() {
    // Skips the one-second limit and leaves its timer unchanged.
    book_.flush(engine().log);
}

}  // namespace sk
