// Accounts' identity: tokens, their stored hashes, display names and the tags that tell apart
// players of the same name, and the week a moment falls in.
//
// A token is 32 random bytes from the system's generator, written as 64 hex digits; the service
// keeps only its SHA-256 (a token carries 256 bits of chance, so a plain hash cannot be searched
// back). A display name is 3 to 16 characters of letters, digits, spaces, '-' and '_', starting
// and ending with neither a space nor repeated spaces (ASCII letters; markup or control
// characters never pass). Two names that differ only in case are the same name.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <string>
#include <string_view>

namespace sk::scores {

// ---- Functions ------------------------------------------------------------------------------

// A fresh token: 64 hex digits from the system's random generator.
std::string newToken();
// The SHA-256 of `data`, as 64 hex digits.
std::string sha256Hex(std::string_view data);
// "" when `name` is a display name, else the reason the player can be shown.
std::string checkDisplayName(std::string_view name);
// The key names are compared by: the name in lower case.
std::string nameKey(std::string_view name);
// A name for a new account that chose none ("Runner 4821"), from `seed`.
std::string generatedName(uint64_t seed);
// The short tag shown after a name where names collide ("#K3Q7"), from the account's id.
std::string accountTag(int64_t accountId);
// The start of the week (Monday 00:00 UTC) holding `unixSeconds`, in Unix seconds.
int64_t weekStart(int64_t unixSeconds);

}  // namespace sk::scores
