// A player's display name on the scores service: 3 to 16 letters (a-z, A-Z), digits, spaces,
// '-' and '_', neither starting nor ending with a space nor with two in a row. The service
// refuses any other (scores/identity.h) and the game checks a name the same way before sending
// it, with the same reasons.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>
#include <string_view>

namespace sk {

inline bool isDisplayNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_';
}

// "" for a good name, else the reason shown to the player.
inline std::string displayNameProblem(std::string_view name) {
    if (name.size() < 3) return "A name has at least 3 characters.";
    if (name.size() > 16) return "A name has at most 16 characters.";
    for (char c : name)
        if (!isDisplayNameChar(c)) return "A name has only letters, digits, spaces, '-' and '_'.";
    if (name.front() == ' ' || name.back() == ' ' || name.find("  ") != std::string_view::npos)
        return "A name neither starts nor ends with a space, nor has two in a row.";
    return "";
}

}  // namespace sk
