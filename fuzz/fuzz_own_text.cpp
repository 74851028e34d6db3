// An own text file of any encoding, as the course decodes it and puts it
// into the lesson buffer.
#include <memory>

#include "course_data/lesson_buffer.h"
#include "fuzz/fuzz_input.h"
#include "own_texts/own_text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<uint8_t[]> block(new uint8_t[course_data::LessonLines::kBytes]);
  const own_texts::OwnText text = own_texts::DecodeOwnText(fuzz::AsBytes(data, size));
  (void)own_texts::HasTooManyLines(text);
  (void)own_texts::HasLongLines(text);
  (void)own_texts::IsPlainTextName(fuzz::AsBytes(data, size));
  const course_data::LessonLines lines(block.get());
  const uint8_t last = own_texts::StoreOwnText(text, lines);
  for (int n = 1; n <= last; ++n)
    if (lines.Line(n).size() > static_cast<size_t>(own_texts::kMaxLineLength)) __builtin_trap();
  return 0;
}
