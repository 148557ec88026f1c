// TrueType faces: loading, vertical metrics, glyph metrics (cached) and rasterising, on
// stb_truetype. This is the one file that compiles stb_truetype's implementation.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/ui.h"

// stb_truetype's implementation, with the warnings its code gives under -Wall -Wextra quietened.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wcast-qual"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

struct Font::Impl {
    std::vector<unsigned char> data;  // the file; stb_truetype reads it in place
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
    struct Cached {
        Glyph glyph;
        int index;
    };
    mutable std::unordered_map<uint64_t, Cached> glyphs;  // by (code point, pixel size)
    mutable std::unordered_map<uint32_t, int> indices;    // code point → glyph index

    float scale(int pixelSize) const {
        return stbtt_ScaleForMappingEmToPixels(&info, float(pixelSize));
    }
    int index(uint32_t cp) const {
        auto it = indices.find(cp);
        if (it != indices.end()) return it->second;
        const int i = stbtt_FindGlyphIndex(&info, int(cp));
        indices.emplace(cp, i);
        return i;
    }
    const Cached& cached(uint32_t cp, int pixelSize) const {
        const uint64_t key = (uint64_t(cp) << 24) | uint64_t(uint32_t(pixelSize) & 0xffffffu);
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return it->second;
        const int gi = index(cp);
        const float s = scale(pixelSize);
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, gi, &adv, &lsb);
        Cached c{};
        c.index = gi;
        c.glyph.advance = float(adv) * s;
        stbtt_GetGlyphBitmapBox(&info, gi, s, s, &c.glyph.x0, &c.glyph.y0, &c.glyph.x1,
                                &c.glyph.y1);
        return glyphs.emplace(key, c).first->second;
    }
};

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Every face loaded in this process, by path (nullptr: the file could not be used).
std::map<std::string, std::unique_ptr<Font>, std::less<>>& loadedFonts() {
    static std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts;
    return fonts;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

Font::Font(std::string path) : path_(std::move(path)), impl_(new Impl) {}
Font::~Font() {
    delete impl_;
}

const Font* Font::load(const std::string& path) {
    auto& fonts = loadedFonts();
    if (auto it = fonts.find(path); it != fonts.end()) return it->second.get();
    std::unique_ptr<Font> font(new Font(path));
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    bool ok = false;
    if (in) {
        Impl& im = *font->impl_;
        // The whole file in one read, its size known first (not one character at a time).
        const std::streamoff size = in.tellg();
        in.seekg(0);
        if (size > 0) {
            im.data.resize(size_t(size));
            if (!in.read(reinterpret_cast<char*>(im.data.data()), size)) im.data.clear();
        }
        const int offset = im.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(im.data.data(), 0);
        ok = offset >= 0 && stbtt_InitFont(&im.info, im.data.data(), offset) != 0;
        if (ok) stbtt_GetFontVMetrics(&im.info, &im.ascent, &im.descent, &im.lineGap);
    }
    if (!ok) font.reset();
    return fonts.emplace(path, std::move(font)).first->second.get();
}

Font::Metrics Font::metrics(int pixelSize) const {
    const float s = impl_->scale(pixelSize);
    return {float(impl_->ascent) * s, -float(impl_->descent) * s, float(impl_->lineGap) * s};
}

Font::Glyph Font::glyph(uint32_t codepoint, int pixelSize) const {
    return impl_->cached(codepoint, pixelSize).glyph;
}

float Font::kerning(uint32_t a, uint32_t b, int pixelSize) const {
    const int ga = impl_->index(a), gb = impl_->index(b);
    return float(stbtt_GetGlyphKernAdvance(&impl_->info, ga, gb)) * impl_->scale(pixelSize);
}

void Font::rasterize(uint32_t codepoint, int pixelSize, std::vector<uint8_t>& out, int& w,
                     int& h) const {
    const Impl::Cached& c = impl_->cached(codepoint, pixelSize);
    w = std::max(0, c.glyph.x1 - c.glyph.x0);
    h = std::max(0, c.glyph.y1 - c.glyph.y0);
    out.assign(size_t(w) * size_t(h), 0);
    if (w == 0 || h == 0) return;
    const float s = impl_->scale(pixelSize);
    stbtt_MakeGlyphBitmap(&impl_->info, out.data(), w, h, w, s, s, c.index);
}

}  // namespace sk
