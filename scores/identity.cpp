// Tokens, hashes, names, tags and weeks.

// ---- Includes -------------------------------------------------------------------------------
#include "scores/identity.h"

#include "platform/core/display_name.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace sk::scores {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Writes the high nibble of each byte first, in lower case, so `n` bytes give 2n characters: 0x3F
// becomes "3f".
std::string hex(const unsigned char* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    return out;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::string newToken() {
    unsigned char bytes[32];
    // RAND_bytes reports success as exactly 1; on anything else the buffer is not random and must
    // not become a token.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("the system's random generator failed");
    return hex(bytes, sizeof bytes);
}

std::string sha256Hex(std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    // EVP_Digest sets this to the digest's real length, 32 for SHA-256, so only that part of the
    // larger buffer is written out.
    unsigned int n = 0;
    if (EVP_Digest(data.data(), data.size(), out, &n, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return hex(out, n);
}

std::string checkDisplayName(std::string_view name) {
    return displayNameProblem(name);
}

std::string nameKey(std::string_view name) {
    std::string key(name);
    // Only ASCII capitals change, whatever the locale. These keys are stored with the accounts, so
    // a different folding here would no longer match the rows already written.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return key;
}

std::string generatedName(uint64_t seed) {
    // The remainder is 0 to 8999, so the number has four digits: seed 12821 gives 3821 and "Runner
    // 4821". Different seeds can give the same name.
    return "Runner " + std::to_string(1000 + seed % 9000);
}

std::string accountTag(int64_t accountId) {
    // A bijective scramble of the id, so neighbouring accounts get unrelated tags.
    uint64_t x = uint64_t(accountId) * 0x9E3779B97F4A7C15ull;
    // Folds high bits into the low 20, the only ones the tag uses. Four characters of 32 allow
    // 1,048,576 tags, so two accounts can share one.
    x ^= x >> 29;
    static const char alphabet[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";  // no 0/O, 1/I
    std::string tag = "#";
    for (int i = 0; i < 4; ++i) {
        tag += alphabet[x & 31];
        x >>= 5;
    }
    return tag;
}

int64_t weekStart(int64_t unixSeconds) {
    const int64_t day = 86400;
    // Division truncates toward zero: -1 second gives day 0 with remainder -1, which the next line
    // turns into day -1.
    int64_t days = unixSeconds / day;
    if (unixSeconds % day < 0) --days;  // floor for moments before 1970
    // 1970-01-01 was a Thursday: Monday is 3 days before day 0.
    const int64_t sinceMonday = ((days + 3) % 7 + 7) % 7;
    return (days - sinceMonday) * day;
}

}  // namespace sk::scores
