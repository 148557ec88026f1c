// The scores service's settings: a table of the known keys, a file reader and the flags.

// ---- Includes -------------------------------------------------------------------------------
#include "scores/config.h"

#include <sys/stat.h>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace sk::scores {

// ---- Types ----------------------------------------------------------------------------------

namespace {

// One known key: its name, its meaning for --help, and how its value is set. `set` returns ""
// or what the value should look like.
struct KeyDef {
    std::string_view key;
    std::string_view help;
    // Writes the field only after the value has passed its check, so a refused value leaves the
    // config as it was.
    std::function<std::string(ScoresConfig&, std::string_view)> set;
    // Gives the field's current value as text; describeSettings() calls it on a default config.
    std::function<std::string(const ScoresConfig&)> get;
};

// ---- Internal helpers -----------------------------------------------------------------------

std::string_view trim(std::string_view s) {
    // The result is a view into `s`, so it lives no longer than that text. "\r" is in the set so
    // that lines ending in CRLF lose their carriage return; "\n" is not, because the caller has
    // already split at it.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Accepts the text only if the number uses all of it: "80" passes, while "80x", " 80" and "+80"
// fail, since from_chars skips no blanks and takes no plus sign. A number too large for int64_t
// comes back as an error code and fails too.
bool parseInt(std::string_view v, int64_t& out) {
    if (v.empty()) return false;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

// The same whole-text rule as parseInt. from_chars also reads "inf" and "nan" as numbers, so the
// range check is left to the caller.
bool parseNumber(std::string_view v, double& out) {
    if (v.empty()) return false;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

// Builds the setter of an int field with both bounds included. The lambda captures by value
// because it stays in the static table long after this call has returned.
auto integer(int ScoresConfig::*field, int64_t least, int64_t most) {
    return [=](ScoresConfig& c, std::string_view v) -> std::string {
        int64_t n = 0;
        if (!parseInt(v, n) || n < least || n > most)
            return "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
        // The cast loses nothing as long as the table's bounds fit an int; the range was checked
        // on the 64-bit value, before narrowing.
        c.*field = int(n);
        return "";
    };
}

// The int64_t counterpart of integer(), needed because a pointer to an int member cannot name
// these fields. It serves the frame limit as well as the body size.
auto bytes(int64_t ScoresConfig::*field, int64_t least, int64_t most) {
    return [=](ScoresConfig& c, std::string_view v) -> std::string {
        int64_t n = 0;
        if (!parseInt(v, n) || n < least || n > most)
            return "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
        c.*field = n;
        return "";
    };
}

auto number(double ScoresConfig::*field, double least, double most) {
    return [=](ScoresConfig& c, std::string_view v) -> std::string {
        double d = 0;
        // Written as a negated "inside the range" so that NaN is refused: each comparison with NaN
        // is false, and a test for d < least || d > most would let it through.
        if (!parseNumber(v, d) || !(d >= least && d <= most)) {
            std::ostringstream s;
            s << "a number from " << least << " to " << most;
            return s.str();
        }
        c.*field = d;
        return "";
    };
}

// `mayBeEmpty` is for keys where an empty value has a meaning, such as trusted_proxy.
auto text(std::string ScoresConfig::*field, bool mayBeEmpty) {
    return [=](ScoresConfig& c, std::string_view v) -> std::string {
        if (v.empty() && !mayBeEmpty) return "a non-empty text";
        // Copies the characters, because the view points into the settings text or the argument,
        // which the config may outlive.
        c.*field = std::string(v);
        return "";
    };
}

// Strings are returned as they are; numbers go through a stream, which writes the double 15 as
// "15" where std::to_string would give "15.000000".
template <class T>
auto show(T ScoresConfig::*field) {
    return [=](const ScoresConfig& c) {
        if constexpr (std::is_same_v<T, std::string>) {
            return c.*field;
        } else {
            std::ostringstream s;
            s << c.*field;
            return s.str();
        }
    };
}

// Built on the first call and shared from then on. A new setting needs its field in ScoresConfig
// and one row here; the file, the flags and the help then all know it. The order of the rows is
// the order in the help.
const std::vector<KeyDef>& keys() {
    using C = ScoresConfig;
    static const std::vector<KeyDef> table = {
        {"listen", "address to listen on (TLS belongs to a reverse proxy in front)",
         text(&C::listen, false), show(&C::listen)},
        {"port", "TCP port (0: any free port, printed at start)", integer(&C::port, 0, 65535),
         show(&C::port)},
        {"database", "sqlite:PATH, or a PostgreSQL connection string postgresql://...",
         [](C& c, std::string_view v) -> std::string {
             // "sqlite:" is 7 characters long, so a longer value has at least one character of
             // path.
             if (v.starts_with("sqlite:") && v.size() > 7) {
                 c.database = std::string(v);
                 return "";
             }
             // Looks at the scheme alone; the rest of the connection string is stored unparsed.
             if (v.starts_with("postgresql://") || v.starts_with("postgres://")) {
                 c.database = std::string(v);
                 return "";
             }
             return "sqlite:PATH or postgresql://USER@HOST:PORT/DATABASE";
         },
         show(&C::database)},
        {"http_threads", "requests served at once", integer(&C::httpThreads, 1, 1024),
         show(&C::httpThreads)},
        {"workers", "verification workers (replays at once)", integer(&C::workers, 1, 256),
         show(&C::workers)},
        {"queue", "runs waiting for a worker; past it a submission is answered 429",
         integer(&C::queue, 0, 100000), show(&C::queue)},
        {"verify_seconds", "a replay running longer is cut off and the run refused",
         number(&C::verifySeconds, 0.01, 600), show(&C::verifySeconds)},
        {"max_run_frames", "a recording of more frames is refused without being replayed",
         bytes(&C::maxRunFrames, 60, 100000000), show(&C::maxRunFrames)},
        {"max_body_bytes", "largest request body", bytes(&C::maxBodyBytes, 1024, 64 << 20),
         show(&C::maxBodyBytes)},
        {"request_timeout_seconds", "time to read or write one request",
         number(&C::requestTimeoutSeconds, 0.1, 600), show(&C::requestTimeoutSeconds)},
        {"account_requests_per_minute", "requests of one account",
         integer(&C::accountRequestsPerMinute, 1, 1000000), show(&C::accountRequestsPerMinute)},
        {"address_requests_per_minute", "requests from one address",
         integer(&C::addressRequestsPerMinute, 1, 10000000), show(&C::addressRequestsPerMinute)},
        {"accounts_per_address_per_hour", "accounts made from one address",
         integer(&C::accountsPerAddressPerHour, 1, 10000000), show(&C::accountsPerAddressPerHour)},
        {"submissions_per_account_per_hour", "runs submitted by one account",
         integer(&C::submissionsPerAccountPerHour, 1, 1000000),
         show(&C::submissionsPerAccountPerHour)},
        {"trusted_proxy", "address of the reverse proxy whose X-Forwarded-For is believed",
         text(&C::trustedProxy, true), show(&C::trustedProxy)},
        {"max_presses_per_second", "presses within any one second a hand can make",
         number(&C::maxPressesPerSecond, 1, 1000), show(&C::maxPressesPerSecond)},
        {"min_press_jitter_ms", "gaps between presses steadier than this are a machine's",
         number(&C::minPressJitterMs, 0, 1000), show(&C::minPressJitterMs)},
        {"steady_run_presses", "presses in a row the steadiness is judged over",
         integer(&C::steadyRunPresses, 3, 100000), show(&C::steadyRunPresses)},
    };
    return table;
}

// `found` tells an empty file (true, with empty text) from one that is refused.
std::string readFile(const std::string& path, bool& found) {
    struct stat st {};
    found = ::stat(path.c_str(), &st) == 0;
    if (!found) return {};
    // A directory, a device or a file above 1048576 bytes counts as not found; a file of exactly
    // that size is read.
    if (!S_ISREG(st.st_mode) || st.st_size > (1 << 20)) {
        found = false;
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::string applySetting(ScoresConfig& config, std::string_view key, std::string_view value) {
    for (const auto& k : keys())
        if (k.key == key) return k.set(config, value);
    // Both callers look for the opening words "a known key" to leave out the "got" part of their
    // message, so a change of wording here must be made there too.
    return "a known key (see --help)";
}

// Stops at the first bad line, and the lines before it stay applied, so a caller must drop the
// config when an error comes back. A key given twice keeps its later value.
std::string applySettingsText(ScoresConfig& config, std::string_view text,
                              std::string_view source) {
    int lineNo = 0;
    size_t at = 0;
    // Runs up to and including at == size. For "port=1" the end is 6 and `at` becomes 7, which
    // ends the loop; with a newline after it, one more pass sees an empty line and skips it.
    while (at <= text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = trim(text.substr(at, end - at));
        at = end + 1;
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the one an editor shows.
        ++lineNo;
        // Comments are recognised at the start of a line alone; a "#" after a value belongs to
        // that value.
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        // Splits at the first "=", so further ones stay in the value, as in a connection string
        // ending in "?sslmode=require".
        const size_t eq = line.find('=');
        const std::string where = std::string(source) + ":" + std::to_string(lineNo);
        if (eq == std::string_view::npos)
            return where + ": expected `key = value`, fix or remove the line";
        const std::string_view key = trim(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        const std::string want = applySetting(config, key, value);
        if (!want.empty())
            return where + ": `" + std::string(key) + "` wants " + want +
                   (want.starts_with("a known key") ? "" : ", got `" + std::string(value) + "`");
    }
    return "";
}

std::string describeSettings() {
    // A fresh config, so the help shows the built-in defaults and not what a settings file says.
    ScoresConfig defaults;
    std::ostringstream s;
    for (const auto& k : keys()) {
        std::string flag = "--" + std::string(k.key);
        // Keys are spelled with underscores and flags with hyphens: verify_seconds is listed as
        // "--verify-seconds VALUE  (verify_seconds = 15)".
        for (char& ch : flag)
            if (ch == '_') ch = '-';
        s << "  " << flag << " VALUE  (" << k.key << " = " << k.get(defaults) << ")\n      "
          << k.help << "\n";
    }
    return s.str();
}

// Goes through the arguments twice: first for help and the settings file, then for the flags. On
// an error the config may be half filled, so `error` and `help` must be looked at before `config`
// is used.
CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine out;
    // The settings file first, so that flags override what it says.
    std::string settingsFile;
    // Kept apart from the name itself, so that an empty name given to --settings is reported as a
    // missing file instead of falling back to the environment.
    bool named = false;
    for (size_t i = 1; i < args.size(); ++i) {
        // Returns before a file is read, so help can be had even when the settings are broken.
        if (args[i] == "--help" || args[i] == "-h") {
            out.help = true;
            return out;
        }
        if (args[i] == "--settings") {
            if (i + 1 >= args.size()) {
                out.error = "--settings wants a file name";
                return out;
            }
            // Steps over the file name so it is not taken for a flag; with several --settings the
            // last one wins.
            settingsFile = args[++i];
            named = true;
        }
    }
    if (!named) {
        // A variable that is set but empty counts as unset.
        if (const char* env = std::getenv("SKARVEL_SCORES_SETTINGS"); env && *env) {
            settingsFile = env;
            named = true;
        }
    }
    if (named) {
        bool found = false;
        const std::string text = readFile(settingsFile, found);
        if (!found) {
            out.error = settingsFile + ": no such settings file (a regular file under 1 MB)";
            return out;
        }
        out.error = applySettingsText(out.config, text, settingsFile);
        if (!out.error.empty()) return out;
    }
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Already dealt with in the first pass; the flag and its file name are skipped here.
        if (a == "--settings") {
            ++i;
            continue;
        }
        if (!a.starts_with("--")) {
            out.error = "unexpected argument `" + a + "` (flags are --key VALUE, see --help)";
            return out;
        }
        std::string key = a.substr(2);
        std::string value;
        // Both --port=80 and --port 80 are taken. The value is copied out before `key` is cut at
        // the "=", and it may be empty: "--trusted-proxy=" clears an address set by the file.
        if (const size_t eq = key.find('='); eq != std::string::npos) {
            value = key.substr(eq + 1);
            key.resize(eq);
        } else if (i + 1 < args.size()) {
            // The next argument is the value whatever it looks like: in "--port --workers 3" the
            // port gets "--workers", which its setter refuses.
            value = args[++i];
        } else {
            out.error = a + " wants a value (see --help)";
            return out;
        }
        // Turns verify-seconds into verify_seconds for the look-up. This comes after the split, so
        // hyphens inside the value are kept.
        for (char& ch : key)
            if (ch == '-') ch = '_';
        // Flags pass the same checks as lines of the file, and a repeated flag overrides the
        // earlier one.
        const std::string want = applySetting(out.config, key, value);
        if (!want.empty()) {
            out.error = a + " wants " + want +
                        (want.starts_with("a known key") ? "" : ", got `" + value + "`");
            return out;
        }
    }
    return out;
}

}  // namespace sk::scores
