#include "utilities/vx2patch/record_repair.h"

#include "course_data/typist_record.h"

namespace vx2patch {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

// Byte i of the file, or -1 where the file has none.
int ByteAt(std::string_view bytes, long i) {
  if (i < 0 || i >= static_cast<long>(bytes.size())) return -1;
  return static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
}

}  // namespace

std::string RepairRecordBytes(std::string_view bytes) {
  const long n = static_cast<long>(bytes.size());
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4 + 2);
  // Line ends so far as the record's readers count them: CR LF, a lone CR
  // and a lone LF each end a line.
  int lineEnds = 0;
  // A break put before a marker of the start line or later: the record then
  // has lesson lines after its header.
  bool brokeBeforeMarker = false;
  // The final line end belongs after the third header line, or after a
  // variation line "=d.dd" (whose "=" stands `distance` bytes back).
  const auto keepsFinalLineEnd = [&](long i, long distance) {
    return lineEnds == course_data::kHeaderLineCount ||
           (lineEnds > course_data::kHeaderLineCount &&
            ByteAt(bytes, i - distance) == course_data::kVariationMarker);
  };

  for (long i = 0; i < n; ++i) {
    const char c = bytes[static_cast<size_t>(i)];
    if (course_data::IsResultMarker(c)) {
      // Name and password lines may hold any character.
      const int before = ByteAt(bytes, i - 1);
      if (lineEnds >= 2 && before != kLf && before != kCr) {
        out += kCr;
        out += kLf;
        brokeBeforeMarker = true;
      }
      out += c;
    } else if (c == kCr) {
      ++lineEnds;
      const bool pair = ByteAt(bytes, i + 1) == kLf;
      if (pair && i + 1 == n - 1 && !keepsFinalLineEnd(i, 5)) continue;
      // A CR LF that broke an attempt line before one of its marks: the
      // line break and the stray letter go. (A lone CR is a line end of
      // its own; the line after it is left as it is.)
      if (pair && lineEnds >= 2 && ByteAt(bytes, i + 2) == course_data::kAttemptMark) {
        i += 2;
        continue;
      }
      out += c;
    } else if (c == kLf) {
      const bool afterCr = ByteAt(bytes, i - 1) == kCr;
      if (!afterCr) ++lineEnds;
      if (i == n - 1 && !keepsFinalLineEnd(i, afterCr ? 6 : 5)) continue;
      out += c;
    } else {
      out += c;
    }
  }
  // A header without its last line end gets one; but when the start line had
  // an open attempt line joined to it, that line now ends the record and
  // stays open: ended, it would take the next attempt's "I" on a line of its
  // own.
  const size_t lastLf = out.rfind(kLf);
  const size_t lastLineStart = lastLf == std::string::npos ? 0 : lastLf + 1;
  const bool endsOpen = brokeBeforeMarker && lastLineStart < out.size() &&
                        out[lastLineStart] == course_data::kAttemptMarker;
  if (lineEnds < course_data::kHeaderLineCount && !endsOpen) {
    out += kCr;
    out += kLf;
  }
  return out;
}

}  // namespace vx2patch
