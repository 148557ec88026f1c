// The HTTP routes, their limits and answers.

// ---- Includes -------------------------------------------------------------------------------
#include "scores/server.h"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <variant>

#include "platform/core/service_client_util.h"
#include "scores/identity.h"
#include "scores/plausibility.h"
#include "scores/rate_limit.h"
#include "scores/verify_pool.h"

namespace sk::scores {

// ---- Types ----------------------------------------------------------------------------------

using nlohmann::json;

namespace {

// A refusal: the HTTP status, a code the game can switch on and the sentence it shows.
struct Refusal {
    int status;
    std::string code;
    std::string reason;
    // Zero means that no Retry-After header is sent.
    int retryAfter = 0;  // seconds, for 429
};

const char* const kBoardTitle = "Best tiles";

// ---- Internal helpers -----------------------------------------------------------------------

void answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, const Refusal& r) {
    // The header must be set from the refusal here because the JSON body does not carry the
    // waiting time.
    if (r.retryAfter > 0) res.set_header("Retry-After", std::to_string(r.retryAfter));
    answer(res, r.status, json{{"error", r.code}, {"reason", r.reason}});
}

std::string bearerToken(const httplib::Request& req) {
    const std::string h = req.get_header_value("Authorization");
    // The prefix must match exactly, including case and the single space, and its 7 characters are
    // cut off. A missing header gives an empty string, which isToken refuses.
    if (!h.starts_with("Bearer ")) return {};
    return h.substr(7);
}

// Accepts exactly 64 lowercase hex digits. authenticate() checks this first, so malformed tokens
// cost neither a hash nor a database query.
bool isToken(const std::string& t) {
    if (t.size() != 64) return false;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The verdict a player is shown for a replay that did not verify.
Refusal refusalFor(const Verdict& v) {
    using O = Verdict::Outcome;
    // The sentences are fixed and leave out the verdict's detail, which submitRun writes to the
    // log instead.
    switch (v.outcome) {
        case O::Mismatch:
            return {422, "forged", "This run does not replay to the score it claims."};
        case O::Damaged:
            return {422, "damaged", "This run's recording is damaged or incomplete."};
        case O::OtherVersion:
            return {422, "version",
                    "This run was played on another version of the game. Update the game."};
        case O::NotRunner:
            return {422, "not_a_run", "Only runs of the runner are ranked."};
        case O::Autoplay:
            return {422, "autoplay", "Runs played by autoplay are not ranked."};
        case O::TooLong:
            return {422, "too_long", "This run took too long to check."};
        // A verified run has no refusal. Should one get here, it is answered as an internal error.
        case O::Verified:
            break;
    }
    return {500, "internal", "The service failed."};
}

json rowJson(const BoardRow& r) {
    std::string shown = r.name;
    // The tag is added only when several accounts share the name, so that their rows can be told
    // apart. The plain name and the tag are also sent as fields of their own.
    if (r.nameShared) shown += " " + accountTag(r.accountId);
    return json{{"rank", r.rank},
                {"id", r.accountId},
                {"name", r.name},
                {"shown", shown},
                {"tag", accountTag(r.accountId)},
                {"tiles", r.tiles},
                {"at", r.achievedAt}};
}

}  // namespace

ServerClock ServerClock::system() {
    // The first clock gives calendar seconds, used for stored times and for choosing the week. The
    // second only runs forward, so setting the system time neither refills nor starves the rate
    // limits.
    return {[] {
                return int64_t(std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
            },
            [] {
                return std::chrono::duration<double>(
                           std::chrono::steady_clock::now().time_since_epoch())
                    .count();
            }};
}

// ---- The server -----------------------------------------------------------------------------

struct ScoresServer::Impl {
    // Members are built in the order of their declaration, not of this list. The arguments are
    // read from c, so none of them depends on a member that is not built yet.
    Impl(const ScoresConfig& c, std::unique_ptr<Database> d, RunVerifier& v, std::ostream& l,
         ServerClock k)
        : config(c),
          db(std::move(d)),
          verifier(v),
          log(l),
          clock(std::move(k)),
          pool(v, c.workers, c.queue, c.verifySeconds),
          byAccount(c.accountRequestsPerMinute, 60),
          byAddress(c.addressRequestsPerMinute, 60),
          accountsByAddress(c.accountsPerAddressPerHour, 3600),
          submissionsByAccount(c.submissionsPerAccountPerHour, 3600) {
        limits.maxPressesPerSecond = c.maxPressesPerSecond;
        limits.minPressJitterMs = c.minPressJitterMs;
        limits.steadyRunPresses = c.steadyRunPresses;
        // Comes last because the handlers capture this object. No request reaches them before
        // start() binds and listens.
        routes();
    }

    ScoresConfig config;
    std::unique_ptr<Database> db;
    // The verifier and the log are references to the caller's objects, so both must outlive the
    // server. The database, in contrast, is owned here.
    RunVerifier& verifier;
    std::ostream& log;
    // Requests are handled on several threads. The lock keeps their log lines from running into
    // each other.
    std::mutex logMutex;
    ServerClock clock;
    VerifyPool pool;
    // Two limiters count requests per minute, the other two count new accounts and submitted runs
    // per hour. Each has its own buckets, so using up one leaves the others untouched.
    RateLimiter byAccount, byAddress, accountsByAddress, submissionsByAccount;
    PlausibilityLimits limits;
    httplib::Server http;
    std::thread thread;
    // Filled by the socket callback in routes() and used once by start(). It stays -1 until the
    // library has created its socket. The library owns the descriptor, so it must not be closed
    // here.
    int listenFd = -1;

    void line(const std::string& text) {
        std::lock_guard lock(logMutex);
        log << "scores: " << text << std::endl;
    }

    std::string clientAddress(const httplib::Request& req) const {
        // The header counts only on connections that come from the configured proxy. Anyone else
        // could write a different address into each request and so escape the per-address limits.
        if (!config.trustedProxy.empty() && req.remote_addr == config.trustedProxy) {
            // The proxy appends the address it saw; earlier entries are the client's to forge.
            const std::string xff = req.get_header_value("X-Forwarded-For");
            if (!xff.empty()) {
                // Takes what follows the last comma: "a, b" gives " b", and the loop below strips
                // the space. Without a comma the whole value is used. If nothing remains, the
                // connection's own address is returned.
                std::string last =
                    xff.substr(xff.rfind(',') == std::string::npos ? 0 : xff.rfind(',') + 1);
                while (!last.empty() && last.front() == ' ') last.erase(0, 1);
                if (!last.empty()) return last;
            }
        }
        return req.remote_addr;
    }

    // The per-address limit, taken by every request.
    std::optional<Refusal> limitAddress(const httplib::Request& req) {
        double wait = 0;
        // A token is spent here even if the request is refused later, so malformed requests use up
        // the address's allowance too.
        if (byAddress.take(clientAddress(req), clock.steadySeconds(), &wait)) return std::nullopt;
        return Refusal{429, "rate_limited", "Too many requests. Try again in a minute.",
                       int(std::ceil(wait))};
    }

    // The account a request's token names, or the refusal.
    std::variant<Account, Refusal> authenticate(const httplib::Request& req) {
        // Checks the form, then the database, then the limit. A malformed token and an unknown one
        // get the same answer.
        const std::string token = bearerToken(req);
        if (!isToken(token))
            return Refusal{401, "no_account", "Sign in again: this device's account is unknown."};
        // The lookup uses the token's hash, the same value createAccount hands to the database, so
        // the token itself is not needed there.
        const auto account = db->accountByTokenHash(sha256Hex(token));
        if (!account)
            return Refusal{401, "no_account", "Sign in again: this device's account is unknown."};
        double wait = 0;
        // The limit is keyed by the account's id, which is known only after the lookup. An account
        // therefore shares one allowance across all the addresses it uses.
        if (!byAccount.take(std::to_string(account->id), clock.steadySeconds(), &wait))
            return Refusal{429, "rate_limited", "Too many requests. Try again in a minute.",
                           int(std::ceil(wait))};
        return *account;
    }

    // Parses a JSON object body, or the refusal.
    std::variant<json, Refusal> body(const httplib::Request& req) {
        // With exceptions turned off, invalid text gives a discarded value, and one check covers
        // both bad JSON and a body that is not an object. The handlers rely on getting an object
        // when they look up keys.
        json j = json::parse(req.body, nullptr, false);
        if (j.is_discarded() || !j.is_object())
            return Refusal{400, "malformed", "The request was not understood."};
        return j;
    }

    // Asks the database whether the name is shared, so this can throw a DatabaseError. It is
    // called inside guarded(), which turns that into a 503.
    json accountJson(const Account& a) {
        return json{{"id", a.id},
                    {"name", a.name},
                    {"tag", accountTag(a.id)},
                    {"shared", db->nameShared(a.id, a.name)}};
    }

    // Wraps a handler: the address limit first, database failures as 503, refusals logged.
    template <class F>
    auto guarded(const char* kind, F f) {
        // A handler returns nothing once it has written its own answer, or a refusal that is
        // written and logged here. It must not do both, because refuse() would replace its answer.
        // The kind is kept as a pointer, so it has to live as long as the server, as the string
        // literals in routes() do.
        return [this, kind, f](const httplib::Request& req, httplib::Response& res) {
            std::optional<Refusal> refusal = limitAddress(req);
            if (!refusal) {
                try {
                    refusal = f(req, res);
                } catch (const DatabaseError& e) {
                    // The database's own message goes only to the log. The client gets a general
                    // sentence and is told to wait 30 seconds.
                    line(std::string(kind) + ": database failure: " + e.what());
                    refusal = Refusal{503, "unavailable",
                                      "The scores service is unavailable. Try again later.", 30};
                }
            }
            if (refusal) {
                refuse(res, *refusal);
                line("refused " + std::string(kind) + " (" + std::to_string(refusal->status) + " " +
                     refusal->code + ") from " + clientAddress(req) + ": " + refusal->reason);
            }
        };
    }

    // Needs no token, since it is the call that hands one out. New accounts are therefore limited
    // by address, with an hourly allowance on top of the general one.
    std::optional<Refusal> createAccount(const httplib::Request& req, httplib::Response& res) {
        auto parsed = body(req);
        if (auto* r = std::get_if<Refusal>(&parsed)) return *r;
        const json& j = std::get<json>(parsed);
        std::string name;
        // A missing name and a null one both ask for a generated name. The key must be known to
        // exist before it is indexed, because j is const and a lookup cannot add it.
        if (j.contains("name") && !j["name"].is_null()) {
            if (!j["name"].is_string())
                return Refusal{400, "bad_name",
                               "A name has only letters, digits, spaces, '-' and '_'."};
            name = j["name"].get<std::string>();
            if (std::string why = checkDisplayName(name); !why.empty())
                return Refusal{400, "bad_name", why};
        }
        double wait = 0;
        // Taken after the name was checked, so a player who corrects a refused name does not lose
        // one of the hour's accounts.
        if (!accountsByAddress.take(clientAddress(req), clock.steadySeconds(), &wait))
            return Refusal{429, "rate_limited", "Too many new accounts. Try again later.",
                           int(std::ceil(wait))};
        const std::string token = newToken();
        // The name is derived from the fresh token, so no separate source of randomness is needed.
        if (name.empty()) name = generatedName(std::hash<std::string>{}(token));
        const Account a = db->createAccount(sha256Hex(token), name, clock.wallSeconds());
        json out = accountJson(a);
        // The only place where the token is sent to the client. The database receives its hash, so
        // a lost token cannot be read back from there.
        out["token"] = token;
        answer(res, 201, out);
        return std::nullopt;
    }

    std::optional<Refusal> me(const httplib::Request& req, httplib::Response& res) {
        auto who = authenticate(req);
        if (auto* r = std::get_if<Refusal>(&who)) return *r;
        answer(res, 200, accountJson(std::get<Account>(who)));
        return std::nullopt;
    }

    std::optional<Refusal> rename(const httplib::Request& req, httplib::Response& res) {
        auto who = authenticate(req);
        if (auto* r = std::get_if<Refusal>(&who)) return *r;
        auto parsed = body(req);
        if (auto* r = std::get_if<Refusal>(&parsed)) return *r;
        const json& j = std::get<json>(parsed);
        // A name is required here, unlike in createAccount: missing, null or not a string is
        // refused.
        if (!j.contains("name") || !j["name"].is_string())
            return Refusal{400, "bad_name",
                           "A name has only letters, digits, spaces, '-' and '_'."};
        const std::string name = j["name"].get<std::string>();
        if (std::string why = checkDisplayName(name); !why.empty())
            return Refusal{400, "bad_name", why};
        Account a = std::get<Account>(who);
        db->renameAccount(a.id, name);
        // The local copy is updated so that the answer shows the new name without reading the
        // account again. Whether the name is shared is asked afterwards, when the rename is
        // already stored.
        a.name = name;
        answer(res, 200, accountJson(a));
        return std::nullopt;
    }

    // Goes from cheap to costly: the account, the body, the hourly limit, a run already known, and
    // only then the replay. A run is stored once its replay verifies, its tiles match the claim
    // and its input looks like a hand's.
    std::optional<Refusal> submitRun(const httplib::Request& req, httplib::Response& res) {
        auto who = authenticate(req);
        if (auto* r = std::get_if<Refusal>(&who)) return *r;
        const Account account = std::get<Account>(who);
        auto parsed = body(req);
        if (auto* r = std::get_if<Refusal>(&parsed)) return *r;
        const json& j = std::get<json>(parsed);
        std::string recording;
        // The order of these conditions matters: the key must exist and hold a string before
        // get_ref may be used, as it throws on another type. An empty string decodes successfully,
        // hence the separate check for an empty recording.
        if (!j.contains("recording") || !j["recording"].is_string() ||
            !decodeBase64(j["recording"].get_ref<const std::string&>(), recording) ||
            recording.empty())
            return Refusal{400, "malformed", "The request was not understood."};
        // Only a JSON integer is accepted, so 12.0 is refused as well as "12".
        if (!j.contains("tiles") || !j["tiles"].is_number_integer())
            return Refusal{400, "malformed", "The request was not understood."};
        const int64_t claimedTiles = j["tiles"].get<int64_t>();

        double wait = 0;
        // Malformed requests were turned away above and cost nothing from the hourly allowance. A
        // run sent twice does count, because it is looked up only afterwards.
        if (!submissionsByAccount.take(std::to_string(account.id), clock.steadySeconds(), &wait))
            return Refusal{429, "rate_limited", "Too many runs sent. Try again later.",
                           int(std::ceil(wait))};

        // A run seen before is answered without replaying it again.
        const std::string hash = sha256Hex(recording);
        if (auto owner = db->runOwner(hash, "")) return ownerRefusal(*owner, account.id);

        // An empty result means that the pool did not take the run. The client is then told to
        // come back after the pool's own estimate.
        auto future = pool.submit(recording);
        if (!future)
            return Refusal{429, "busy", "Many runs are being checked. Trying again soon.",
                           pool.retryAfterSeconds()};
        // The clock starts after the run was handed over, so the measured time includes waiting in
        // the queue and not only the replay.
        const auto started = std::chrono::steady_clock::now();
        // Blocks this HTTP thread until the verdict is there. Each run being checked occupies one
        // of the httpThreads, which other requests then cannot use.
        const Verdict v = future->get();
        const double verifyMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        // Set before the verdict is judged, so that runs refused after their replay carry the time
        // too.
        res.set_header("X-Verify-Ms", std::to_string(verifyMs));

        if (v.outcome != Verdict::Outcome::Verified) {
            line("run of account " + std::to_string(account.id) + " did not verify: " + v.detail);
            return refusalFor(v);
        }
        // The replay has already proved the recording consistent with itself. This compares it
        // with the number sent beside it, and a difference gets the same answer as a recording
        // that does not replay.
        if (v.tiles != claimedTiles)
            return Refusal{422, "forged", "This run does not replay to the score it claims."};
        if (const std::string why = checkPlausible(v.inputs, limits); !why.empty()) {
            // The exact reason goes to the log only. The player gets a general sentence that does
            // not tell which limit was hit.
            line("run of account " + std::to_string(account.id) + " implausible: " + why);
            return Refusal{422, "implausible",
                           "This run's input is faster or steadier than a hand can play."};
        }

        RunRecord run;
        run.accountId = account.id;
        run.recordingHash = hash;
        // Joins version, seed and digest, for example 3/42/00000000000000ff. The hash above
        // depends on the file's exact bytes, while this key is the same for two different files
        // that agree in these three values.
        run.runKey = v.simulationVersion + "/" + std::to_string(v.seed) + "/" + v.claimedDigest;
        run.tiles = v.tiles;
        run.digest = v.claimedDigest;
        run.simulationVersion = v.simulationVersion;
        run.submittedAt = clock.wallSeconds();
        run.recording = recording;
        // The week is derived from the stored time and not from a second reading of the clock. A
        // run sent at the turn of the week thus cannot be stored with one week's time and ranked
        // in the other.
        const int64_t week = weekStart(run.submittedAt);
        // The database decides again, although runOwner was asked before the replay: another
        // request may have recorded the same run while this one was waiting.
        switch (db->recordRun(run, week)) {
            case RecordOutcome::Duplicate:
                // The same id is passed twice to get the answer for a run the player has already
                // sent.
                return ownerRefusal(account.id, account.id);
            case RecordOutcome::OtherAccounts:
                // This outcome does not name the owner, so -1 stands in as an id that differs from
                // the player's.
                return ownerRefusal(-1, account.id);
            case RecordOutcome::Recorded:
                break;
        }
        json out{{"status", "recorded"}, {"tiles", run.tiles}, {"week", week}};
        // Board 0 is the all-time board, and a weekly board is named by the start of its week. A
        // board on which the account has no row is left out of the answer.
        for (auto [key, board] : {std::pair{"all", int64_t(0)}, std::pair{"this_week", week}})
            if (auto row = db->rowOf(board, account.id))
                out[key] = json{{"rank", row->rank}, {"best", row->tiles}};
        answer(res, 200, out);
        return std::nullopt;
    }

    // Tells a player's own repeated run from one that belongs to somebody else. Both are conflicts
    // with a stored run, hence 409.
    static Refusal ownerRefusal(int64_t owner, int64_t account) {
        if (owner == account) return {409, "duplicate", "This run was already sent."};
        return {409, "not_yours", "This run was sent by another player."};
    }

    std::optional<Refusal> board(const httplib::Request& req, httplib::Response& res) {
        const std::string period = req.has_param("period") ? req.get_param_value("period") : "all";
        if (period != "all" && period != "week")
            return Refusal{400, "malformed", "The request was not understood."};
        std::optional<Account> account;
        // The board can be read without an account. If a token is sent, however, it must be valid:
        // a bad one is refused and not treated as an anonymous request.
        if (req.has_header("Authorization")) {
            auto who = authenticate(req);
            if (auto* r = std::get_if<Refusal>(&who)) return *r;
            account = std::get<Account>(who);
        }
        const int64_t now = clock.wallSeconds();
        // Zero selects the all-time board in the calls below and also leaves the week's fields out
        // of the answer.
        const int64_t week = period == "week" ? weekStart(now) : 0;
        json out{{"title", kBoardTitle}, {"period", period}, {"size", db->boardSize(week)}};
        if (week) {
            out["week"] = week;
            // A week lasts 7 * 86400 = 604800 seconds, so this is the moment the next board
            // begins.
            out["ends"] = week + 7 * 86400;
        }
        json top = json::array();
        for (const BoardRow& r : db->top(week, 100)) top.push_back(rowJson(r));
        out["top"] = top;
        // Both this field and the list around the player are always present in the answer. They
        // stay null and empty for an anonymous request or an account with no row on this board.
        out["me"] = nullptr;
        json around = json::array();
        if (account) {
            if (auto mine = db->rowOf(week, account->id)) {
                out["me"] = rowJson(*mine);
                // Ten around the player: four above, the player, five below.
                for (const BoardRow& r : db->around(week, account->id, 4, 5))
                    around.push_back(rowJson(r));
            }
        }
        out["around"] = around;
        answer(res, 200, out);
        return std::nullopt;
    }

    void routes() {
        http.set_payload_max_length(size_t(config.maxBodyBytes));
        const auto timeout = std::chrono::duration<double>(config.requestTimeoutSeconds);
        // Converted to microseconds so that fractions survive: 2.5 seconds become 2500000 and not
        // 2 seconds.
        http.set_read_timeout(std::chrono::duration_cast<std::chrono::microseconds>(timeout));
        http.set_write_timeout(std::chrono::duration_cast<std::chrono::microseconds>(timeout));
        // The library listens with a backlog of 5, which a crowd of players connecting at once
        // overflows (their connections wait a second for a retry, or fail). The listening
        // socket is seen here, before the library binds it, and given a real backlog in start().
        http.set_socket_options([this](socket_t fd) {
            // This callback replaces the library's own socket setup, so address reuse has to be
            // set here. Without it, a restart could fail to bind while connections of the previous
            // run are still winding down.
            int yes = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            listenFd = fd;
        });
        const int threads = config.httpThreads;
        // The library takes ownership of the pool and deletes it. The thread count is captured by
        // value, so the callback does not depend on this function's variables.
        http.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };

        http.Post("/api/v1/accounts",
                  guarded("account", [this](auto& q, auto& s) { return createAccount(q, s); }));
        http.Get("/api/v1/me", guarded("profile", [this](auto& q, auto& s) { return me(q, s); }));
        http.Put("/api/v1/me/name",
                 guarded("name", [this](auto& q, auto& s) { return rename(q, s); }));
        http.Post("/api/v1/runs",
                  guarded("run", [this](auto& q, auto& s) { return submitRun(q, s); }));
        http.Get("/api/v1/boards/runner",
                 guarded("board", [this](auto& q, auto& s) { return board(q, s); }));
        // Registered without guarded(), so a monitor that asks often is neither limited nor
        // logged.
        http.Get("/api/v1/health", [this](const httplib::Request&, httplib::Response& res) {
            answer(res, 200,
                   json{{"status", "ok"},
                        {"database", db->describe()},
                        {"simulation", verifier.simulationVersion()},
                        {"queued", pool.queued()},
                        {"verifying", pool.running()}});
        });
        // What the library refuses before a handler runs (a body over the limit, a bad request
        // line, an unknown path) gets the same JSON answer and its one log line.
        http.set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty()) return;  // a handler's refusal, already logged
            // The starting case for any other error status: it keeps the library's status and uses
            // the general wording. The two lines below replace it for 413 and 404.
            Refusal r{res.status, "malformed", "The request was not understood."};
            if (res.status == 413) r = {413, "too_large", "The request is too large."};
            if (res.status == 404) r = {404, "not_found", "No such request."};
            refuse(res, r);
            // The path is the client's text, so it is cut to 80 characters to keep the log line
            // short.
            line("refused request (" + std::to_string(r.status) + " " + r.code + ") from " +
                 clientAddress(req) + ": " + req.method + " " + req.path.substr(0, 80));
        });
    }
};

ScoresServer::ScoresServer(const ScoresConfig& config, std::unique_ptr<Database> database,
                           RunVerifier& verifier, std::ostream& log, ServerClock clock)
    : impl_(std::make_unique<Impl>(config, std::move(database), verifier, log, std::move(clock))) {}

ScoresServer::~ScoresServer() {
    // The serving thread uses impl_, so it has to be joined before the members are destroyed.
    stop();
}

// Binds, enlarges the backlog, starts the serving thread and returns once requests are being
// served. The result is the port actually bound, or -1 if binding failed, in which case no thread
// was started.
int ScoresServer::start() {
    Impl& i = *impl_;
    int port = i.config.port;
    if (port == 0) {
        // Port 0 lets the system choose a free port. The library returns the number, or a negative
        // value on failure, which the shared check below handles.
        port = i.http.bind_to_any_port(i.config.listen);
    } else if (!i.http.bind_to_port(i.config.listen, port)) {
        port = -1;
    }
    if (port < 0) {
        i.line("cannot listen on " + i.config.listen + ":" + std::to_string(i.config.port) +
               " (is another service there? set `port` or `listen`)");
        return -1;
    }
    if (i.listenFd >= 0) ::listen(i.listenFd, SOMAXCONN);  // Linux takes a new backlog so
    // The thread holds a reference to the Impl object, which lives on the heap and does not move.
    // Destruction joins the thread before that object goes away.
    i.thread = std::thread([&i] { i.http.listen_after_bind(); });
    // stop() reaches only a running server: wait until it is.
    while (!i.http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    i.line("listening on " + i.config.listen + ":" + std::to_string(port) + ", " +
           i.db->describe() + ", simulation " + i.verifier.simulationVersion() + ", " +
           std::to_string(i.config.workers) + " verification workers");
    return port;
}

void ScoresServer::wait() {
    // The check lets this be called before start(), after a failed start or a second time, when
    // there is no thread to join.
    if (impl_->thread.joinable()) impl_->thread.join();
}

void ScoresServer::stop() {
    // Makes the listening loop in the thread return. Only then can the join in wait() finish.
    impl_->http.stop();
    wait();
}

Database& ScoresServer::database() {
    // The server keeps ownership, so the reference is valid only as long as the server is.
    return *impl_->db;
}

// ---- Base64 ---------------------------------------------------------------------------------

bool decodeBase64(std::string_view text, std::string& out) {
    // Starts from an empty result, but a failed decode can leave the bytes decoded so far in it.
    // Callers must use out only when the function returns true.
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    size_t padding = 0;
    for (char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = service_client::base64Digit(c);
        // Characters outside the alphabet are refused, which includes spaces and line breaks if
        // the digit table does not list them.
        if (v < 0) return false;
        if (padding) return false;  // data after padding
        // Each digit adds 6 bits, and a byte is taken out as soon as 8 are there. For "TWE=" the
        // count goes 6, 12 (writes M, leaves 4), 10 (writes a, leaves 2). Old bits stay in acc
        // above the counted ones, and the mask below removes them.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(char((acc >> bits) & 0xFF));
        }
    }
    // Six bits left over mean a single digit with no partner, as in "A", which cannot form a byte.
    // Missing padding is accepted, so "TWE" decodes like "TWE=". The unused low bits of the last
    // digit are not checked.
    return padding <= 2 && bits < 6;
}

std::string encodeBase64(std::string_view bytes) {
    return service_client::base64(bytes);
}

}  // namespace sk::scores
