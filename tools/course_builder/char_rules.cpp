#include "tools/course_builder/char_rules.h"

#include "course_data/char_table.h"

namespace course_builder {

CharRules ProgramCharRules() {
  CharRules rules;
  const course_data::CharTable& table = course_data::BuiltInCharTable();
  for (size_t code = 0; code < table.size(); ++code) {
    rules.lesson[code] = table[code].lesson;
    rules.strokes[code] = table[code].strokes;
  }
  return rules;
}

}  // namespace course_builder
