// Labels: line breaks, alignment, wrapping, the layout cache, measuring, glyph quads that match
// the rasteriser, UTF-8 decoding, and a missing font file.

#include <gtest/gtest.h>

#include "platform/ui/text_layout.h"
#include "tests/ui/ui_fixture.h"

namespace sk {
namespace {

using test::UIScene;

// Label layout is checked through numbers: a test builds its own scene, sets text or style, has
// the UI system lay out or list the frame, and compares glyph quads, text sizes or counters with
// what the rect and the font demand. Glyph positions are judged by bounding boxes in screen
// pixels, with tolerances given as fractions of the font size. Layout runs only when a test calls
// updateLayout or drawList or steps the harness, so glyphs are read after such a call. The decoder
// test needs no scene.
struct Box {
    // The box starts inside out, so the first quad added sets all four sides.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void add(const ScreenRect& r) {
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
    }
};

Box boxOf(std::span<const UIGlyph> glyphs) {
    Box b;
    for (const UIGlyph& g : glyphs) b.add(g.quad);
    return b;
}

// The default screen equals the 1080×1920 reference, so the 60 pixel font is 60 screen pixels and
// the tolerances below are 9 (0.15), 15 (0.25) and 24 (0.4) pixels.
TEST(UIText, LineBreaksAndAlignmentPlaceTheGlyphsInTheRect) {
    const float px = 60;
    for (HAlign h : {HAlign::Left, HAlign::Centre, HAlign::Right}) {
        for (VAlign v : {VAlign::Top, VAlign::Middle, VAlign::Bottom}) {
            SCOPED_TRACE(testing::Message() << "h " << int(h) << " v " << int(v));
            UIScene s;
            Label& l = ui::label(s.root(), "Guide", "Guide\nopen", ui::centred({0, 0}, {800, 400}),
                                 {.fontSize = px, .align = h, .valign = v});
            s.system().updateLayout();
            const ScreenRect r = l.object().get<UIRect>()->screenRect();
            ASSERT_EQ(l.lineCount(), 2);
            ASSERT_EQ(l.glyphs().size(), 9u);  // "Guide" and "open"; the line break draws nothing
            // Glyphs come in text order, so the first five are "Guide" and the rest "open"; the
            // size assertion above keeps both subspans in range.
            const Box first = boxOf(l.glyphs().subspan(0, 5)),
                      second = boxOf(l.glyphs().subspan(5));
            EXPECT_GT(second.y0, first.y0 + px * 0.9f) << "the second line is below the first";
            // Each line is checked by itself, because the two words differ in width: aligning the
            // block as a whole would leave the shorter line off its edge or centre.
            for (const Box& line : {first, second}) {
                if (h == HAlign::Left) {
                    EXPECT_NEAR(line.x0, r.x, px * 0.15f);
                }
                if (h == HAlign::Right) {
                    EXPECT_NEAR(line.x1, r.x + r.w, px * 0.15f);
                }
                if (h == HAlign::Centre) {
                    EXPECT_NEAR((line.x0 + line.x1) / 2, r.x + r.w / 2, px * 0.15f);
                }
            }
            const Box all = boxOf(l.glyphs());
            if (v == VAlign::Top) {
                EXPECT_GE(all.y0, r.y);
                EXPECT_LT(all.y0, r.y + px * 0.4f);
            }
            if (v == VAlign::Bottom) {
                EXPECT_LE(all.y1, r.y + r.h);
                EXPECT_GT(all.y1, r.y + r.h - px * 0.4f);
            }
            // The quads bound the ink, not the line boxes, and "open" has a descender, so the
            // middle is only expected within 15 pixels.
            if (v == VAlign::Middle) {
                EXPECT_NEAR((all.y0 + all.y1) / 2, r.centre().y, px * 0.25f);
            }
        }
    }
}

TEST(UIText, UnchangedTextIsNotLaidOutAgain) {
    UIScene s;
    Label& coins = ui::label(s.root(), "Coins", "0", ui::centred({0, 0}, {400, 100}));
    UISystem& ui = s.system();
    // The first draw list lays the label out; the counter is read after it, so the later checks
    // count only further layouts.
    ui.drawList();
    const uint64_t first = ui.textLayouts();
    for (int i = 0; i < 10; ++i) {  // game code sets the same text every physics step
        // The assigned string is a new object with an equal value, so the cache has to compare
        // contents, not note that an assignment took place.
        coins.text = std::string("0");
        s.h.step();
        ui.drawList();
    }
    EXPECT_EQ(ui.textLayouts(), first);

    coins.text = "150";
    ui.drawList();
    EXPECT_EQ(ui.textLayouts(), first + 1);
    EXPECT_EQ(coins.glyphs().size(), 3u);
    const int px = coins.pixelSize();

    // The text stays "150" and only the scale halves, so the pixel size has to be part of what the
    // cache compares.
    s.engine().setScreenSize({540, 960});  // a new rect: laid out again at the new scale
    ui.drawList();
    EXPECT_EQ(ui.textLayouts(), first + 2);
    EXPECT_EQ(coins.pixelSize(), px / 2);
}

TEST(UIText, WrappingKeepsLinesInsideTheRect) {
    UIScene s;
    Label& l = ui::label(s.root(), "Hint", "Draw a wind zone with your finger to push the arrow",
                         ui::centred({0, 0}, {420, 600}), {.fontSize = 50, .align = HAlign::Left});
    l.wrap = true;
    s.system().updateLayout();
    const ScreenRect r = l.object().get<UIRect>()->screenRect();
    EXPECT_GE(l.lineCount(), 3);
    const Box all = boxOf(l.glyphs());
    EXPECT_GE(all.x0, r.x - 1);
    EXPECT_LE(all.x1, r.x + r.w + 1);
    EXPECT_LE(l.textSize().x, r.w);

    // Neither text nor rect changes here, so the wrap flag by itself must cause a new layout; the
    // single line then runs past the rect instead of being shrunk to it.
    l.wrap = false;
    s.system().updateLayout();
    EXPECT_EQ(l.lineCount(), 1);
    EXPECT_GT(l.textSize().x, r.w);
}

TEST(UIText, MeasuringGivesWidthsAndLineHeights) {
    UIScene s;
    UISystem& ui = s.system();
    const vec2 wide = ui.measureText("WW", 40), narrow = ui.measureText("ii", 40);
    const vec2 one = ui.measureText("Best = 5", 40), two = ui.measureText("Best\n= 5", 40);
    EXPECT_GT(wide.x, narrow.x * 2);
    EXPECT_GT(one.y, 40 * 0.9f);
    EXPECT_LT(one.y, 40 * 1.4f);
    EXPECT_GT(two.y, one.y * 1.8f);
    // The width is that of the longest line, and "Best" alone is shorter than "Best = 5".
    EXPECT_LT(two.x, one.x);
    EXPECT_GT(ui.measureText("Best", 40, true).x, ui.measureText("Best", 40).x);  // bold is wider
    // Empty text measures zero in height too, not one line height.
    EXPECT_EQ(ui.measureText("", 40), vec2(0));
}

TEST(UIText, GlyphQuadsHaveTheSizeOfTheRasterisedBitmaps) {
    UIScene s({540, 960});
    // Seven UTF-8 bytes make four glyphs: one byte each for A and g, three for the euro sign, two
    // for é.
    Label& l = ui::label(s.root(), "Price", "Ag\xE2\x82\xAC\xC3\xA9",
                         ui::centred({0, 0}, {600, 200}), {.fontSize = 80, .bold = true});
    const std::vector<UIDrawItem>& items = s.system().drawList();
    ASSERT_EQ(items.size(), 1u);
    const UIDrawItem& item = items[0];
    ASSERT_EQ(item.kind, UIDrawItem::Kind::Text);
    ASSERT_NE(item.font, nullptr);
    EXPECT_EQ(item.pixelSize, 40);  // 80 reference pixels at half scale
    std::vector<uint32_t> codepoints;
    std::vector<uint8_t> bitmap;
    for (const UIGlyph& g : item.glyphs) {
        codepoints.push_back(g.codepoint);
        int w = 0, h = 0;
        item.font->rasterize(g.codepoint, item.pixelSize, bitmap, w, h);
        EXPECT_EQ(float(w), g.quad.w);
        EXPECT_EQ(float(h), g.quad.h);
        // A value above 128 shows that the bitmap holds real ink; matching sizes alone would also
        // pass for a blank one.
        EXPECT_GT(*std::max_element(bitmap.begin(), bitmap.end()), 128);
        EXPECT_EQ(g.quad.x, std::floor(g.quad.x));  // whole pixels
    }
    EXPECT_EQ(codepoints, (std::vector<uint32_t>{'A', 'g', 0x20AC, 0xE9}));
    // The draw item refers to the label's own glyph array, not to a copy.
    EXPECT_EQ(item.glyphs.data(), l.glyphs().data());
}

TEST(UIText, Utf8DecodingReplacesMalformedBytes) {
    // A malformed sequence yields one U+FFFD for all its bytes, as with the two of the overlong
    // form, but a valid byte after it is kept: the z survives.
    const struct {
        const char* bytes;
        std::vector<uint32_t> codepoints;
    } cases[] = {
        {"a\xC3\xA9", {'a', 0xE9}},      {"\xE2\x82\xAC!", {0x20AC, '!'}},
        {"\xF0\x9F\x98\x80", {0x1F600}}, {"\xE2\x82", {0xFFFD}},  // cut short
        {"\x80z", {0xFFFD, 'z'}},                                 // a stray continuation byte
        {"\xC0\xAF", {0xFFFD}},                                   // an overlong form
        {"\xED\xA0\x80", {0xFFFD}},                               // a surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string_view text = c.bytes;
        std::vector<uint32_t> got;
        // nextCodepoint moves i past what it read, so the loop has no step of its own. For the
        // euro sign and "!" i goes 0, 3, 4.
        for (size_t i = 0; i < text.size();) got.push_back(uitext::nextCodepoint(text, i));
        EXPECT_EQ(got, c.codepoints);
    }
}

TEST(UIText, MissingFontFileGivesOneErrorLineAndNoText) {
    UIScene s;
    UISystem& ui = s.system();
    ui.regularFontFile = "/nonexistent/Regular.ttf";
    ui.boldFontFile = "/nonexistent/Bold.ttf";
    s.errors.expect("UI font \"/nonexistent/Regular.ttf\" cannot be read");
    s.errors.expect("UI font \"/nonexistent/Bold.ttf\" cannot be read");
    // The local variable ui does not hide the namespace: before :: the language looks up only
    // namespaces, types and templates.
    Label& plain = ui::label(s.root(), "A", "Score", ui::centred({0, 200}, {400, 100}));
    Label& bold =
        ui::label(s.root(), "B", "Best", ui::centred({0, -200}, {400, 100}), {.bold = true});
    ui::image(s.root(), "Icon", ui::centred({0, 0}, {100, 100}));
    // The text changes on each round, so the label needs a new layout each time, and a font that
    // failed to load must not be reported again.
    for (int i = 0; i < 5; ++i) {
        s.h.step();
        plain.text = std::to_string(i);
        EXPECT_EQ(ui.drawList().size(), 1u);  // only the image
    }
    EXPECT_EQ(plain.textSize(), vec2(0));
    EXPECT_EQ(bold.textSize(), vec2(0));
    EXPECT_EQ(ui.measureText("Score", 40), vec2(0));
    // The comparison adds 0 or 1 per entry; the count catches a repeated line, not just a wrong
    // one.
    size_t errors = 0;
    for (const LogEntry& e : s.engine().log.entries())
        errors += e.level == LogLevel::Error && e.text.find("cannot be read") != std::string::npos;
    EXPECT_EQ(errors, 2u);  // one per file
}

}  // namespace
}  // namespace sk
