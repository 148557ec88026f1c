// Decimal text of floating-point numbers, the same on every standard library: the whole text
// must be a number to parse ("1.5", "-2e3"; no spaces, no "0x"), and a number is written as the
// shortest text that reads back as the same double.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>
#include <string_view>

namespace sk {

// Reads `text` as a double into `out`; false (and `out` untouched) unless all of it is one.
bool parseDouble(std::string_view text, double& out);
// The shortest decimal text that reads back as `value` (finite values).
std::string shortestText(double value);

// The same with the C library (strtod, snprintf in the "C" locale): what the two above use
// where the standard library has no floating-point from_chars / to_chars.
bool parseDoubleC(std::string_view text, double& out);
std::string shortestTextC(double value);

}  // namespace sk
