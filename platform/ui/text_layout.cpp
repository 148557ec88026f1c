// Text layout: UTF-8 decoding, line breaking and alignment into glyph quads.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cmath>

#include "platform/ui/text_layout.h"

namespace sk::uitext {

// ---- Types ----------------------------------------------------------------------------------

namespace {

// The range is half-open and leaves out the newline or space that ended the line; the width leaves
// it out as well.
struct Line {
    size_t begin, end;  // bytes of the text
    float width;        // pixels
};

// ---- Internal helpers -----------------------------------------------------------------------

constexpr uint32_t kReplacement = 0xFFFD;

// Pen advance of a line's bytes [b, e), kerning included.
float measure(const Font& font, std::string_view text, size_t b, size_t e, int px) {
    float w = 0;
    // 0 means there is no previous character, so no kerning is applied at the start of a line.
    uint32_t prev = 0;
    for (size_t i = b; i < e;) {
        const uint32_t cp = nextCodepoint(text, i);
        // Skipped without touching prev, so "\r\n" behaves exactly like "\n".
        if (cp == '\r') continue;
        if (prev) w += font.kerning(prev, cp, px);
        w += font.glyph(cp, px).advance;
        prev = cp;
    }
    return w;
}

// Splits the text into lines at "\n" and, when wrapping, at the last space that keeps a line
// within `maxWidth` (a word longer than the width is broken between characters).
void breakLines(const Font& font, std::string_view text, const TextParams& p, float maxWidth,
                std::vector<Line>& lines) {
    lines.clear();
    if (text.empty()) return;
    // Without a positive width nothing could fit, so only newlines break lines then.
    const bool wrap = p.wrap && maxWidth > 0;
    // npos marks a line that has no space to break at yet; it is reset whenever a new line starts.
    size_t lineStart = 0, lastSpace = std::string_view::npos, afterSpace = 0;
    float width = 0, widthAtSpace = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const uint32_t cp = nextCodepoint(text, i);
        if (cp == '\n') {
            // Text that ends in a newline gets an empty last line from the push after the loop:
            // "a\\n" makes two lines.
            lines.push_back({lineStart, at, width});
            lineStart = i;
            width = 0;
            prev = 0;
            lastSpace = std::string_view::npos;
            continue;
        }
        if (cp == '\r') continue;
        const float adv = font.glyph(cp, p.pixelSize).advance +
                          (prev ? font.kerning(prev, cp, p.pixelSize) : 0.f);
        // The test on `at` keeps at least one character on each wrapped line, so a width narrower
        // than a single glyph does not produce empty lines.
        if (wrap && width + adv > maxWidth && at > lineStart) {
            if (cp == ' ') {  // the space that overflows ends the line
                lines.push_back({lineStart, at, width});
                lineStart = i;
                width = 0;
                prev = 0;
                lastSpace = std::string_view::npos;
                continue;
            }
            if (lastSpace != std::string_view::npos) {
                // The space goes to neither line. With 10 px per character, no kerning and a width
                // of 40, "ab cd" overflows at "d": "ab" is stored with width 20 and the next line
                // starts at "c".
                lines.push_back({lineStart, lastSpace, widthAtSpace});
                lineStart = afterSpace;
                // Measured afresh up to and including the current character, because the running
                // width also holds the text before the break and the kerning against the space.
                width = measure(font, text, lineStart, i, p.pixelSize);
            } else {
                // No space to go back to, so the break falls before the current character: "abcde"
                // at 10 px each in a width of 30 becomes "abc" and "de".
                lines.push_back({lineStart, at, width});
                lineStart = at;
                width = font.glyph(cp, p.pixelSize).advance;
            }
            lastSpace = std::string_view::npos;
            prev = cp;
            continue;
        }
        if (cp == ' ') {
            lastSpace = at;
            // Taken before the space's own advance is added, so a line broken here is aligned
            // without its trailing space.
            widthAtSpace = width;
            afterSpace = i;
        }
        width += adv;
        prev = cp;
    }
    lines.push_back({lineStart, text.size(), width});
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

uint32_t nextCodepoint(std::string_view s, size_t& i) {
    // The cast through uint8_t matters where char is signed: bytes from 0x80 up would otherwise
    // turn into huge values. The caller must pass i below s.size().
    const auto byte = [&](size_t k) { return uint32_t(uint8_t(s[k])); };
    const uint32_t c = byte(i++);
    if (c < 0x80) return c;
    int extra = 0;
    uint32_t cp = 0;
    // The lead byte gives the number of bytes to follow and the top bits. For E2 82 AC, extra is 2
    // and cp goes 0x2, 0x82, 0x20AC.
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return kReplacement;  // a stray continuation byte or an invalid lead byte
    }
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so decoding resumes with it: a cut-off sequence
        // followed by "A" gives U+FFFD and then "A".
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    // The smallest code point that needs each length, indexed by the number of extra bytes. It
    // rejects overlong forms such as C0 80, which decodes to 0, below 0x80; the line after also
    // rejects surrogates and values above 0x10FFFF.
    static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

TextBlock layoutText(const Font& font, std::string_view text, const ScreenRect& rect,
                     const TextParams& p, std::vector<UIGlyph>& out) {
    static std::vector<Line> lines;  // main thread only; kept to avoid allocating per layout
    out.clear();
    breakLines(font, text, p, rect.w, lines);
    TextBlock block;
    block.lines = int(lines.size());
    // Reached only for empty text; the block then has zero size and no lines.
    if (lines.empty()) return block;

    const Font::Metrics m = font.metrics(p.pixelSize);
    const float lineHeight = (m.ascent + m.descent + m.lineGap) * p.lineSpacing;
    // Line spacing affects only the distance between baselines. With ascent 12, descent 4, gap 2
    // and spacing 1.5, a step is 27 and three lines are 16 + 54 = 70 high.
    const float height = m.ascent + m.descent + float(lines.size() - 1) * lineHeight;
    float top = rect.y;
    // Nothing is clamped: text taller than the rect sticks out equally above and below, and with
    // Bottom it sticks out above.
    if (p.valign == VAlign::Middle) top = rect.y + (rect.h - height) * 0.5f;
    if (p.valign == VAlign::Bottom) top = rect.y + rect.h - height;

    float widest = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        widest = std::max(widest, line.width);
        float pen = rect.x;
        if (p.align == HAlign::Centre) pen = rect.x + (rect.w - line.width) * 0.5f;
        if (p.align == HAlign::Right) pen = rect.x + rect.w - line.width;
        // Computed from the top for each line rather than from the previous baseline, so rounding
        // errors do not add up over many lines.
        const float baseline = std::round(top + m.ascent + float(k) * lineHeight);
        uint32_t prev = 0;
        for (size_t i = line.begin; i < line.end;) {
            const uint32_t cp = nextCodepoint(text, i);
            // Skipping and kerning follow the same rules as breakLines, so the drawn line matches
            // the width used to align it.
            if (cp == '\r') continue;
            if (prev) pen += font.kerning(prev, cp, p.pixelSize);
            const Font::Glyph g = font.glyph(cp, p.pixelSize);
            // Glyphs without any area, such as a space, give no quad but still move the pen.
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                out.push_back({cp,
                               {std::round(pen) + float(g.x0), baseline + float(g.y0),
                                float(g.x1 - g.x0), float(g.y1 - g.y0)}});
            }
            // The pen keeps its fraction; only the quad's position is rounded, so spacing does not
            // drift along the line.
            pen += g.advance;
            prev = cp;
        }
    }
    block.size = {widest, height};
    return block;
}

}  // namespace sk::uitext
