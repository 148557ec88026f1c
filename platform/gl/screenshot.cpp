// Reading the framebuffer back and writing it as a PNG. The one file that compiles
// stb_image_write's implementation.

// ---- Includes -------------------------------------------------------------------------------
#include <GLES3/gl3.h>

#include <algorithm>

#include "platform/gl/renderer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

std::vector<uint8_t> readPixels(int width, int height) {
    // A negative or zero size gives an empty vector, returned before any GL call.
    std::vector<uint8_t> px(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4, 0);
    if (px.empty()) return px;
    glFinish();
    // An RGBA row is a multiple of 4 bytes, but an alignment of 8 set elsewhere would pad rows of
    // odd width and write past the end of `px`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows start at the bottom.
    const size_t row = size_t(width) * 4;
    // Each row trades places with its mirror, so half the height is enough: with 5 rows, 0 swaps
    // with 4 and 1 with 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(px.begin() + ptrdiff_t(size_t(y) * row),
                         px.begin() + ptrdiff_t(size_t(y + 1) * row),
                         px.begin() + ptrdiff_t(size_t(height - 1 - y) * row));
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return px;
}

// A buffer larger than the picture is accepted, and only its first `height` rows are written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return false;
    // The rows are packed, so the stride is `width * 4`; stb returns 0 on failure.
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace sk
