// Lines of practice words drawn from the course's word lists: only words
// the typist can already type, mostly ones with the letters being learnt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/course_builder/char_rules.h"

namespace course_builder {

struct DrillRequest {
  int lesson = 1;        // only characters taught up to here
  std::string focus;     // preferred characters (code page 852); empty = none
  int lineCount = 1;
  int width = 60;
  uint64_t seed = 0;     // same request and seed, same lines
};

// Whether every character of `word` is taught by lesson `lesson`.
bool TypeableBy(const std::string& word, int lesson, const CharRules& rules);

// Empty when no word of the list can be typed at that lesson.
std::vector<std::string> DrillLines(const std::vector<std::string>& words,
                                    const DrillRequest& request, const CharRules& rules);

}  // namespace course_builder
