#include "course_data/exercise_lines.h"

#include <algorithm>
#include <cstring>


namespace course_data {
namespace {

constexpr size_t kBlockSize = size_t{1} << 18;
constexpr size_t kUnknown = static_cast<size_t>(-1);
constexpr char kCtrlZ = 26;

}  // namespace

ExerciseLines::ExerciseLines(const std::string& dosPath) : file_(dosPath, 1), block_(new char[kBlockSize]) {
  file_.ResetReadOnly();
}

bool ExerciseLines::Fill() {
  if (pos_ < len_) return true;
  if (atEnd_) return false;
  pos_ = 0;
  len_ = file_.ReadSome(block_.get(), kBlockSize);
  crAt_ = lfAt_ = kUnknown;
  if (len_ == 0) atEnd_ = true;
  if (const void* z = std::memchr(block_.get(), kCtrlZ, len_)) {
    len_ = static_cast<size_t>(static_cast<const char*>(z) - block_.get());
    atEnd_ = true;
  }
  return len_ > 0;
}

void ExerciseLines::PassPendingLf() {
  if (!pendingLf_) return;
  pendingLf_ = false;
  if (Fill() && block_[pos_] == '\n') ++pos_;
}

// The next CR and the next LF in the block are looked up once each and
// kept, so that a file of lone CRs or lone LFs is not searched again for
// the other character on every line.
size_t ExerciseLines::LineEnd() {
  const auto find = [&](char c, size_t& at) {
    if (at == kUnknown || at < pos_) {
      const void* hit = std::memchr(block_.get() + pos_, c, len_ - pos_);
      at = hit ? static_cast<size_t>(static_cast<const char*>(hit) - block_.get()) : len_;
    }
    return at;
  };
  return std::min(find('\r', crAt_), find('\n', lfAt_));
}

size_t ExerciseLines::CountPlainChunks(size_t c, SeparatorScan& scan) const {
#if defined(__SSE2__)
  const char* data = block_.get();
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), dash = _mm_set1_epi8('-');
  const __m128i zero = _mm_setzero_si128();
  // Line ends and the CRs of CR LF pairs, counted per byte lane (each
  // chunk adds at most 4 to a lane) and summed before a lane can overflow.
  __m128i endCounts = zero, crlfCounts = zero;
  int64_t lines = 0, crlfs = 0;
  int chunksCounted = 0;
  const auto sum = [&] {
    const auto total = [&](__m128i counts) {
      const __m128i sums = _mm_sad_epu8(counts, zero);
      return _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    };
    lines += total(endCounts);
    crlfs += total(crlfCounts);
    endCounts = crlfCounts = zero;
    chunksCounted = 0;
  };
  size_t start = scan.start;
  bool endBefore = scan.endBefore;
  const size_t first = c;
  size_t counted = c;  // the chunks before this one are counted
  for (; ChunkFits(c); c += kChunk) {
    const char* p = data + c;
    __m128i ends[4], crlf[4];
    __m128i dashStarts = zero;
    uint64_t endMask = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 1));
      const __m128i lfNext = _mm_cmpeq_epi8(next, lf);
      const __m128i crHere = _mm_cmpeq_epi8(here, cr);
      ends[k] = _mm_or_si128(_mm_cmpeq_epi8(here, lf), _mm_andnot_si128(lfNext, crHere));
      crlf[k] = _mm_and_si128(crHere, lfNext);
      dashStarts = _mm_or_si128(dashStarts, _mm_and_si128(ends[k], _mm_cmpeq_epi8(next, dash)));
      endMask |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(ends[k]))} << (16 * k);
    }
    if (_mm_movemask_epi8(dashStarts) != 0 || (endBefore && p[0] == '-')) break;
    if (endMask != 0) {
      const size_t firstEnd = c + static_cast<size_t>(std::countr_zero(endMask));
      if (firstEnd - start > kMaxLine) break;
      start = c + 64 - static_cast<size_t>(std::countl_zero(endMask));
    }
    for (int k = 0; k < 4; ++k) {
      endCounts = _mm_sub_epi8(endCounts, ends[k]);
      crlfCounts = _mm_sub_epi8(crlfCounts, crlf[k]);
    }
    endBefore = (endMask >> 63) != 0;
    counted = c + kChunk;
    if (++chunksCounted == 63) sum();
  }
  sum();
  if (counted > first) {
    // A CR LF pair across the first edge was not seen by the first chunk;
    // one across the last edge belongs to a line that is not counted here.
    if (first > scan.start && data[first - 1] == '\r' && data[first] == '\n') ++crlfs;
    if (data[counted - 1] == '\r' && data[counted] == '\n') --crlfs;
  }
  scan.linesBefore += lines;
  scan.bytes += static_cast<int64_t>(start - scan.start) - crlfs;
  scan.start = start;
  scan.endBefore = endBefore;
  return c;
#else
  (void)scan;
  return c;
#endif
}

bool ExerciseLines::Eof() {
  PassPendingLf();
  return !Fill();
}

std::string_view ExerciseLines::Next() {
  PassPendingLf();
  carry_.clear();
  while (Fill()) {
    const size_t end = LineEnd();
    const std::string_view piece(block_.get() + pos_, end - pos_);
    if (end < len_) {
      pos_ = end + 1;
      pendingLf_ = block_[end] == '\r';
      if (carry_.empty()) return piece.substr(0, kMaxLine);
      carry_.append(piece.substr(0, kMaxLine - carry_.size()));
      return carry_;
    }
    carry_.append(piece.substr(0, kMaxLine - carry_.size()));
    pos_ = len_;
  }
  return carry_;
}

int64_t ExerciseLines::Skip(int64_t n) {
  int64_t passed = 0;
  while (passed < n) {
    PassPendingLf();
    if (!Fill()) break;
    // Line ends counted 64 bytes at a time.
    const char* data = block_.get();
    size_t start = pos_;
    for (size_t c = pos_; ChunkFits(c); c += kChunk) {
      for (uint64_t m = detail::LineEndMask(data + c); m != 0; m &= m - 1) {
        start = c + static_cast<size_t>(std::countr_zero(m)) + 1;
        if (++passed == n) {
          pos_ = start;
          return n;
        }
      }
    }
    pos_ = start;
    // The line that reaches the end of the block.
    if (Eof()) break;
    Next();
    ++passed;
  }
  return passed;
}

}  // namespace course_data
