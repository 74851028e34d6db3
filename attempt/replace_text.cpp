#include "attempt/replace_text.h"

#include "course_data/typist_record.h"

namespace attempt {

void ReplaceTextFile(std::string_view dosPath, std::string_view tempPath, std::string_view content) {
  // The record's replace step is the general one: a failure leaves the
  // target as it was and removes the temporary file.
  course_data::ReplaceRecordContent(dosPath, tempPath, content);
}

}  // namespace attempt
