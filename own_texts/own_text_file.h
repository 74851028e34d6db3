// An own text file as the course types it: decoded from UTF-8 or code
// page 852 into CP852 lines, and put into the lesson buffer. Only what is
// typed is kept (255 lines of 67 characters); the rest of the text is
// read through for the check, a piece at a time.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "course_data/lesson_buffer.h"

namespace own_texts {

// What the lesson buffer can hold of a text.
inline constexpr int kMaxLines = course_data::LessonLines::kLines;              // 255
inline constexpr int kMaxLineLength = course_data::LessonLines::kMaxLineLength;  // 67
// The most of a file that is taken for an own text: read through in
// pieces, never held whole (a few seconds at most); a larger one is
// kFileTooLarge.
inline constexpr int64_t kMaxOwnTextBytes = int64_t{512} << 20;

struct OwnText {
  // CP852, the first 255 lines, each cut to 67 characters as the course's
  // lines are; a tab or another control code is a blank (no key types
  // it), a character the code page lacks is a '?'.
  std::vector<std::string> lines;
  int64_t lineCount = 0;  // lines of the whole text
  // The codes 32..255 the whole text holds (a '?' standing in not
  // counted) and the characters that code page 852 lacks, ascending, each
  // once.
  std::array<bool, 256> present{};
  std::vector<char32_t> foreign;
  bool utf8 = false;  // the file was UTF-8 and not plain ASCII
};

// The decoding of a text given in pieces of any size. Bytes that are
// valid UTF-8 and not plain ASCII are read as UTF-8 (a leading byte order
// mark dropped); anything else is code page 852 as it is. Lines end at
// CR LF, a lone CR or a lone LF; code 26 ends the text. Both readings run
// side by side, so the choice waits for the last byte and nothing is read
// twice.
class OwnTextDecoder {
 public:
  OwnTextDecoder();
  void Feed(std::string_view bytes);
  bool Ended() const { return ended_; }  // code 26 met: the rest is no text
  OwnText Finish();

 private:
  // One way of reading the bytes: the lines kept and the codes met.
  struct Reading {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;  // characters since the last line end
    int64_t lineCount = 0;
    std::array<bool, 256> present{};
    bool Keeps() const;
    void Add(char cp852);
    void AddRun(std::string_view ascii);  // printable ASCII
    void AddStandIn();
    void EndLine();
  };
  void Utf8Byte(uint8_t b);
  void Utf8Char(char32_t c);

  Reading cp852_, utf8_;
  std::array<bool, 128> asciiPresent_{};  // of both readings
  bool ended_ = false;
  bool ascii_ = true;
  bool valid_ = true;    // UTF-8 so far
  bool afterCr_ = false;  // an LF now belongs to that CR's line end
  int64_t offset_ = 0;    // bytes fed so far
  // The UTF-8 sequence being read: its code so far, bytes still to come,
  // the least code its length may carry, and where it started.
  char32_t code_ = 0;
  int need_ = 0;
  char32_t least_ = 0;
  int64_t start_ = 0;
  std::vector<bool> foreignSeen_;
  std::vector<char32_t> foreign_;
};

OwnText DecodeOwnText(std::string_view bytes);

// Reads the file at dosPath through the decoder: 0, the DOS error of
// opening or reading it, or kFileTooLarge (platform/dos_errors.h) for a
// file of more than kMaxOwnTextBytes. reading (when given) is called once
// the file is open and its reading begins.
[[nodiscard]] int TryReadOwnText(std::string_view dosPath, OwnText& text,
                                 const std::function<void()>& reading = {});

// Whether a typed name names a file of the text directory and nothing
// else: not empty, no path separator, no drive, no "..", no wildcard.
bool IsPlainTextName(std::string_view name);

// Whether the text has more lines than are typed.
bool HasTooManyLines(const OwnText& text);

// Puts the kept lines into the buffer and returns how many were put
// (lastLine).
uint8_t StoreOwnText(const OwnText& text, course_data::LessonLines lessonLines);

}  // namespace own_texts
