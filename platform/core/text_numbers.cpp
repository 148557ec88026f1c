// Floating-point numbers to and from text: std::from_chars / std::to_chars where the standard
// library has them for double, else the C library's strtod / snprintf, which give the same
// results in the "C" locale the app runs in. (LLVM's libc++ 13, the browser build's, has
// only the integer forms.)

// ---- Includes -------------------------------------------------------------------------------
#include "platform/text_numbers.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

bool parseDoubleC(std::string_view v, double& out) {
    // from_chars takes no leading space, no "+", no "0x": only the characters of a plain
    // decimal number are let through to strtod.
    if (v.empty() || v.size() > 400 || v[0] == '+') return false;
    for (char c : v)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+'))
            return false;
    const std::string text(v);
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    out = parsed;
    return true;
}

std::string shortestTextC(double value) {
    // The fewest significant digits that read back exactly; %g chooses fixed or exponent form.
    char buf[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    return buf;
}

#if defined(__cpp_lib_to_chars)

bool parseDouble(std::string_view v, double& out) {
    double parsed = 0;
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data(), end, parsed);
    if (ec != std::errc() || p != end) return false;
    out = parsed;
    return true;
}

std::string shortestText(double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, ec == std::errc() ? end : buf);
}

#else

bool parseDouble(std::string_view v, double& out) {
    return parseDoubleC(v, out);
}

std::string shortestText(double value) {
    return shortestTextC(value);
}

#endif

}  // namespace sk
