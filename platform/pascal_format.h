// Pascal's Write(x:w) and Write(x:w:d), Round and Str, written once.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>

namespace platform {

// Right-aligns in w columns (never cuts).
std::string PadLeft(const std::string& s, int width);
std::string IntStr(int64_t v, int width = 0);
// A number of at least width digits, filled up with leading zeros ("007").
std::string ZeroPadded(int64_t v, int width);
// Fixed notation with d decimals, right-aligned in w columns.
std::string RealStr(double v, int width, int decimals);

// To the nearest whole number, halves to the even neighbour, as the
// program's Round does everywhere.
inline int64_t RoundHalfEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }
inline int64_t Trunc(double v) { return static_cast<int64_t>(v); }

}  // namespace platform
