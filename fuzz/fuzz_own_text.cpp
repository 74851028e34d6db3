// An own text file of any encoding, as the course decodes it and puts it
// into the lesson buffer.
#include <memory>
#include <string_view>

#include "course_data/lesson_buffer.h"
#include "fuzz/fuzz_input.h"
#include "own_texts/own_text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<uint8_t[]> block(new uint8_t[course_data::LessonLines::kBytes]);
  const std::string_view bytes = fuzz::AsBytes(data, size);
  const own_texts::OwnText text = own_texts::DecodeOwnText(bytes);
  // Read from a file the text comes in pieces: any cut reads as the whole.
  if (size > 0) {
    own_texts::OwnTextDecoder decoder;
    const size_t cut = data[0] % size;
    decoder.Feed(bytes.substr(0, cut));
    decoder.Feed(bytes.substr(cut));
    const own_texts::OwnText pieces = decoder.Finish();
    if (pieces.lines != text.lines || pieces.lineCount != text.lineCount || pieces.present != text.present ||
        pieces.foreign != text.foreign)
      __builtin_trap();
  }
  (void)own_texts::HasTooManyLines(text);
  (void)own_texts::IsPlainTextName(bytes);
  const course_data::LessonLines lines(block.get());
  const uint8_t last = own_texts::StoreOwnText(text, lines);
  for (int n = 1; n <= last; ++n)
    if (lines.Line(n).size() > static_cast<size_t>(own_texts::kMaxLineLength)) __builtin_trap();
  return 0;
}
