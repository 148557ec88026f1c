// Helpers of the run reports (--report): percentiles and JSON text.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>
#include <vector>

namespace sk {

// The p-th percentile (0..100) of the values, nearest rank; 0 for none.
double percentile(std::vector<double> values, double p);
// `s` as a JSON string literal, quotes included.
std::string jsonString(const std::string& s);

}  // namespace sk
