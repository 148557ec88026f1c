// Helpers of the run reports (--report): JSON text.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>

namespace sk {

// `s` as a JSON string literal, quotes included.
std::string jsonString(const std::string& s);

}  // namespace sk
