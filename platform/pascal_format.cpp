#include "platform/pascal_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

namespace platform {
namespace {

// PadLeft of digits already in a buffer: one string, built once.
std::string Padded(const char* digits, size_t size, int width) {
  char field[64];
  if (width <= static_cast<int>(size)) return std::string(digits, size);
  if (width > static_cast<int>(sizeof field)) return PadLeft(std::string(digits, size), width);
  const size_t spaces = static_cast<size_t>(width) - size;
  std::memset(field, ' ', spaces);
  std::memcpy(field + spaces, digits, size);
  return std::string(field, static_cast<size_t>(width));
}

// Up to two decimals without to_chars' general path: |v| * 100 needs at
// most 53 + 7 bits, so the extended format holds it exactly and its whole
// number, halves to even, has printf's digits. Returns the end, or
// nullptr where that does not hold.
char* FixedFewPlaces(char* out, double v, int places) {
  if constexpr (std::numeric_limits<long double>::digits < 64) return nullptr;
  if (places > 2 || !std::isfinite(v) || std::fabs(v) >= 1e15) return nullptr;
  const int scale = places == 0 ? 1 : places == 1 ? 10 : 100;
  const auto n = static_cast<uint64_t>(std::nearbyintl(static_cast<long double>(std::fabs(v)) * scale));
  char* end = out;
  if (std::signbit(v)) *end++ = '-';
  end = std::to_chars(end, out + 40, n / static_cast<uint64_t>(scale)).ptr;
  if (places > 0) {
    *end++ = '.';
    uint64_t fraction = n % static_cast<uint64_t>(scale);
    for (int i = places - 1; i >= 0; --i, fraction /= 10) end[i] = static_cast<char>('0' + fraction % 10);
    end += places;
  }
  return end;
}

}  // namespace

std::string PadLeft(const std::string& s, int width) {
  if (static_cast<int>(s.size()) >= width) return s;
  return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

std::string IntStr(int64_t v, int width) {
  char buf[24];
  const char* end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  return Padded(buf, static_cast<size_t>(end - buf), width);
}

std::string ZeroPadded(int64_t v, int width) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return v < 0 ? "-" + digits : digits;
}

std::string RealStr(double v, int width, int decimals) {
  char buf[64];
  const int places = decimals < 0 ? 0 : decimals;
  // printf's digits, without printf's cost (the typing screen formats its
  // gauges at every key); what does not fit goes through printf, cut as before.
  if (const char* end = FixedFewPlaces(buf, v, places)) return Padded(buf, static_cast<size_t>(end - buf), width);
  if (const auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::fixed, places);
      ec == std::errc{}) {
    *end = '\0';
  } else {
    std::snprintf(buf, sizeof buf, "%.*f", places, v);
  }
  return PadLeft(buf, width);
}

}  // namespace platform
