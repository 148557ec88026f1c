// The user's base folders by the XDG base directory rules: the folder a variable names, when it
// names an absolute one (a relative value is invalid and ignored), or else the conventional one
// under $HOME.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdlib>
#include <optional>
#include <string>

namespace sk {

// `variable` ("XDG_DATA_HOME", "XDG_CACHE_HOME") or $HOME + `underHome` (".local/share",
// ".cache"); nothing when neither is set.
inline std::optional<std::string> baseDirectory(const char* variable, const char* underHome) {
    const char* set = std::getenv(variable);
    if (set && set[0] == '/') return std::string(set);
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/" + underHome;
    return std::nullopt;
}

}  // namespace sk
