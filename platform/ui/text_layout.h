// Text layout of a label: UTF-8 decoding, line breaks ("\n", and at spaces when wrapping),
// alignment in a rect, glyph quads in screen pixels. Internal to the UI library.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string_view>
#include <vector>

#include "platform/ui.h"

namespace sk::uitext {

// ---- Types ----------------------------------------------------------------------------------

struct TextParams {
    int pixelSize = 16;  // em size in pixels
    HAlign align = HAlign::Centre;
    VAlign valign = VAlign::Middle;
    bool wrap = false;        // break at spaces to fit rect.w
    float lineSpacing = 1.f;  // multiple of the font's line height
};

struct TextBlock {
    vec2 size{0.f};  // pixels: the widest line, and the height from the first line's top to
                     // the last line's bottom
    int lines = 0;
};

// ---- Public functions -----------------------------------------------------------------------

// The next code point of UTF-8 text at byte `i` (advancing `i`); malformed bytes give U+FFFD.
uint32_t nextCodepoint(std::string_view text, size_t& i);

// Lays `text` out in `rect` (screen pixels, y down) into `out` (cleared first). Allocates only
// when `out` or the internal line list must grow.
TextBlock layoutText(const Font& font, std::string_view text, const ScreenRect& rect,
                     const TextParams& params, std::vector<UIGlyph>& out);

}  // namespace sk::uitext
