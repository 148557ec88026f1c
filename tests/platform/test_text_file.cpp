// Tests of reading a bounded file whole: every size reads back byte for byte, up to and at the
// limit, and one byte past it is refused.

// ---- Includes -------------------------------------------------------------------------------
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/text_file.h"

namespace sk {
namespace {

// ---- Helpers --------------------------------------------------------------------------------

// `size` bytes in a pattern that shows a byte read twice, skipped or left as zero.
std::string patterned(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = char('a' + (i * 7 + i / 251) % 26);
    return s;
}

std::string writeTemp(const std::string& bytes) {
    const std::string path = ::testing::TempDir() + "text_file_" + std::to_string(getpid()) + "_" +
                             std::to_string(bytes.size());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
    }
    return path;
}

// ---- Tests ----------------------------------------------------------------------------------

TEST(TextFile, EverySizeUpToTheLimitReadsBackWholeAndOnePastIsRefused) {
    constexpr size_t kLimit = 300000;
    struct Case {
        size_t size;
        bool ok;
    };
    // Around the first buffer (4096), around its doublings, and around the limit.
    const Case cases[] = {{0, true},           {1, true},          {4095, true},
                          {4096, true},        {4097, true},       {8193, true},
                          {70000, true},       {kLimit - 1, true}, {kLimit, true},
                          {kLimit + 1, false}, {kLimit * 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        const std::string bytes = patterned(c.size);
        const std::string path = writeTemp(bytes);
        std::string text = "left over";
        const TextFileRead r = readTextFile(path, kLimit, text);
        EXPECT_EQ(r.ok, c.ok) << r.why;
        if (c.ok) {
            EXPECT_EQ(text.size(), bytes.size());
            EXPECT_TRUE(text == bytes);
        } else {
            EXPECT_TRUE(text.empty());
            EXPECT_EQ(r.why, "is larger than " + std::to_string(kLimit) + " bytes");
        }
        std::remove(path.c_str());
    }
}

// A file whose size reads as 0 though it holds megabytes (the kernel's symbol list): the buffer
// grows as the reading goes, and the limit still holds.
TEST(TextFile, AFileLargerThanItsStatedSizeIsReadToTheEnd) {
    const std::string path = "/proc/kallsyms";
    std::ifstream in(path, std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    if (expected.size() < 100000) GTEST_SKIP() << path << " is not readable here";
    std::string text;
    const TextFileRead whole = readTextFile(path, 64 << 20, text);
    ASSERT_TRUE(whole.ok) << whole.why;
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected);
    const TextFileRead bounded = readTextFile(path, expected.size() / 2, text);
    EXPECT_FALSE(bounded.ok);
    EXPECT_TRUE(text.empty());
}

TEST(TextFile, AMissingFileGivesItsErrorAndAnEmptyText) {
    std::string text = "left over";
    const TextFileRead r = readTextFile(::testing::TempDir() + "no_such_text_file", 100, text);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, ENOENT);
    EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace sk
