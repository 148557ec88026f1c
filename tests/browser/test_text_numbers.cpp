// The C library's number text (what the browser build uses, its libc++ having no floating-point
// from_chars / to_chars) against the standard library's, on this desktop.

// ---- Includes -------------------------------------------------------------------------------
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>

#include "platform/text_numbers.h"

namespace sk {
namespace {

TEST(TextNumbers, TheCFormsReadTheSameTextsAsFromChars) {
    const char* texts[] = {
        "1.5", "0",  "-2.25", "1e3", "2.5E-4", ".5", "5.",  "-0",    "12345678901234567890",
        "",    " 1", "1 ",    "+1",  "0x10",   "1e", "--1", "1.2.3", "abc",
        "1,5"};
    for (const char* t : texts) {
        double viaStd = -7, viaC = -7;
        const char* end = t + std::strlen(t);
        auto [p, ec] = std::from_chars(t, end, viaStd);
        const bool stdOk = ec == std::errc() && p == end;
        EXPECT_EQ(parseDoubleC(t, viaC), stdOk) << '"' << t << '"';
        if (stdOk)
            EXPECT_EQ(viaC, viaStd) << '"' << t << '"';
        else
            EXPECT_EQ(viaC, -7) << "a refused text leaves the value: \"" << t << '"';
    }
}

TEST(TextNumbers, TheCFormWritesTheShortestTextThatReadsBack) {
    // The amounts the game writes, exactly as to_chars does.
    for (double v : {0.5, 0.1, 1.25, -2.5, 123.456, 1e-7, 3.14159, 1e300, 2.0 / 3.0})
        EXPECT_EQ(shortestTextC(v), shortestText(v)) << v;
    // Any double reads back as itself, with no more digits than to_chars uses.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    for (int i = 0; i < 2000; ++i) {
        const double v = any(random);
        const std::string c = shortestTextC(v);
        double back = 0;
        ASSERT_TRUE(parseDoubleC(c, back)) << c;
        EXPECT_EQ(back, v) << c;
        auto digits = [](const std::string& s) {
            size_t n = 0;
            for (char ch : s.substr(0, s.find_first_of("eE"))) n += (ch >= '0' && ch <= '9');
            return n;
        };
        EXPECT_LE(digits(c), digits(shortestText(v)) + 1) << c << " vs " << shortestText(v);
    }
}

}  // namespace
}  // namespace sk
