// Typist records for the ranking tests, written block by block.
#pragma once
#include <string>
#include <vector>

#include "platform/cp852.h"

// One passed lesson: attempts, then the error, speed and variation slices
// as the record writes them ("0.50", "200", "0.38").
inline std::string Block(int attempts, const std::string& err, const std::string& spd, const std::string& var) {
  return "#" + std::string(static_cast<size_t>(attempts), 'I') + "\r\n%" + err + "\r\n>" + spd + "\r\n=" + var +
         "\r\n";
}

// A lesson at the first attempt with no variation and errors 0.50 %: worth
// exactly its speed.
inline std::string Points(int points) { return Block(1, "0.50", std::to_string(points), "0.00"); }

// The name is UTF-8 here and CP852 in the record.
inline std::string Header(const std::string& name, const std::string& start = " 5.  3. 97") {
  return platform::Cp(name) + "\r\nxyz\r\n" + start + "\r\n";
}

// A record of the name with `lessons` lessons worth `each` points.
inline std::string Record(const std::string& name, int lessons, int each, const std::string& openLine = "") {
  std::string text = Header(name);
  for (int i = 0; i < lessons; ++i) text += Points(each);
  return text + openLine;
}

// A record whose lessons add up to total (lessons of 500 and the rest).
inline std::string RecordWithTotal(const std::string& name, int total) {
  std::string text = Header(name);
  for (; total >= 500; total -= 500) text += Points(500);
  if (total > 0) text += Points(total);
  return text;
}
