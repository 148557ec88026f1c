// The browser build packs its UI fonts cut down to the characters of web/font_ranges.txt: every
// label of every scene (built headless, a few seconds played, hidden panels included) must be
// written with those characters only, or a phone's browser would show it with holes.

// ---- Includes -------------------------------------------------------------------------------
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/scenes.h"
#include "platform/core/harness.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace sk {
namespace {

// ---- Internal helpers -----------------------------------------------------------------------

using Ranges = std::vector<std::pair<char32_t, char32_t>>;

// The "U+XXXX" and "U+XXXX-YYYY" lines of the ranges file.
Ranges readRanges(const std::string& path) {
    Ranges ranges;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        unsigned from = 0, to = 0;
        if (std::sscanf(line.c_str(), "U+%x-%x", &from, &to) == 2)
            ranges.emplace_back(char32_t(from), char32_t(to));
        else if (std::sscanf(line.c_str(), "U+%x", &from) == 1)
            ranges.emplace_back(char32_t(from), char32_t(from));
    }
    return ranges;
}

// The code points of UTF-8 text (a malformed byte stands for itself, and fails the check).
std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int extra = b < 0x80         ? 0
                          : (b >> 5) == 6  ? 1
                          : (b >> 4) == 14 ? 2
                          : (b >> 3) == 30 ? 3
                                           : -1;
        if (extra < 0 || i + size_t(extra) > text.size() - 1) {  // not UTF-8, or cut short
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : char32_t(b & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

// ---- Tests ----------------------------------------------------------------------------------

TEST(BrowserFonts, EveryLabelOfEverySceneIsInTheKeptCharacters) {
    const Ranges ranges = readRanges(SKARVEL_FONT_RANGES);
    ASSERT_GE(ranges.size(), 3u) << "no ranges read from " << SKARVEL_FONT_RANGES;
    auto kept = [&](char32_t c) {
        if (c == '\n' || c == '\t') return true;
        for (auto [from, to] : ranges)
            if (c >= from && c <= to) return true;
        return false;
    };
    Harness h;
    Engine& e = h.engine;
    e.log.setEcho(false);
    e.setStore(std::make_unique<SaveStore>(e.log));
    registerContent(e);
    size_t labels = 0;
    std::set<std::string> missing;
    for (const auto& scene : e.scenes.all()) {
        e.loadSceneNow(scene.name);
        h.runSeconds(3);
        e.forEachObject([&](SceneObject& o) {
            const Label* label = o.get<Label>();
            if (!label) return;
            ++labels;
            for (char32_t c : codePoints(label->text))
                if (!kept(c)) {
                    char code[16];
                    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
                    missing.insert(std::string(code) + " in \"" + label->text + "\" (" + o.name +
                                   ", scene " + scene.name + ")");
                }
        });
    }
    EXPECT_GT(labels, 20u);
    for (const std::string& m : missing) ADD_FAILURE() << m;
}

}  // namespace
}  // namespace sk
