// The scores service's client: the worker thread, its requests, the account and outbox files.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/curl/online_game_services.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/service_client_util.h"
#include "platform/engine.h"
#include "platform/sim/services.h"
#include "platform/sim/toast.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

using nlohmann::json;

// Seconds on a clock that setting the system time does not move. nextAttempt_ and the limit in
// waitUntilIdle() are in these seconds; the answers to the game use services_.now() instead, and
// the two must not be mixed.
double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

using service_client::base64;
using service_client::readFile;
using service_client::unbase64;
using service_client::weekNow;

// The account and the outbox are readable by their owner only: the account holds a token.
bool writeFile(const std::string& path, const std::string& text) {
    return service_client::writeFile(path, text, true);
}

size_t collect(char* data, size_t size, size_t n, void* out) {
    // libcurl may deliver a body in several pieces, so each is appended. Returning any other count
    // than size * n would make it abort the transfer.
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

size_t header(char* data, size_t size, size_t n, void* out) {
    std::string line(data, size * n);
    // The name with its colon is 12 characters, so the number is read from index 12: "Retry-After:
    // 30" gives 30. A date in place of seconds reads as 0, and sendOutbox() then uses its own
    // back-off.
    if (line.size() > 12 && (line.starts_with("Retry-After:") || line.starts_with("retry-after:")))
        *static_cast<double*>(out) = std::atof(line.c_str() + 12);
    return size * n;
}

// The reason a refusal carries, for the player.
std::string reasonOf(const std::string& body) {
    // With exceptions off, a body that is not JSON parses to a discarded value, which is no
    // object, so it falls through to the general sentence.
    const json j = json::parse(body, nullptr, false);
    if (j.is_object() && j.contains("reason") && j["reason"].is_string())
        return j["reason"].get<std::string>();
    return "The scores service answered with an error.";
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

OnlineGameServices::OnlineGameServices(SimServices& services, std::string baseUrl,
                                       std::string filesBase)
    : services_(services),
      baseUrl_(std::move(baseUrl)),
      accountPath_(filesBase.empty() ? "" : filesBase + ".account"),
      outboxPath_(filesBase.empty() ? "" : filesBase + ".outbox"),
      screen_(services.engine()) {
    // A function-local static runs its initialiser once per process, however many clients are
    // made, and before the worker below creates its curl handle.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == 0;
    (void)ready;
    // What an earlier run left: the account, and a run not yet sent.
    if (!accountPath_.empty()) try {
            // A file that does not parse leaves the defaults in place. A field of the wrong type
            // makes value() throw, which is what the catch below is for.
            const json a = json::parse(readFile(accountPath_), nullptr, false);
            if (a.is_object()) {
                token_ = a.value("token", "");
                name_ = a.value("name", "");
                allBest_ = a.value("all_best", int64_t(0));
                week_ = a.value("week", int64_t(0));
                weekBest_ = a.value("week_best", int64_t(0));
            }
            const json o = json::parse(readFile(outboxPath_), nullptr, false);
            if (o.is_object() && o.contains("recording") && o["recording"].is_string() &&
                unbase64(o["recording"].get<std::string>(), outbox_))
                outboxTiles_ = o.value("tiles", int64_t(0));
        } catch (const std::exception&) {
            // A damaged account file: a new account is made at sign-in (and the file replaced).
            token_.clear();
            outbox_.clear();
        }
    // The worker starts only after the files are loaded, which is why the fields above are filled
    // without mutex_. From here on they are shared.
    worker_ = std::thread([this] { work(); });
    services_.onFrame([this](double now) { update(now); });
    screen_.onRename = [this](const std::string& name, OnlineLeaderboard::RenameDone done) {
        rename(name, std::move(done));
    };
    // A player signed in on an earlier run is known to the service too: check it now.
    if (gameSignedIn_) jobs_.push_back([this] { signInNow(); });
}

OnlineGameServices::~OnlineGameServices() {
    {
        // The flag is set under the mutex so that the worker cannot check it, miss the change and
        // then go to sleep. Jobs still queued are dropped, but a request under way is waited for,
        // so join() can take as long as the timeouts in call().
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

Engine& OnlineGameServices::engine() {
    return services_.engine();
}

void OnlineGameServices::initialize(const GameServicesConfig&) {
    initialized_ = true;
    line("initialised, scores service " + baseUrl_);
}

bool OnlineGameServices::authenticated() const {
    return gameSignedIn_;
}

std::string OnlineGameServices::userName() const {
    if (!gameSignedIn_) return {};
    std::lock_guard lock(mutex_);
    // The game can be signed in before the service has given this device a name; until then the
    // settings' name stands in.
    return name_.empty() ? services_.settings().simGames.userName : name_;
}

void OnlineGameServices::authenticate(SuccessCallback done) {
    // Two independent things start here: the game's answer, timed and decided by the settings in
    // update(), and the real sign-in on the worker. The outcome of the second never reaches the
    // callback.
    answers_.push_back({services_.now() + services_.settings().simGames.signInLatency, seq_++, true,
                        std::move(done)});
    std::lock_guard lock(mutex_);
    jobs_.push_back([this] {
        // Read before signInNow(), which fills token_ for a new account. No lock is needed: once
        // the worker runs, token_ is written only on the worker, where this job runs too.
        const bool firstTime = token_.empty();
        const bool ok = signInNow();
        if (!ok) backOffSignIn();
        std::string name;
        {
            std::lock_guard l(mutex_);
            name = name_;
        }
        // A line only: a toast shown now, at a moment the network chose, would be a difference
        // of the game's state that the run's replay (without the network) cannot reproduce.
        post([this, ok, firstTime, name] {
            if (ok && firstTime)
                engine().log.info("game services: a new account, " + name +
                                  "; the name can be changed on the board");
            if (!ok)
                engine().log.error("game services: the scores service " + baseUrl_ +
                                   " cannot be reached; playing offline, runs are kept");
        });
    });
    wake_.notify_all();
}

void OnlineGameServices::reportScore(int64_t, const std::string&, SuccessCallback done) {
    // Answered without the network: the run's recording is what gets sent, at its end.
    answers_.push_back({services_.now() + services_.settings().simGames.scoreLatency, seq_++, false,
                        std::move(done)});
}

void OnlineGameServices::update(double now) {
    screen_.frame();
    // The screen's texts follow the worker's news (texts only: see online_leaderboard.h).
    {
        // A unique_lock, because it is released before setBoards(): the screen works from the
        // copies taken below, and the worker can take the mutex meanwhile.
        std::unique_lock lock(mutex_);
        const std::string player = gameSignedIn_ ? name_ : "";
        // The shown copies are compared with the current values so that the screen is filled only
        // on a change, not at every frame.
        if (boardsChanged_ || shownState_ != state_ || shownName_ != player) {
            boardsChanged_ = false;
            shownState_ = state_;
            shownName_ = player;
            const BoardView all = allBoard_, week = weekBoard_;
            const std::string state = state_, name = name_;
            lock.unlock();
            screen_.setBoards(all, week, gameSignedIn_ ? name : "", state);
        }
    }
    while (!answers_.empty() && answers_.front().due <= now) {
        // Due times grow with the order of the requests of each kind; pick the earliest asked
        // among those due, as the simulated client does.
        auto it = answers_.begin();
        // The queue is in the order of asking, so an answer that is due earlier still waits for
        // the one in front. A sign-in due at 1.0 holds back a score report asked after it and due
        // at 0.3; both are answered at 1.0, the sign-in first.
        for (auto j = answers_.begin(); j != answers_.end(); ++j)
            if (j->due <= now && j->seq < it->seq) it = j;
        // Moved out and erased before its callback runs, since the callback may ask for something
        // new and so change answers_.
        GameAnswer a = std::move(*it);
        answers_.erase(it);
        bool ok;
        if (a.signIn) {
            ok = services_.settings().simGames.signInSucceeds;
            if (ok) {
                gameSignedIn_ = true;
                services_.toast().show("Signed in as " + userName());
            }
        } else {
            // The top 53 bits scaled by 2^-53 give an even value from 0 up to but not including 1,
            // so a failure rate of 0 never fails and a rate of 1 always does. The number is drawn
            // even when the report fails for another reason, so each report uses up exactly one
            // and the sequence stays reproducible.
            const double roll = double(rng_() >> 11) * 0x1.0p-53;
            ok = initialized_ && gameSignedIn_ &&
                 roll >= services_.settings().simGames.scoreFailureRate;
        }
        if (a.done) a.done(ok);
    }
}

void OnlineGameServices::showLeaderboardUI() {
    line("showing the leaderboard");
    // The screen opens at once with what it already has; the boards fetched by the job reach it
    // through boardsChanged_ in a later update().
    screen_.show();
    std::lock_guard lock(mutex_);
    jobs_.push_back([this] {
        BoardView views[2];
        const char* periods[2] = {"all", "week"};
        for (int i = 0; i < 2; ++i) {
            bool haveToken;
            {
                std::lock_guard l(mutex_);
                haveToken = !token_.empty();
            }
            const Answer a = call("GET", std::string("/api/v1/boards/runner?period=") + periods[i],
                                  "", haveToken);
            if (a.status == 200) {
                views[i].json = a.body;
                const json j = json::parse(a.body, nullptr, false);
                if (j.is_object() && j.contains("title") && j["title"].is_string())
                    views[i].title = j["title"].get<std::string>();
            } else {
                // The views start empty, so a failed fetch replaces the earlier board with its
                // problem text rather than leaving old standings on show.
                views[i].problem = a.status == 0
                                       ? "offline"
                                       : "The scores service has a problem: " + reasonOf(a.body);
            }
        }
        std::lock_guard l(mutex_);
        // Both boards are handed over under one lock, after both requests, so that update() never
        // pairs a new one with an old one.
        allBoard_ = views[0];
        weekBoard_ = views[1];
        boardsChanged_ = true;
    });
    wake_.notify_all();
}

void OnlineGameServices::submitRun(std::string recording, int64_t tiles) {
    if (engine().app.autoplay) return;  // autoplay never submits
    std::lock_guard lock(mutex_);
    const bool thisWeek = week_ == weekNow();
    // With 900 as the best of all time and 400 as this week's, 500 is worth sending and 300 is
    // not. If week_ is not the current week, weekBest_ says nothing about it and any run above
    // zero goes.
    const bool worth = tiles > allBest_ || !thisWeek || tiles > weekBest_;
    if (!worth || tiles <= 0) {
        return;
    }
    if (!outbox_.empty() && outboxTiles_ >= tiles) return;  // a better run waits already
    outbox_ = std::move(recording);
    outboxTiles_ = tiles;
    // A new run does not inherit the wait of the one before it: with nextAttempt_ at 0 the worker
    // tries at once, or first repeats a failed sign-in.
    attempts_ = 0;
    nextAttempt_ = 0;
    state_ = "verifying";
    // The recording is binary and JSON strings must be valid UTF-8, hence base64. The file lets
    // the constructor of a later run pick the recording up again.
    if (!outboxPath_.empty() &&
        !writeFile(outboxPath_, json{{"tiles", tiles}, {"recording", base64(outbox_)}}.dump()))
        post([this] {
            engine().log.error("game services: the run could not be kept in " + outboxPath_ +
                               "; it is sent from memory only");
        });
    wake_.notify_all();
}

void OnlineGameServices::rename(const std::string& name, OnlineLeaderboard::RenameDone done) {
    std::lock_guard lock(mutex_);
    // The name changes locally only once the service has accepted it. The callback goes through
    // post(), so it runs on the main thread and not on the worker.
    jobs_.push_back([this, name, done = std::move(done)] {
        const Answer a = call("PUT", "/api/v1/me/name", json{{"name", name}}.dump(), true);
        const bool ok = a.status == 200;
        if (ok) {
            std::lock_guard l(mutex_);
            name_ = name;
            saveAccount();
        }
        const std::string why = ok              ? ""
                                : a.status == 0 ? "Offline: the name is changed when online."
                                                : reasonOf(a.body);
        post([this, ok, why, done] {
            if (!ok) engine().log.error("game services: the name was not changed: " + why);
            if (done) done(ok, why);
        });
    });
    wake_.notify_all();
}

std::string OnlineGameServices::submissionState() const {
    std::lock_guard lock(mutex_);
    return state_;
}

bool OnlineGameServices::waitUntilIdle(double seconds) {
    const double until = steadyNow() + seconds;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            // A run that is backing off, or that has no signed-in account yet, does not count as
            // work, so true does not mean that the outbox is empty. The state is checked at least
            // once, even with a limit of zero.
            const bool waiting = !outbox_.empty() && signedIn_ && nextAttempt_ <= steadyNow();
            if (jobs_.empty() && !busy_ && !waiting) return true;
        }
        if (steadyNow() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// ---- The worker -----------------------------------------------------------------------------

void OnlineGameServices::work() {
    // The handle is created, used and freed on this thread alone, so call() may only run from the
    // worker's jobs.
    curl_ = curl_easy_init();
    std::unique_lock lock(mutex_);
    for (;;) {
        const double now = steadyNow();
        const bool sendDue = !outbox_.empty() && signedIn_ && nextAttempt_ <= now;
        // A sign-in that failed is tried again, with back-off, while a run waits to be sent.
        const bool signInDue =
            !outbox_.empty() && !signedIn_ && signInFailed_ && nextAttempt_ <= now;
        // Tested before the jobs, so stopping does not first work through the queue.
        if (stopping_) break;
        if (!jobs_.empty()) {
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            // Set under the same lock that takes the job out, so waitUntilIdle() never sees an
            // empty queue while the job is still to run. The lock is then released because the job
            // takes mutex_ itself, and the mutex is not recursive.
            busy_ = true;
            lock.unlock();
            guarded(job);
            lock.lock();
            busy_ = false;
            continue;
        }
        if (sendDue) {
            busy_ = true;
            lock.unlock();
            guarded([this] { sendOutbox(); });
            lock.lock();
            busy_ = false;
            continue;
        }
        if (signInDue) {
            busy_ = true;
            lock.unlock();
            guarded([this] {
                if (!signInNow()) backOffSignIn();
            });
            lock.lock();
            busy_ = false;
            continue;
        }
        // A run that waits out a back-off needs a timed sleep, since nobody will notify when its
        // time comes. Without a run, or before any sign-in has been tried, only a notification can
        // bring work. A spurious wake-up is harmless: the loop works out everything again.
        if (!outbox_.empty() && (signedIn_ || signInFailed_))
            wake_.wait_for(lock, std::chrono::duration<double>(nextAttempt_ - now));
        else
            wake_.wait(lock);
    }
    lock.unlock();
    curl_easy_cleanup(static_cast<CURL*>(curl_));
}

OnlineGameServices::Answer OnlineGameServices::call(const std::string& method,
                                                    const std::string& path,
                                                    const std::string& body, bool withToken) {
    CURL* c = static_cast<CURL*>(curl_);
    Answer a;
    // Clears the options of the previous request but keeps the open connections, which is what
    // lets the handle be reused for keep-alive.
    curl_easy_reset(c);
    const std::string url = baseUrl_ + path;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);  // a submission waits for its replay
    // Keeps libcurl from using signals for its timeouts, which would not suit a process with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &a.body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &a.retryAfter);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    std::string auth;
    // The token is copied under a short lock. Holding mutex_ through the transfer would stall the
    // main thread, which takes it in every update().
    if (withToken) {
        std::lock_guard lock(mutex_);
        auth = "Authorization: Bearer " + token_;
    }
    if (!auth.empty()) headers = curl_slist_append(headers, auth.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    if (method != "GET") {
        // libcurl keeps only the pointer, so body must live until the transfer ends; it belongs to
        // the caller and does. CURLOPT_CUSTOMREQUEST above turns what would be a POST into a PUT
        // where asked.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(body.size()));
    }
    // The status is filled in only after a complete transfer; a timeout or a broken connection
    // leaves it at 0, which callers read as offline.
    if (curl_easy_perform(c) == CURLE_OK) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &a.status);
    curl_slist_free_all(headers);
    return a;
}

bool OnlineGameServices::signInNow() {
    // Must be called without mutex_ held: this function and call() take it themselves.
    bool haveToken;
    {
        std::lock_guard lock(mutex_);
        haveToken = !token_.empty();
    }
    if (haveToken) {
        const Answer me = call("GET", "/api/v1/me", "", true);
        if (me.status == 200) {
            const json j = json::parse(me.body, nullptr, false);
            std::lock_guard lock(mutex_);
            if (j.is_object()) name_ = j.value("name", name_);
            signedIn_ = true;
            signedInNowLocked();
            wake_.notify_all();
            return true;
        }
        // Only a 401 says that the token is unknown. Giving up the account on any other status
        // would lose the player's name and bests to a passing fault.
        if (me.status != 401) return false;  // offline or failing: keep the account
        post([this] {
            engine().log.error(
                "game services: the scores service does not know this device's "
                "account any more; making a new one");
        });
    }
    const Answer made = call("POST", "/api/v1/accounts", "{}", false);
    const json j = json::parse(made.body, nullptr, false);
    if (made.status != 201 || !j.is_object() || !j.contains("token")) return false;
    std::lock_guard lock(mutex_);
    token_ = j.value("token", "");
    name_ = j.value("name", "");
    // A new account has no bests, and week 0 does not match the current week, so the next run with
    // tiles counts as worth sending.
    allBest_ = weekBest_ = week_ = 0;
    signedIn_ = true;
    signedInNowLocked();
    saveAccount();
    wake_.notify_all();
    return true;
}

void OnlineGameServices::signedInNowLocked() {
    // After a sign-in that did not follow a failure, attempts_ and nextAttempt_ belong to the
    // sending of a run, and that back-off must stand.
    if (!signInFailed_) return;
    signInFailed_ = false;  // what waited goes now
    attempts_ = 0;
    nextAttempt_ = 0;
}

void OnlineGameServices::backOffSignIn() {
    std::lock_guard lock(mutex_);
    signInFailed_ = true;
    ++attempts_;
    // The waits are 2, 4, 8 and so on up to 512 s at the ninth attempt; the tenth would be 1024
    // and is cut to 600. The counter is shared with sendOutbox() and guarded().
    nextAttempt_ = steadyNow() + std::min(600.0, std::pow(2.0, attempts_));
    if (!outbox_.empty()) state_ = "offline";
}

void OnlineGameServices::sendOutbox() {
    std::string recording;
    int64_t tiles;
    {
        std::lock_guard lock(mutex_);
        // A copy, because submitRun() may put a better run in the outbox while this one is on its
        // way.
        recording = outbox_;
        tiles = outboxTiles_;
    }
    const Answer a = call("POST", "/api/v1/runs",
                          json{{"recording", base64(recording)}, {"tiles", tiles}}.dump(), true);
    std::lock_guard lock(mutex_);
    const bool retry = a.status == 0 || a.status == 429 || a.status >= 500;
    if (retry) {
        ++attempts_;
        const double backoff = std::min(600.0, std::pow(2.0, attempts_));
        // The longer wait wins: at the third attempt the back-off is 8 s, so a Retry-After of 30
        // gives 30. The service's figure is not held to the 600 s limit.
        nextAttempt_ = steadyNow() + std::max(a.retryAfter, backoff);
        state_ = a.status == 0 ? "offline" : "verifying";
        return;
    }
    if (a.status == 200) {
        const json j = json::parse(a.body, nullptr, false);
        if (j.is_object()) {
            // Each field is taken only if the answer has it; otherwise the last known value stays,
            // and submitRun() goes on comparing with that.
            if (j.contains("week") && j["week"].is_number_integer())
                week_ = j["week"].get<int64_t>();
            if (j.contains("this_week") && j["this_week"].is_object())
                weekBest_ = j["this_week"].value("best", weekBest_);
            if (j.contains("all") && j["all"].is_object())
                allBest_ = j["all"].value("best", allBest_);
        }
        state_ = "sent";
    } else {
        state_ = "refused: " + reasonOf(a.body);
        const std::string shown = reasonOf(a.body);
        post([this, shown] {
            engine().log.error("game services: the run was not ranked: " + shown);
        });
    }
    // Answered: the run goes, whatever the answer (a 409 is a run the service has).
    if (outbox_ == recording) {
        // Reached only if the outbox still holds the run that was sent. A run that replaced it
        // meanwhile keeps its place and its file, and is sent next.
        outbox_.clear();
        outboxTiles_ = 0;
        if (!outboxPath_.empty()) std::remove(outboxPath_.c_str());
    }
    saveAccount();
}

void OnlineGameServices::saveAccount() {
    // The caller must hold mutex_, since all the fields written here are shared with the main
    // thread.
    if (accountPath_.empty()) return;
    writeFile(accountPath_, json{{"token", token_},
                                 {"name", name_},
                                 {"all_best", allBest_},
                                 {"week", week_},
                                 {"week_best", weekBest_}}
                                .dump());
}

void OnlineGameServices::guarded(const std::function<void()>& fn) {
    // An answer of the wrong shape (a proxy's error page, another service) is a line, not a
    // crash; the run stays in the outbox and is tried again.
    try {
        fn();
    } catch (const std::exception& e) {
        const std::string why = e.what();
        {
            // Any lock that fn held was released as the exception left it, so locking here cannot
            // deadlock. The delay matters because the run is still in the outbox: without it the
            // worker would send it again immediately, over and over.
            std::lock_guard lock(mutex_);
            ++attempts_;
            nextAttempt_ = steadyNow() + std::min(600.0, std::pow(2.0, attempts_));
        }
        post([this, why] {
            engine().log.error("game services: the scores service " + baseUrl_ +
                               " answered what this client does not understand (" + why + ")");
        });
    }
}

void OnlineGameServices::post(std::function<void()> fn) {
    // The way from the worker to the engine: what fn needs is captured by value, and it runs later
    // on the main thread.
    services_.mainThread().post(std::move(fn));
}

void OnlineGameServices::line(const std::string& text) {
    if (debug_) engine().log.info("game services: " + text);
}

std::unique_ptr<GameServices> makeOnlineGameServices(SimServices& services) {
    const std::string& store = services.engine().store().path();
    // With a store that is not persistent the base path is empty, so the account and the outbox
    // live in memory only.
    return std::make_unique<OnlineGameServices>(
        services, services.settings().games.servicesUrl,
        services.engine().store().persistent() ? store : "");
}

void registerOnlineGameServices() {
    SimServices::setOnlineGameServicesMaker(&makeOnlineGameServices);
}

}  // namespace sk
