// Small typist records for the utilities' tests, as the course writes them.
#pragma once
#include <string>

namespace utilities_test {

inline const std::string kHeader = "Jan\r\nxyz\r\n 5. 3. 97\r\n";
inline const std::string kBlock1 = "#III\r\n%0.85\r\n>163\r\n=0.38\r\n";
inline const std::string kBlock2 = "#I\r\n%1.20\r\n>120\r\n=0.41\r\n";
inline const std::string kBlock3 = "#IIIII\r\n%0.00\r\n>201\r\n=0.29\r\n";
// A lesson completed without typing: one attempt, nothing measured.
inline const std::string kZeroBlock = "#I\r\n%0.00\r\n>0\r\n=0.00\r\n";

inline std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

}  // namespace utilities_test
