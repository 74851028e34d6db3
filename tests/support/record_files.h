// Typist records for the tests of the class utilities, built line by line.
#pragma once
#include <string>
#include <vector>

#include "course_data/typist_record.h"

// A record: name, password "abc", start line 1. 9. 26, then the given
// blocks; open is an attempt line without line end at the lesson in progress.
inline std::string Record(const std::string& nameCp852, const std::vector<std::vector<std::string>>& blocks,
                          const std::string& open = "") {
  std::vector<std::string> lines = {nameCp852, course_data::ScramblePassword("abc"), course_data::StartLine(1, 9, 26)};
  for (const auto& block : blocks) lines.insert(lines.end(), block.begin(), block.end());
  if (!open.empty()) lines.push_back(open);
  return course_data::JoinRecordLines(lines, open.empty());
}
