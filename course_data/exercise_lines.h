// The exercise file read line by line, fast: the same line rules as
// platform::dos::TextFile (a line ends at CR LF, a lone CR or a lone LF;
// code 26 ends the text; a line is read up to 255 characters and the rest
// passed over), but in large blocks, 64 bytes at a time, and without
// copying a line that lies within one block. The exercise file is the one
// large text the course walks through from its start every time it builds
// the index or loads a lesson.
#pragma once
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_record_file.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace course_data {

namespace detail {

// Bit i set when p[i] (i = 0..63) ends a line: an LF, or a CR not followed
// by an LF. Reads p[0..64].
inline uint64_t LineEndMask(const char* p) {
  uint64_t mask = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (int k = 0; k < 4; ++k) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 1));
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(here, lf),
                                      _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr)));
    mask |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(ends))} << (16 * k);
  }
#else
  for (int i = 0; i < 64; ++i) {
    if (p[i] == '\n' || (p[i] == '\r' && p[i + 1] != '\n')) mask |= uint64_t{1} << i;
  }
#endif
  return mask;
}

}  // namespace detail

class ExerciseLines {
 public:
  static constexpr size_t kMaxLine = 255;

  // Opens the file for reading (shared); a failure is a RunError.
  explicit ExerciseLines(const std::string& dosPath);

  int64_t FileSize() { return file_.FileSize(); }
  bool Eof();
  // The next line, up to 255 characters; valid until the next call. At the
  // end of the text: an empty line (check Eof first).
  std::string_view Next();
  // Passes over up to n lines; returns how many there were.
  int64_t Skip(int64_t n);
  // Walks every remaining line and calls
  //   onSeparator(std::string_view line, int64_t linesBefore, int64_t bytes)
  // for each separator (a line beginning with "---"), until it returns
  // false: line cut to 255 characters and valid during the call;
  // linesBefore the other lines since the previous separator; bytes the
  // sum of (length + 1) of all lines so far, this one included, each
  // length cut to 255.
  template <typename OnSeparator>
  void ScanSeparators(OnSeparator&& onSeparator);
  void Close() { file_.Close(); }

 private:
  static constexpr size_t kChunk = 64;

  // Where ScanSeparators stands within a block.
  struct SeparatorScan {
    size_t start = 0;         // the line being read
    bool endBefore = false;   // the last byte of the previous chunk ends a line
    bool lineByLine = false;  // the line being read begins with '-'
    int64_t linesBefore = 0, bytes = 0;
  };
  // Counts whole chunks from offset c on in which every line is short and
  // none begins with '-'; returns the first chunk that is not such a one
  // (at once where no vector instructions are at hand).
  size_t CountPlainChunks(size_t c, SeparatorScan& scan) const;

  bool Fill();  // more bytes in the block; false at the end of the text
  // Where the line at pos_ ends in the block (len_: not in this block).
  size_t LineEnd();
  void PassPendingLf();
  // Whether the chunk at offset c can be read by LineEndMask.
  bool ChunkFits(size_t c) const { return c + kChunk < len_; }

  platform::dos::RecordFile file_;
  std::unique_ptr<char[]> block_;
  size_t pos_ = 0, len_ = 0;
  size_t crAt_ = 0, lfAt_ = 0;  // the next CR and LF at or after pos_
  bool atEnd_ = false;          // the file (or its text) has no more bytes
  bool pendingLf_ = false;      // a CR closed the last line: an LF after it belongs to it
  std::string carry_;           // a line that runs over the end of a block
};

template <typename OnSeparator>
void ExerciseLines::ScanSeparators(OnSeparator&& onSeparator) {
  SeparatorScan scan;
  // One line as it ends; false when onSeparator asked to stop.
  const auto line = [&](std::string_view text) {
    scan.bytes += static_cast<int64_t>(text.size()) + 1;
    if (text.substr(0, 3) != "---") {
      ++scan.linesBefore;
      return true;
    }
    const bool more = onSeparator(text, scan.linesBefore, scan.bytes);
    scan.linesBefore = 0;
    return more;
  };
  for (;;) {
    PassPendingLf();
    if (!Fill()) return;
    const char* data = block_.get();
    scan.start = pos_;
    scan.endBefore = false;
    scan.lineByLine = data[pos_] == '-';
    for (size_t c = pos_; ChunkFits(c); c += kChunk) {
      if (!scan.lineByLine) {
        c = CountPlainChunks(c, scan);
        if (!ChunkFits(c)) break;
      }
      // A chunk where a line may begin with '-' or be long: line by line.
      const uint64_t ends = detail::LineEndMask(data + c);
      const bool startsHere = scan.endBefore;
      scan.endBefore = (ends >> 63) != 0;
      if (ends == 0) {
        scan.lineByLine = scan.lineByLine || (startsHere && data[c] == '-');
        continue;
      }
      for (uint64_t e = ends; e != 0; e &= e - 1) {
        const size_t end = c + static_cast<size_t>(std::countr_zero(e));
        // The CR of a CR LF pair is never the end itself.
        const size_t start = scan.start;
        const size_t contentEnd = end > start && data[end] == '\n' && data[end - 1] == '\r' ? end - 1 : end;
        const size_t length = contentEnd - start < kMaxLine ? contentEnd - start : kMaxLine;
        if (!line(std::string_view(data + start, length))) {
          pos_ = end + 1;
          return;
        }
        scan.start = end + 1;
      }
      scan.lineByLine = scan.start < c + kChunk && data[scan.start] == '-';
    }
    pos_ = scan.start;
    // The line that reaches the end of the block, one at a time.
    if (Eof()) return;
    if (!line(Next())) return;
  }
}

}  // namespace course_data
