// The browser's client of the scores service: the page-long link to the service (its requests
// through fetch, the account and the waiting run in files of the save's folder) and the game's
// side of it.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/web/web_game_services.h"

#include <emscripten.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/service_client_util.h"
#include "platform/engine.h"
#include "platform/sim/services.h"
#include "platform/sim/toast.h"

extern "C" {
char* skarvel_scores_origin(void);
// The call returns nothing: the answer is expected later through skarvel_scores_answer with the
// same `id`. The strings belong to the caller and may be gone once the call returns, so the page
// has to copy what it needs first. An empty `token` means a request without an account.
void skarvel_scores_fetch(int id, const char* method, const char* url, const char* body,
                          const char* token);
// Asks for one call of skarvel_scores_wake after `ms` milliseconds. ScoresLink::timerSet stays
// true until that call comes, and no run is sent in the meantime.
void skarvel_scores_later(int ms);
}

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

using nlohmann::json;

using service_client::base64;
using service_client::readFile;
using service_client::unbase64;
using service_client::weekNow;

// The page copies the save's folder to IndexedDB when it changed.
bool writeFile(const std::string& path, const std::string& text) {
    return service_client::writeFile(path, text, false);
}

// Parsing without exceptions gives a discarded value for text that is not JSON, which fails the
// is_object test. An empty body, an HTML page or a `reason` that is no string therefore all end in
// the general sentence.
std::string reasonOf(const std::string& body) {
    const json j = json::parse(body, nullptr, false);
    if (j.is_object() && j.contains("reason") && j["reason"].is_string())
        return j["reason"].get<std::string>();
    return "The scores service answered with an error.";
}

// The page hands over a string the C++ side must release, so it is copied into `url` before the
// free. A null origin gives an empty address, and freeing null does nothing.
std::string defaultServicesUrl() {
    char* origin = skarvel_scores_origin();
    std::string url = origin ? origin : "";
    std::free(origin);
    return url;
}

}  // namespace

// What talks to the service, for the page's whole life (one per page; never destroyed: the
// page's event loop may answer a request after the engine is gone).
struct ScoresLink {
    struct Answer {
        long status = 0;  // 0: the service could not be reached
        std::string body;
        // Seconds the service asked to be left alone. 0 leaves the wait to the backoff in
        // retryLater.
        double retryAfter = 0;
    };
    using Done = std::function<void(const Answer&)>;

    // Both paths are empty when the save is not kept between visits. Each use tests for that, and
    // the account and the waiting run then live in memory only.
    std::string baseUrl, accountPath, outboxPath;
    std::string token, name;
    // `signedIn` is about the service and is not cleared once set. The game's own view of being
    // signed in is WebGameServices::gameSignedIn_, which follows simulated timing instead.
    bool loaded = false, signedIn = false, signingIn = false;
    std::vector<std::function<void(bool ok, bool firstTime)>> signInWaiting;
    // The bests as the service last reported them, and the week that `weekBest` belongs to. submit
    // compares new runs with these, so they change on the service's answer and not when a run is
    // handed in.
    int64_t allBest = 0, week = 0, weekBest = 0;
    std::string outbox;  // the recording waiting to be sent ("" none)
    int64_t outboxTiles = 0;
    int attempts = 0;
    // `sending` allows one run request at a time, and `timerSet` one outstanding wake. sendOutbox
    // does nothing while either is true.
    bool sending = false, timerSet = false;
    // Text for the board and for submissionState: empty at first, then "verifying", "offline",
    // "sent" or "refused: " with the reason.
    std::string state;
    BoardView allBoard, weekBoard;
    // Raised when both boards have been replaced, so that a client can notice new ones by
    // comparing a number instead of the boards.
    uint64_t boardsVersion = 0;
    // The engine's log while a client lives (else the page's console).
    std::function<void(const std::string&, bool error)> log;
    // Requests still without an answer, by id. The page knows only the id; what to do with the
    // answer stays here.
    std::map<int, Done> pending;
    int nextId = 1;

    // Made at the first use and left on the heap. The callbacks below can therefore capture `this`
    // or a reference to the link and stay valid however late an answer arrives.
    static ScoresLink& get() {
        static ScoresLink* link = new ScoresLink;
        return *link;
    }

    void say(const std::string& text, bool error) {
        if (log)
            log(text, error);
        else
            std::fprintf(stderr, "%s%s\n", error ? "error: " : "", text.c_str());
    }

    // What an earlier visit left: the account, and a run not yet sent.
    void load(const std::string& url, const std::string& filesBase) {
        // A second client on the same page finds the link as the first one left it. Reading the
        // files again would overwrite newer state in memory; for the same reason a different `url`
        // has no effect here.
        if (loaded) return;
        loaded = true;
        baseUrl = url;
        accountPath = filesBase.empty() ? "" : filesBase + ".account";
        outboxPath = filesBase.empty() ? "" : filesBase + ".outbox";
        if (accountPath.empty()) return;
        try {
            // Text that does not parse is no object and leaves the defaults, which is how a first
            // visit goes through. The try is still needed: value() throws when a key exists with
            // another type, such as a number under "token".
            const json a = json::parse(readFile(accountPath), nullptr, false);
            if (a.is_object()) {
                token = a.value("token", "");
                name = a.value("name", "");
                allBest = a.value("all_best", int64_t(0));
                week = a.value("week", int64_t(0));
                weekBest = a.value("week_best", int64_t(0));
            }
            // The run counts only if its recording decodes. `outboxTiles` is read after that, so a
            // count is not taken over without its recording.
            const json o = json::parse(readFile(outboxPath), nullptr, false);
            if (o.is_object() && o.contains("recording") && o["recording"].is_string() &&
                unbase64(o["recording"].get<std::string>(), outbox))
                outboxTiles = o.value("tiles", int64_t(0));
        } catch (const std::exception&) {
            // A damaged account file: a new account is made at sign-in (and the file replaced).
            token.clear();
            outbox.clear();
        }
    }

    void request(const std::string& method, const std::string& path, const std::string& body,
                 bool withToken, Done done) {
        // The entry is stored before the fetch starts, so an answer finds it however soon it
        // comes.
        const int id = nextId++;
        pending[id] = std::move(done);
        const std::string url = baseUrl + path;
        skarvel_scores_fetch(id, method.c_str(), url.c_str(), body.c_str(),
                             withToken ? token.c_str() : "");
    }

    void answer(int id, const Answer& a) {
        auto it = pending.find(id);
        if (it == pending.end()) return;
        // The callback is taken out of the map before it runs: it may start further requests,
        // which add entries, and a second answer with the same id finds nothing and is dropped.
        Done done = std::move(it->second);
        pending.erase(it);
        // An answer of the wrong shape (a proxy's error page, another service) is a line, not a
        // crash; a waiting run stays and is tried again.
        try {
            done(a);
        } catch (const std::exception& e) {
            sending = false;
            say("game services: the scores service " + baseUrl +
                    " answered what this client does not understand (" + e.what() + ")",
                true);
            retryLater(0);
        }
    }

    // Callers that arrive while a sign-in is running join its list and share its result, so two
    // calls in a row cannot make two accounts. With a token the account is checked first; without
    // one a new account is made.
    void signIn(std::function<void(bool ok, bool firstTime)> done) {
        signInWaiting.push_back(std::move(done));
        if (signingIn) return;
        signingIn = true;
        if (!token.empty()) {
            request("GET", "/api/v1/me", "", true, [this](const Answer& me) {
                if (me.status == 200) {
                    const json j = json::parse(me.body, nullptr, false);
                    if (j.is_object()) name = j.value("name", name);
                    signedInNow(true, false);
                } else if (me.status == 401) {
                    say("game services: the scores service does not know this device's account "
                        "any more; making a new one",
                        true);
                    makeAccount();
                } else {
                    // Only a 401 gives up the account. Any other failure may pass, and replacing
                    // the token then would cost the player the name and the bests.
                    signedInNow(false, false);  // offline or failing: keep the account
                }
            });
        } else {
            makeAccount();
        }
    }

    // Sent without a token, since an old one may just have been refused. Nothing is changed until
    // a 201 with a token has come, so after a failure the next sign-in starts from the same state.
    void makeAccount() {
        request("POST", "/api/v1/accounts", "{}", false, [this](const Answer& made) {
            const json j = json::parse(made.body, nullptr, false);
            if (made.status != 201 || !j.is_object() || !j.contains("token")) {
                signedInNow(false, true);
                return;
            }
            token = j.value("token", "");
            name = j.value("name", "");
            // The bests belonged to the account before. With `week` at 0 the next run with any
            // tiles counts as the first of its week and is worth sending.
            allBest = weekBest = week = 0;
            saveAccount();
            signedInNow(true, true);
        });
    }

    void signedInNow(bool ok, bool firstTime) {
        // Cleared before the callbacks run, and the list is moved out as well: a callback that
        // calls signIn again starts a new attempt instead of growing the list being walked.
        signingIn = false;
        if (ok) signedIn = true;
        auto waiting = std::move(signInWaiting);
        signInWaiting.clear();
        for (auto& w : waiting) w(ok, firstTime);
        if (ok) {
            // The service is reachable again, so the backoff starts over, and a run left from an
            // earlier visit or from offline play goes out now.
            attempts = 0;
            sendOutbox();
        } else if (!outbox.empty()) {
            state = "offline";
            retryLater(0);  // signed in later, then sent
        }
    }

    // Keeps at most one run, the best one not yet sent. It is written to the outbox file before
    // any request, so it outlasts a closed page if the save is kept.
    void submit(std::string recording, int64_t tiles) {
        const bool thisWeek = week == weekNow();
        // With allBest 500 and weekBest 300 in the current week, a run of 250 tiles is dropped and
        // one of 350 is sent for the week's board. In a new week 250 is sent too, because the
        // stored weekBest is from an older week.
        const bool worth = tiles > allBest || !thisWeek || tiles > weekBest;
        if (!worth || tiles <= 0) return;
        // A tie keeps the run already waiting: 400 against 400 is dropped, 401 replaces it. The
        // replaced run may be on its way at that moment; sendOutbox handles that when the answer
        // comes.
        if (!outbox.empty() && outboxTiles >= tiles) return;  // a better run waits already
        outbox = std::move(recording);
        outboxTiles = tiles;
        attempts = 0;
        state = "verifying";
        if (!outboxPath.empty() &&
            !writeFile(outboxPath, json{{"tiles", tiles}, {"recording", base64(outbox)}}.dump()))
            say("game services: the run could not be kept in " + outboxPath +
                    "; it is sent from memory only",
                true);
        if (!signedIn && !signingIn) {
            state = "offline";
            retryLater(0);
        }
        // Returns at once while not signed in or while a timer runs. The run then goes out from
        // signedInNow or wake.
        sendOutbox();
    }

    void retryLater(double retryAfter) {
        ++attempts;
        // The wait doubles with each attempt: 2, 4, 8 seconds and so on to 512 at the ninth, then
        // 600 from the tenth. A longer retryAfter wins, so 30 from the service on the first
        // attempt means 30 seconds and not 2.
        const double backoff = std::min(600.0, std::pow(2.0, attempts));
        if (timerSet) return;
        timerSet = true;
        skarvel_scores_later(int(std::max(retryAfter, backoff) * 1000));
    }

    // The timer flag has to go first, or sendOutbox would return without sending. Without a
    // sign-in, sending is left to signedInNow, which does it on success.
    void wake() {
        timerSet = false;
        if (!signedIn)
            signIn([](bool, bool) {});  // the service was away at sign-in
        else
            sendOutbox();
    }

    void sendOutbox() {
        if (sending || timerSet || !signedIn || outbox.empty()) return;
        sending = true;
        // A copy, because submit may replace `outbox` before the answer comes. The callback
        // compares the two to know which run was answered.
        const std::string recording = outbox;
        const int64_t tiles = outboxTiles;
        request("POST", "/api/v1/runs",
                json{{"recording", base64(recording)}, {"tiles", tiles}}.dump(), true,
                [this, recording](const Answer& a) {
                    sending = false;
                    // Unreachable, too many requests or a failure of the service: none of these
                    // judges the run, so it stays in memory and in its file and is tried again.
                    // Every other status settles it.
                    if (a.status == 0 || a.status == 429 || a.status >= 500) {
                        state = a.status == 0 ? "offline" : "verifying";
                        retryLater(a.retryAfter);
                        return;
                    }
                    if (a.status == 200) {
                        const json j = json::parse(a.body, nullptr, false);
                        // Read before the outbox is cleared. A field of the wrong type throws from
                        // value() into answer(), which schedules another try, and the run is still
                        // there for it.
                        if (j.is_object()) {
                            if (j.contains("week") && j["week"].is_number_integer())
                                week = j["week"].get<int64_t>();
                            if (j.contains("this_week") && j["this_week"].is_object())
                                weekBest = j["this_week"].value("best", weekBest);
                            if (j.contains("all") && j["all"].is_object())
                                allBest = j["all"].value("best", allBest);
                        }
                        state = "sent";
                    } else {
                        state = "refused: " + reasonOf(a.body);
                        say("game services: the run was not ranked: " + reasonOf(a.body), true);
                    }
                    // Answered: the run goes, whatever the answer (a 409 is a run the service
                    // has).
                    if (outbox == recording) {
                        // Reached only if the answered run is still the waiting one. If a run of
                        // 420 tiles replaced one of 300 during the request, the 420 and its file
                        // stay, and the sendOutbox call below sends it.
                        outbox.clear();
                        outboxTiles = 0;
                        if (!outboxPath.empty()) std::remove(outboxPath.c_str());
                    }
                    saveAccount();
                    sendOutbox();  // a better run may have come meanwhile
                });
    }

    // Asks for the two boards one after the other and publishes them together, so the screen does
    // not mix a new board with an old one. `views` is shared by the callbacks of one call, which
    // keeps overlapping calls apart. A failed board is published too, with its problem as text.
    void fetchBoards() {
        auto views = std::make_shared<std::array<BoardView, 2>>();
        auto one = [this, views](int i, std::function<void()> then) {
            request("GET", std::string("/api/v1/boards/runner?period=") + (i == 0 ? "all" : "week"),
                    "", !token.empty(), [views, i, then](const Answer& a) {
                        if (a.status == 200) {
                            (*views)[i].json = a.body;
                            const json j = json::parse(a.body, nullptr, false);
                            if (j.is_object() && j.contains("title") && j["title"].is_string())
                                (*views)[i].title = j["title"].get<std::string>();
                        } else {
                            (*views)[i].problem =
                                a.status == 0
                                    ? "offline"
                                    : "The scores service has a problem: " + reasonOf(a.body);
                        }
                        then();
                    });
        };
        one(0, [this, views, one] {
            one(1, [this, views] {
                allBoard = (*views)[0];
                weekBoard = (*views)[1];
                ++boardsVersion;
            });
        });
    }

    // Writes the whole account each time, so token, name and bests in the file belong together.
    // Call it after changing any of them.
    void saveAccount() {
        if (accountPath.empty()) return;
        writeFile(accountPath, json{{"token", token},
                                    {"name", name},
                                    {"all_best", allBest},
                                    {"week", week},
                                    {"week_best", weekBest}}
                                   .dump());
    }
};

// ---- Public functions -----------------------------------------------------------------------

WebGameServices::WebGameServices(SimServices& services, const std::string& baseUrl,
                                 const std::string& filesBase)
    : services_(services), link_(ScoresLink::get()), screen_(services.engine()) {
    // Loaded before the log is set, and only by the page's first client. The link outlives this
    // object, so the log set next, which captures `this`, has to be taken back in the destructor.
    link_.load(baseUrl, filesBase);
    link_.log = [this](const std::string& text, bool error) {
        // Handed to the frame pass, as the desktop's worker hands its lines over.
        services_.mainThread().post([this, text, error] {
            if (error)
                engine().log.error(text);
            else
                engine().log.info(text);
        });
    };
    services_.onFrame([this](double now) { update(now); });
    screen_.onRename = [this](const std::string& name, OnlineLeaderboard::RenameDone done) {
        rename(name, std::move(done));
    };
}

WebGameServices::~WebGameServices() {
    // Callbacks still waiting for the network also read this as the sign that the client is gone:
    // authenticate and rename test it before they report back.
    link_.log = nullptr;  // the page's console from now on
}

Engine& WebGameServices::engine() {
    return services_.engine();
}

void WebGameServices::line(const std::string& text) {
    if (debug_) engine().log.info("game services: " + text);
}

void WebGameServices::initialize(const GameServicesConfig&) {
    initialized_ = true;
    line("initialised, scores service " + link_.baseUrl);
}

// Empty until the game's sign-in has been answered. After that it is the account's name, or the
// simulated player's name while the service has given none.
std::string WebGameServices::userName() const {
    if (!gameSignedIn_) return {};
    return link_.name.empty() ? services_.settings().simGames.userName : link_.name;
}

void WebGameServices::authenticate(SuccessCallback done) {
    // Two separate paths start here. The game's callback waits in `answers_` for a simulated delay
    // and is answered by update; the link's sign-in runs beside it and does not decide what the
    // game is told.
    answers_.push_back({services_.now() + services_.settings().simGames.signInLatency, seq_++, true,
                        std::move(done)});
    const bool firstTime = link_.token.empty();
    // The local reference hides the member on purpose: the lambda then captures the link, which
    // stays, and not `this`, which may be destroyed before the answer.
    ScoresLink& link_ = this->link_;  // the answer may come after this client is gone
    link_.signIn([&link_, firstTime](bool ok, bool) {
        // A line only: a toast shown now, at a moment the network chose, would be a difference
        // of the game's state that the run's replay (without the network) cannot reproduce.
        if (!link_.log) return;  // the engine is gone
        if (ok && firstTime)
            link_.say("game services: a new account, " + link_.name +
                          "; the name can be changed on the board",
                      false);
        if (!ok)
            link_.say("game services: the scores service " + link_.baseUrl +
                          " cannot be reached; playing offline, runs are kept",
                      true);
    });
}

void WebGameServices::reportScore(int64_t, const std::string&, SuccessCallback done) {
    // Answered without the network: the run's recording is what gets sent, at its end.
    answers_.push_back({services_.now() + services_.settings().simGames.scoreLatency, seq_++, false,
                        std::move(done)});
}

// Runs once per frame and is where the game's callbacks are called, so they come at frame times
// and not when the network answers.
void WebGameServices::update(double now) {
    screen_.frame();
    // The screen's texts follow the link's news (texts only: see online_leaderboard.h).
    const std::string player = gameSignedIn_ ? link_.name : "";
    // The texts are handed over only when the boards, the submission state or the name differ from
    // what was last shown, not on every frame.
    if (boardsSeen_ != link_.boardsVersion || shownState_ != link_.state || shownName_ != player) {
        boardsSeen_ = link_.boardsVersion;
        shownState_ = link_.state;
        shownName_ = player;
        screen_.setBoards(link_.allBoard, link_.weekBoard, gameSignedIn_ ? link_.name : "",
                          link_.state);
    }
    while (!answers_.empty() && answers_.front().due <= now) {
        // Due times grow with the order of the requests of each kind; pick the earliest asked
        // among those due, as the simulated client does.
        auto it = answers_.begin();
        for (auto j = answers_.begin(); j != answers_.end(); ++j)
            if (j->due <= now && j->seq < it->seq) it = j;
        // Moved out and erased before its callback runs, since the callback may call authenticate
        // or reportScore and so add to `answers_`.
        GameAnswer a = std::move(*it);
        answers_.erase(it);
        bool ok;
        if (a.signIn) {
            ok = services_.settings().simGames.signInSucceeds;
            if (ok) {
                // Set before the toast, because userName() is empty until then.
                gameSignedIn_ = true;
                services_.toast().show("Signed in as " + userName());
            }
        } else {
            // The shift and the factor 2^-53 turn 64 random bits into a number from 0 up to but
            // not including 1. At a failure rate of 0.25 a roll of 0.1 fails and 0.6 succeeds; at
            // 0 none fails. The number is drawn even if the report fails for another reason, so
            // each report uses up exactly one.
            const double roll = double(rng_() >> 11) * 0x1.0p-53;
            ok = initialized_ && gameSignedIn_ &&
                 roll >= services_.settings().simGames.scoreFailureRate;
        }
        if (a.done) a.done(ok);
    }
}

void WebGameServices::showLeaderboardUI() {
    line("showing the leaderboard");
    // The screen opens at once with what it has; the boards arrive later and reach it through
    // update when boardsVersion has changed.
    screen_.show();
    link_.fetchBoards();
}

void WebGameServices::submitRun(std::string recording, int64_t tiles) {
    if (engine().app.autoplay) return;  // autoplay never submits
    link_.submit(std::move(recording), tiles);
}

void WebGameServices::rename(const std::string& name, OnlineLeaderboard::RenameDone done) {
    // The callback holds the link and not this client, for an answer that comes after the client
    // is gone. The account's name is then still updated and saved; only `done` is left out.
    ScoresLink& link = link_;
    link_.request("PUT", "/api/v1/me/name", json{{"name", name}}.dump(), true,
                  [&link, name, done](const ScoresLink::Answer& a) {
                      const bool ok = a.status == 200;
                      const std::string why = ok ? ""
                                              : a.status == 0
                                                  ? "Offline: the name is changed when online."
                                                  : reasonOf(a.body);
                      // The name changes here only once the service has accepted it, so the stored
                      // name does not run ahead of the board.
                      if (ok) {
                          link.name = name;
                          link.saveAccount();
                      } else {
                          link.say("game services: the name was not changed: " + why, true);
                      }
                      if (done && link.log) done(ok, why);  // else the engine is gone
                  });
}

std::string WebGameServices::submissionState() const {
    return link_.state;
}

// An empty files base for a store that is not persistent tells the link to read and write no
// files.
std::unique_ptr<GameServices> makeWebGameServices(SimServices& services) {
    const std::string& store = services.engine().store().path();
    return std::make_unique<WebGameServices>(services, servicesUrlOf(services.settings().games),
                                             services.engine().store().persistent() ? store : "");
}

void registerWebGameServices() {
    SimServices::setOnlineGameServicesMaker(&makeWebGameServices);
    SimServices::setDefaultServicesUrl(&defaultServicesUrl);
}

}  // namespace sk

extern "C" {

// The page's way back for a request: status 0 means the service was not reached, and a null body
// counts as empty. The body is copied, so the page may release its buffer after the call. It goes
// to the link directly and needs no living client.
EMSCRIPTEN_KEEPALIVE void skarvel_scores_answer(int id, int status, double retryAfter,
                                                const char* body) {
    sk::ScoresLink::Answer a;
    a.status = status;
    a.retryAfter = retryAfter;
    a.body = body ? body : "";
    sk::ScoresLink::get().answer(id, a);
}

EMSCRIPTEN_KEEPALIVE void skarvel_scores_wake(void) {
    sk::ScoresLink::get().wake();
}

}  // extern "C"
