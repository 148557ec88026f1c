// UTF-8 and UTF-16, both ways: Java strings are UTF-16, the engine's text is UTF-8. Characters
// outside the Basic Multilingual Plane become surrogate pairs and come back whole; a malformed
// UTF-8 byte becomes U+FFFD.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <string>
#include <string_view>

namespace sk {

// UTF-8 text as UTF-16 code units.
std::u16string toUtf16(std::string_view utf8);
// `n` UTF-16 code units as UTF-8 text.
std::string toUtf8(const char16_t* units, size_t n);

}  // namespace sk
