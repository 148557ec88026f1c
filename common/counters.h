// Adding to a counter the games keep in the store (the coin balance, the games played): stored
// values are 32-bit ints, and a sum beyond their range stops at the end of the range instead of
// wrapping around (2147483647 coins plus one coin stay 2147483647, not -2147483648).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cstdint>

namespace sk {

// `value` + `amount`, held within the range of int32_t.
constexpr int32_t saturatingAdd(int32_t value, int32_t amount) {
    return int32_t(std::clamp<int64_t>(int64_t(value) + amount, INT32_MIN, INT32_MAX));
}

}  // namespace sk
