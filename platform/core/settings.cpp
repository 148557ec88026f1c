// The settings file: a small INI reader with a table of the known keys.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/core/settings.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/core/text_file.h"
#include "platform/text_numbers.h"

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

namespace {

// One known key: where it goes and how its value is checked. `set` returns an empty string on
// success, else what the value should look like.
struct KeyDef {
    // Both names are views, so they must point at text that outlives the table; the rows use
    // string literals, which live as long as the program.
    std::string_view section;
    std::string_view key;
    // Receives the value after valueOf() has removed its quotes, comment and outer blanks. The
    // returned text ends up after "needs" in the error line, so it has to read as a noun phrase,
    // such as "a number".
    std::function<std::string(ServiceSettings&, std::string_view)> set;
};

// ---- Internal helpers -----------------------------------------------------------------------

std::string_view trim(std::string_view s) {
    // '\r' counts as a blank, so lines ending in "\r\n" parse like those ending in "\n". The
    // result is a view into the argument's characters, not a copy.
    const auto first = s.find_first_not_of(" \t\r");
    // Text of blanks alone has to leave here: substr() with a start of npos would throw.
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Value setters, each returning "" or the expected form.
template <class Part>
auto nonEmpty(Part ServiceSettings::*part, std::string Part::*field) {
    // The two member pointers are captured by value because the lambda outlives this call.
    // Chained, they reach a nested field: &S::ads with &AdSettings::appId writes s.ads.appId.
    return [part, field](ServiceSettings& s, std::string_view v) -> std::string {
        if (v.empty()) return "a non-empty text";
        (s.*part).*field = std::string(v);
        return "";
    };
}
template <class Part>
auto anyText(Part ServiceSettings::*part, std::string Part::*field) {
    // No check, so unlike nonEmpty() this lets a line such as "email =" set an empty text.
    return [part, field](ServiceSettings& s, std::string_view v) -> std::string {
        (s.*part).*field = std::string(v);
        return "";
    };
}
template <class Part>
auto seconds(Part ServiceSettings::*part, double Part::*field, double most) {
    return [part, field, most](ServiceSettings& s, std::string_view v) -> std::string {
        double d = 0;
        // Written as "not inside the range" because any comparison with NaN is false: a NaN is
        // refused here, while "d < 0 || d > most" would let it through. Both ends are allowed. The
        // message prints the limit as an int, so `most` should be a whole number, as 10, 60 and
        // 3600 are.
        if (!parseDouble(v, d) || !(d >= 0 && d <= most))
            return "a number of seconds from 0 to " + std::to_string(int(most));
        (s.*part).*field = d;
        return "";
    };
}
template <class Part>
auto rate(Part ServiceSettings::*part, double Part::*field) {
    return [part, field](ServiceSettings& s, std::string_view v) -> std::string {
        double d = 0;
        // Same negated form as in seconds(), so NaN is refused; exactly 0 and exactly 1 are
        // accepted.
        if (!parseDouble(v, d) || !(d >= 0 && d <= 1)) return "a probability from 0 to 1";
        (s.*part).*field = d;
        return "";
    };
}
template <class Part>
auto flag(Part ServiceSettings::*part, bool Part::*field) {
    return [part, field](ServiceSettings& s, std::string_view v) -> std::string {
        // The words are matched exactly, so "True" or "YES" is refused.
        if (v == "true" || v == "yes" || v == "1") {
            (s.*part).*field = true;
        } else if (v == "false" || v == "no" || v == "0") {
            (s.*part).*field = false;
        } else {
            return "true or false";
        }
        return "";
    };
}
template <class Part>
auto seed(Part ServiceSettings::*part, uint64_t Part::*field) {
    return [part, field](ServiceSettings& s, std::string_view v) -> std::string {
        uint64_t n = 0;
        // from_chars skips no blanks and takes no sign for an unsigned type, so "-1" and "+1"
        // fail, as does an empty value. A number beyond 64 bits reports an error instead of
        // wrapping. Comparing p with the end refuses trailing text: "12x" stops at the x.
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        if (ec != std::errc() || p != v.data() + v.size()) return "a whole number";
        (s.*part).*field = n;
        return "";
    };
}

// The single list of what a settings file may contain: a key is accepted only if it has a row
// here, and a section is known only through its rows. Built on the first call and kept from then
// on, so pointers to its entries stay valid.
const std::vector<KeyDef>& keyTable() {
    using S = ServiceSettings;
    static const std::vector<KeyDef> table = {
        {"app", "product_name",
         [](S& s, std::string_view v) -> std::string {
             if (v.empty()) return "a non-empty text";
             s.productName = std::string(v);
             return "";
         }},
        {"ads", "app_id", nonEmpty(&S::ads, &AdSettings::appId)},
        {"ads", "banner_id", nonEmpty(&S::ads, &AdSettings::bannerAdID)},
        {"ads", "interstitial_id", nonEmpty(&S::ads, &AdSettings::instertitialAdID)},
        {"ads", "reward_video_id", nonEmpty(&S::ads, &AdSettings::rewardVideoAdID)},
        {"leaderboard", "id", nonEmpty(&S::games, &GameServicesSettings::leaderboardId)},
        // The scores service; empty keeps the simulated client.
        {"leaderboard", "services_url",
         [](ServiceSettings& s, std::string_view v) -> std::string {
             const bool web = v.starts_with("http://") || v.starts_with("https://");
             // An empty value passes. Otherwise the scheme must be in lower case, and one blank,
             // quote or angle bracket anywhere refuses the address.
             if (!v.empty() && (!web || v.find_first_of(" \t\"'<>") != std::string_view::npos))
                 return "empty, or an address http://HOST:PORT or https://HOST";
             s.games.servicesUrl = std::string(v);
             while (s.games.servicesUrl.ends_with('/')) s.games.servicesUrl.pop_back();
             return "";
         }},
        {"store_page", "base", nonEmpty(&S::storePage, &StorePageSettings::base)},
        {"store_page", "package", nonEmpty(&S::storePage, &StorePageSettings::packageIdentifier)},
        {"simulated_ads", "load_latency", seconds(&S::simAds, &SimAdBehaviour::loadLatency, 60)},
        {"simulated_ads", "banner_failure_rate",
         rate(&S::simAds, &SimAdBehaviour::bannerFailureRate)},
        {"simulated_ads", "interstitial_failure_rate",
         rate(&S::simAds, &SimAdBehaviour::interstitialFailureRate)},
        {"simulated_ads", "reward_failure_rate",
         rate(&S::simAds, &SimAdBehaviour::rewardFailureRate)},
        {"simulated_ads", "video_seconds", seconds(&S::simAds, &SimAdBehaviour::videoSeconds, 60)},
        {"simulated_ads", "reward_amount",
         [](S& s, std::string_view v) -> std::string {
             double d = 0;
             // Only infinities and NaN are refused beyond malformed text; zero and negative
             // amounts are accepted.
             if (!parseDouble(v, d) || !std::isfinite(d)) return "a number";
             s.simAds.reward.amount = d;
             return "";
         }},
        {"simulated_ads", "reward_type",
         [](S& s, std::string_view v) -> std::string {
             s.simAds.reward.type = std::string(v);
             return "";
         }},
        {"simulated_ads", "auto_close",
         [](S& s, std::string_view v) -> std::string {
             if (v == "headless") {
                 s.simAds.autoClose = AdAutoClose::Headless;
             } else if (v == "always") {
                 s.simAds.autoClose = AdAutoClose::Always;
             } else if (v == "never") {
                 s.simAds.autoClose = AdAutoClose::Never;
             } else {
                 return "headless, always or never";
             }
             return "";
         }},
        {"simulated_ads", "close_after", seconds(&S::simAds, &SimAdBehaviour::closeAfter, 60)},
        {"simulated_ads", "interstitial_first_after",
         seconds(&S::simAds, &SimAdBehaviour::interstitialFirstAfter, 3600)},
        {"simulated_ads", "interstitial_min_interval",
         seconds(&S::simAds, &SimAdBehaviour::interstitialMinInterval, 3600)},
        {"simulated_ads", "interstitial_show_delay",
         seconds(&S::simAds, &SimAdBehaviour::interstitialShowDelay, 10)},
        {"simulated_ads", "seed", seed(&S::simAds, &SimAdBehaviour::seed)},
        {"simulated_game_services", "signed_in",
         flag(&S::simGames, &SimGameServicesBehaviour::signedInAtStart)},
        {"simulated_game_services", "sign_in_latency",
         seconds(&S::simGames, &SimGameServicesBehaviour::signInLatency, 60)},
        {"simulated_game_services", "sign_in_succeeds",
         flag(&S::simGames, &SimGameServicesBehaviour::signInSucceeds)},
        {"simulated_game_services", "score_latency",
         seconds(&S::simGames, &SimGameServicesBehaviour::scoreLatency, 10)},
        {"simulated_game_services", "score_failure_rate",
         rate(&S::simGames, &SimGameServicesBehaviour::scoreFailureRate)},
        {"simulated_game_services", "user_name",
         nonEmpty(&S::simGames, &SimGameServicesBehaviour::userName)},
        {"simulated_game_services", "email",
         anyText(&S::simGames, &SimGameServicesBehaviour::email)},
        {"simulated_game_services", "scores_file",
         nonEmpty(&S::simGames, &SimGameServicesBehaviour::scoresFile)},
        {"simulated_game_services", "seed", seed(&S::simGames, &SimGameServicesBehaviour::seed)},
    };
    return table;
}

// The value part of "key = value": unquoted (a quoted value keeps everything inside the
// quotes), or up to a " #" comment. False when a quote is not closed.
bool valueOf(std::string_view raw, std::string& out) {
    // Trimmed first so that the quote in `key = "text"` is the first character when it is tested
    // below.
    raw = trim(raw);
    if (!raw.empty() && raw.front() == '"') {
        // The search starts after the opening quote and knows no escapes, so a quoted value cannot
        // itself contain a double quote.
        const auto close = raw.find('"', 1);
        if (close == std::string_view::npos) return false;
        // After the closing quote only blanks or a comment may follow. Here the comment mark needs
        // no blank before it: `"a"# note` gives a.
        const std::string_view rest = trim(raw.substr(close + 1));
        if (!rest.empty() && rest.front() != '#' && rest.front() != ';') return false;
        // `close` counts the opening quote, hence the - 1: in `"a b"` it is 4, so 3 characters are
        // taken from index 1. For `""` it is 1 and the value is empty. Blanks inside the quotes
        // are kept.
        out = std::string(raw.substr(1, close - 1));
        return true;
    }
    // Starts at 1 because each step looks at the character before. A mark counts only after a
    // space or tab: "a#b" stays whole, "a #b" becomes "a".
    for (size_t i = 1; i < raw.size(); ++i)
        if ((raw[i] == '#' || raw[i] == ';') && (raw[i - 1] == ' ' || raw[i - 1] == '\t')) {
            raw = trim(raw.substr(0, i));
            break;
        }
    out = std::string(raw);
    return true;
}

// Builds the one-line message for every parse error, in the form "settings: SOURCE:LINE: what;
// ...".
std::string failure(std::string_view source, int line, const std::string& what) {
    return "settings: " + std::string(source) + ":" + std::to_string(line) + ": " + what +
           "; using the built-in defaults for every setting (fix that line)";
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::string settingsPath() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("SKARVEL_SETTINGS"); env && env[0]) return env;
    return std::string(SKARVEL_SOURCE_DIR) + "/settings/skarvel.ini";
}

// Goes line by line, looks each key up in keyTable() and lets that row's setter check and store
// the value in `s`. Each failure returns a fresh default object, which drops what `s` had gathered
// so far. A key given twice keeps its last value, and a section may be opened again.
ServiceSettings parseServiceSettings(std::string_view textIn, std::string_view source,
                                     std::string& error) {
    error.clear();
    // Starts with the built-in defaults, so a key absent from the file keeps its default.
    ServiceSettings s;
    std::string section;
    int lineNo = 0;
    size_t at = 0;
    // With <=, the piece after the last newline gets a pass too, even when empty. For "a\n" (size
    // 2) the passes start at 0 and 2; the second finds no newline and sets `at` to 3, which ends
    // the loop.
    while (at <= textIn.size()) {
        const size_t nl = textIn.find('\n', at);
        const std::string_view raw =
            textIn.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        at = nl == std::string_view::npos ? textIn.size() + 1 : nl + 1;
        // Counted before blank lines and comments are skipped, so the number matches the one an
        // editor shows.
        ++lineNo;
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line.front() == '[') {
            // The bracket must be the last character, so a comment after the header is refused. A
            // lone "[" fails here as well, which guarantees at least two characters for the
            // substr() below.
            if (line.back() != ']') {
                error = failure(source, lineNo, "a section line must look like [section]");
                return {};
            }
            // Inner blanks are dropped: "[ ads ]" is the section ads. "[]" gives an empty name,
            // which no row has, so it is reported as unknown.
            section = std::string(trim(line.substr(1, line.size() - 2)));
            bool known = false;
            for (const KeyDef& k : keyTable()) known = known || k.section == section;
            if (!known) {
                error = failure(source, lineNo, "unknown section [" + section + "]");
                return {};
            }
            continue;
        }
        // The first '=' splits the line, so a value may contain more of them, as an address with a
        // query does.
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            error =
                failure(source, lineNo, "expected key = value, got \"" + std::string(line) + "\"");
            return {};
        }
        const std::string_view key = trim(line.substr(0, eq));
        std::string value;
        if (!valueOf(line.substr(eq + 1), value)) {
            error = failure(source, lineNo,
                            "the quoted value of '" + std::string(key) + "' is not closed");
            return {};
        }
        const KeyDef* def = nullptr;
        // Section and key must both match, since "seed" exists in two sections.
        for (const KeyDef& k : keyTable())
            if (k.section == section && k.key == key) def = &k;
        // Keys before the first header land here too: `section` is still empty and matches no row.
        // The message tells the two cases apart.
        if (!def) {
            error = failure(source, lineNo,
                            section.empty()
                                ? "'" + std::string(key) + "' is outside any [section]"
                                : "unknown key '" + std::string(key) + "' in [" + section + "]");
            return {};
        }
        const std::string expected = def->set(s, value);
        if (!expected.empty()) {
            error =
                failure(source, lineNo,
                        "'" + std::string(key) + "' needs " + expected + ", got \"" + value + "\"");
            return {};
        }
    }
    return s;
}

ServiceSettings readServiceSettings(const std::string& path, std::string& error) {
    std::string text;
    // Three outcomes follow: a system error (`error` holds the errno), a file refused for its kind
    // or size (`error` is 0, `ok` false), or text to parse.
    const TextFileRead read = readTextFile(path, kTextFileLimit, text);
    // Tested before `ok`, which is false for system errors too; the other order would lose the
    // hint about restoring the file.
    if (read.error) {
        error = "settings: cannot read " + path + " (" + std::strerror(read.error) +
                "); using the built-in defaults (restore settings/skarvel.ini, or point "
                "SKARVEL_SETTINGS at a settings file)";
        return {};
    }
    if (!read.ok) {
        error = "settings: " + path + " " + read.why +
                "; using the built-in defaults (point SKARVEL_SETTINGS at a settings file)";
        return {};
    }
    // The path serves as the source name, so parse errors read "PATH:LINE". An empty file is valid
    // and gives the defaults without an error.
    return parseServiceSettings(text, path, error);
}

}  // namespace sk
