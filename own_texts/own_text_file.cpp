/*
 * Decodes a text into lines for the lesson buffer while following two readings of its bytes, code
 * page 852 and strict UTF-8. Feed drives both; one fault spoils the UTF-8 reading for good while
 * the other goes on. Finish picks the reading after the last byte and moves its contents out, so a
 * decoder serves one text. TryReadOwnText feeds it a file in pieces, and StoreOwnText copies the
 * result into the buffer.
 */
#include "own_texts/own_text_file.h"

#include <algorithm>

#include "platform/cp852.h"
#include "platform/dos_errors.h"
#include "platform/dos_record_file.h"
#include "platform/errors.h"

namespace own_texts {
namespace {

constexpr uint8_t kEndOfText = 26;
constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kUnicodeEnd = 0x110000;

bool IsPlainAscii(uint8_t b) { return b >= 32 && b < 0x80; }

// Control codes inside a line have no keystroke count: they become blanks.
char Typeable(uint8_t code) { return code < 32 ? ' ' : static_cast<char>(code); }

// The code page 852 code of a character, or -1: the code page's table,
// looked up once per character below U+2600 (the letters and the box
// drawing a Czech text holds) rather than searched at every one.
int Cp852Of(char32_t c) {
  static constexpr char32_t kCached = 0x2600;
  static const std::vector<int16_t> cached = [] {
    std::vector<int16_t> table(kCached);
    for (char32_t u = 0; u < kCached; ++u) table[u] = static_cast<int16_t>(platform::UnicodeToCp852(u));
    return table;
  }();
  return c < kCached ? cached[c] : platform::UnicodeToCp852(c);
}

}  // namespace

// Past the lines kept, a character is only looked at.
bool OwnTextDecoder::Reading::Keeps() const {
  return lines.size() < static_cast<size_t>(kMaxLines) && line.size() < static_cast<size_t>(kMaxLineLength);
}

void OwnTextDecoder::Reading::Add(char cp852) {
  open = true;
  if (Keeps()) line += cp852;
  present[static_cast<uint8_t>(cp852)] = true;
}

// Leaves present alone: Feed notes the run's codes in asciiPresent_, which Finish merges into
// either reading. Only what still fits is taken, so a run of 20 after 60 kept characters adds 7.
void OwnTextDecoder::Reading::AddRun(std::string_view ascii) {
  open = true;
  if (lines.size() < static_cast<size_t>(kMaxLines) && line.size() < static_cast<size_t>(kMaxLineLength))
    line.append(ascii.substr(0, static_cast<size_t>(kMaxLineLength) - line.size()));
}

// Does not mark '?' in present, so a '?' found there is one the text really holds.
void OwnTextDecoder::Reading::AddStandIn() {
  open = true;
  if (Keeps()) line += '?';
}

void OwnTextDecoder::Reading::EndLine() {
  // A line past the limit is dropped but still counted below. The clear() is needed after the
  // move, which leaves the string's contents unspecified.
  if (lines.size() < static_cast<size_t>(kMaxLines)) lines.push_back(std::move(line));
  line.clear();
  open = false;
  ++lineCount;
}

OwnTextDecoder::OwnTextDecoder() = default;

void OwnTextDecoder::Utf8Char(char32_t c) {
  // The bytes EF BB BF build F, 3FB and then FEFF. start_ is 0 only when the sequence opened the
  // text, so the same character further on is handled like the rest.
  if (c == kByteOrderMark && start_ == 0) return;  // no character of the text
  const int code = Cp852Of(c);
  if (code >= 0) {
    utf8_.Add(Typeable(static_cast<uint8_t>(code)));
    return;
  }
  utf8_.AddStandIn();
  if (foreignSeen_.empty()) foreignSeen_.resize(kUnicodeEnd);
  // Utf8Byte lets nothing at or above kUnicodeEnd through, so c is a valid index.
  if (!foreignSeen_[c]) {
    foreignSeen_[c] = true;
    foreign_.push_back(c);
  }
}

// Strict UTF-8: every sequence complete, in its shortest form, no
// surrogates, nothing above U+10FFFF.
void OwnTextDecoder::Utf8Byte(uint8_t b) {
  if (need_ > 0) {
    if ((b & 0xC0) != 0x80) {
      valid_ = false;
      return;
    }
    code_ = (code_ << 6) | (b & 0x3F);
    if (--need_ > 0) return;
    // E0 80 80 gives 0, below the 0x800 that three bytes must reach; ED A0 80 gives the surrogate
    // D800; F4 90 80 80 gives 110000, past the end.
    if (code_ < least_ || code_ >= kUnicodeEnd || (code_ >= 0xD800 && code_ <= 0xDFFF)) {
      valid_ = false;
      return;
    }
    Utf8Char(code_);
    return;
  }
  start_ = offset_;
  if (b < 0x80) {
    Utf8Char(b);
  } else if (b >= 0xC2 && b <= 0xDF) {
    code_ = b & 0x1F, need_ = 1, least_ = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    code_ = b & 0x0F, need_ = 2, least_ = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    code_ = b & 0x07, need_ = 3, least_ = 0x10000;
  } else {
    // 80 to BF cannot start a sequence, and C0 and C1 could only start an overlong code below
    // 0x80.
    valid_ = false;
  }
}

void OwnTextDecoder::Feed(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size() && !ended_; ++i, ++offset_) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b == kEndOfText) {
      ended_ = true;
      break;
    }
    if (b == '\r' || b == '\n') {
      // afterCr_ outlives the call, so a CR ending one piece and an LF starting the next still
      // make one line end.
      const bool belongsToCr = b == '\n' && afterCr_;
      afterCr_ = b == '\r';
      if (belongsToCr) continue;
      if (need_ > 0) valid_ = false;  // a sequence cut by a line end
      cp852_.EndLine();
      utf8_.EndLine();
      continue;
    }
    afterCr_ = false;
    if (IsPlainAscii(b)) {
      // Most of any text: the same characters in both readings, taken as
      // a run.
      size_t end = i + 1;
      while (end < bytes.size() && IsPlainAscii(static_cast<uint8_t>(bytes[end]))) ++end;
      const std::string_view run = bytes.substr(i, end - i);
      for (char c : run) asciiPresent_[static_cast<uint8_t>(c)] = true;
      if (need_ > 0) valid_ = false;
      cp852_.AddRun(run);
      if (valid_) utf8_.AddRun(run);
      // The loop's own increments add the last byte: a run of 5 at i = 10 sets i to 14 and adds 4
      // to offset_, then the loop moves each on by one.
      offset_ += static_cast<int64_t>(run.size()) - 1;
      i = end - 1;
      continue;
    }
    if (b >= 0x80) ascii_ = false;
    cp852_.Add(Typeable(b));
    if (valid_) Utf8Byte(b);
  }
}

OwnText OwnTextDecoder::Finish() {
  if (need_ > 0) valid_ = false;  // cut short in a sequence
  const bool utf8 = !ascii_ && valid_;
  Reading& r = utf8 ? utf8_ : cp852_;
  // A last line without a line end still counts, while a text that ends in one gains no empty
  // line; an empty text has 0 lines.
  if (r.open) r.EndLine();
  OwnText text;
  text.lines = std::move(r.lines);
  text.lineCount = r.lineCount;
  text.present = r.present;
  for (size_t c = 0; c < asciiPresent_.size(); ++c) text.present[c] = text.present[c] || asciiPresent_[c];
  text.utf8 = utf8;
  if (utf8) {
    text.foreign = std::move(foreign_);
    std::sort(text.foreign.begin(), text.foreign.end());
  }
  return text;
}

OwnText DecodeOwnText(std::string_view bytes) {
  OwnTextDecoder decoder;
  decoder.Feed(bytes);
  return decoder.Finish();
}

// text is assigned only after the whole read succeeds, so on an error return it keeps what it
// held.
int TryReadOwnText(std::string_view dosPath, OwnText& text, const std::function<void()>& reading) {
  platform::dos::RecordFile file{std::string(dosPath), 1};
  if (const int code = file.TryResetReadOnly()) return code;
  try {
    if (file.FileSize() > kMaxOwnTextBytes) return platform::dos::kFileTooLarge;
    if (reading) reading();
    OwnTextDecoder decoder;
    std::vector<char> piece(size_t{1} << 16);
    int64_t read = 0;
    while (!decoder.Ended()) {
      const size_t n = file.ReadSome(piece.data(), piece.size());
      if (n == 0) break;
      // A file that grows while it is read is held to the same bound.
      read += static_cast<int64_t>(n);
      if (read > kMaxOwnTextBytes) return platform::dos::kFileTooLarge;
      decoder.Feed(std::string_view(piece.data(), n));
    }
    file.Close();
    text = decoder.Finish();
  } catch (const platform::RunError& e) {
    return e.code();
  }
  return 0;
}

bool IsPlainTextName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  return name.find_first_of("\\/:*?") == std::string_view::npos;
}

// Asks lineCount because lines stops at the limit: a text of 300 lines has 300 there but 255
// strings.
bool HasTooManyLines(const OwnText& text) { return text.lineCount > kMaxLines; }

uint8_t StoreOwnText(const OwnText& text, course_data::LessonLines lessonLines) {
  // At most 255, so the count fits the uint8_t returned. Buffer lines are numbered from 1, the
  // vector from 0.
  const int count = static_cast<int>(std::min(text.lines.size(), static_cast<size_t>(kMaxLines)));
  for (int n = 1; n <= count; ++n) lessonLines.SetLine(n, text.lines[n - 1]);
  return static_cast<uint8_t>(count);
}

}  // namespace own_texts
