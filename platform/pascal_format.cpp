#include "platform/pascal_format.h"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace platform {

std::string PadLeft(const std::string& s, int width) {
  if (static_cast<int>(s.size()) >= width) return s;
  return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

std::string IntStr(int64_t v, int width) { return PadLeft(std::to_string(v), width); }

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
  if (const auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::fixed, places);
      ec == std::errc{}) {
    *end = '\0';
  } else {
    std::snprintf(buf, sizeof buf, "%.*f", places, v);
  }
  return PadLeft(buf, width);
}

}  // namespace platform
