// Names, tokens, tags and weeks.
#include <gtest/gtest.h>

#include <set>

#include "scores/identity.h"

namespace sk::scores {
namespace {

// Pins down the rules for names, tokens, account tags and week starts by calling the functions
// directly, with no database. A name check answers with an empty string when the name is accepted
// and with a reason otherwise, so the table compares emptiness with `ok`.
TEST(ScoresIdentity, DisplayNames) {
    struct Case {
        std::string name;
        bool ok;
    };
    const Case cases[] = {
        {"Ada", true},
        {"runner_57 - x", true},
        {"ABCDEFGHIJKLMNOP", true},    // 16
        {"ABCDEFGHIJKLMNOPQ", false},  // 17
        {"Al", false},
        {"<b>x</b>", false},
        {"a&amp;b", false},
        {"Zoë", false},  // letters are ASCII ones
        {std::string(400, 'a'), false},
        {" Ada", false},
        {"Ada ", false},
        {"A  da", false},
        {"a\nb", false},
        {std::string("ab\0c", 4), false},
        {"Robert'); DROP", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkDisplayName(c.name).empty(), c.ok) << '"' << c.name << '"';
    EXPECT_EQ(nameKey("AdA_9"), "ada_9");
    // A generated name must pass the same check as a typed one.
    EXPECT_EQ(checkDisplayName(generatedName(123456789)), "");
}

TEST(ScoresIdentity, TokensAreFreshAndOnlyTheirHashIsKept) {
    const std::string a = newToken(), b = newToken();
    // 64 hex digits carry 32 bytes.
    EXPECT_EQ(a.size(), 64u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The known SHA-256 of "abc".
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(ScoresIdentity, TagsTellNeighbouringAccountsApart) {
    std::set<std::string> tags;
    for (int64_t id = 1; id <= 1000; ++id) tags.insert(accountTag(id));
    // Five characters can collide, so up to 19 repeats in 1000 are allowed: a tag helps tell
    // namesakes apart but is no unique key.
    EXPECT_GT(tags.size(), 980u);
    EXPECT_EQ(accountTag(42), accountTag(42));
    EXPECT_EQ(accountTag(42).size(), 5u);
}

TEST(ScoresIdentity, WeeksStartMondayAtMidnightUtc) {
    struct Case {
        int64_t at, start;
    };
    const int64_t monday = 1798416000;  // Monday 2026-12-28 00:00:00 UTC
    // Both edges of the week are tried: its last second stays in it and the next one starts a new
    // week. Time 0 is three days after its Monday, so the start is negative, and -1, late on
    // Wednesday, shares it.
    const Case cases[] = {
        {monday, monday},
        {monday + 1, monday},
        {monday - 1, monday - 7 * 86400},  // Sunday 23:59:59 belongs to the week before
        {monday + 7 * 86400 - 1, monday},
        {monday + 7 * 86400, monday + 7 * 86400},
        {0, -3 * 86400},  // 1970-01-01 was a Thursday
        {-1, -3 * 86400},
    };
    for (const Case& c : cases) EXPECT_EQ(weekStart(c.at), c.start) << c.at;
}

}  // namespace
}  // namespace sk::scores
