#include "attempt/leftovers.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "course_data/typist_record.h"
#include "platform/dos_path.h"
#include "platform/dos_whole_file.h"
#include "platform/dos_errors.h"
#include "platform/errors.h"
#include "platform/pascal_format.h"

namespace attempt {
namespace {

constexpr std::string_view kTempName = "vx2$$$.$$$";
constexpr int kFirstCode = 32;
constexpr int kCodes = 256 - kFirstCode;  // 224
constexpr int kNumbers = 4 + 3 * kCodes;
// Far more than 676 numbers of at most ten digits: a larger file is no
// leftovers of ours and is not read.
constexpr size_t kMaxLeftoversBytes = 64 * 1024;

void ZeroCounters(AttemptState& s) {
  for (int code = kFirstCode; code <= 255; ++code) s.charStats[code] = {};
  s.counters.attemptTimeMs = 0;
  s.counters.attemptKeystrokes = 0;
  s.counters.attemptErrors = 0;
  s.firstLine = 1;
}

// The numbers of the file in order, or nothing when a token is not a
// decimal number. Blanks, tabs and line ends separate them.
std::optional<std::vector<int64_t>> Numbers(std::string_view text) {
  std::vector<int64_t> out;
  size_t i = 0;
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (i < text.size()) {
    if (text[i] == 26) break;  // the end of a text file
    if (blank(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && !blank(text[end]) && text[end] != 26) ++end;
    int64_t value = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + end;
    if (*first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
    out.push_back(value);
    i = end;
  }
  return out;
}

bool InRange(int64_t v, int64_t low, int64_t high) { return v >= low && v <= high; }

}  // namespace

std::string LeftoversFileName(const AttemptState& s) {
  return s.typist.dataDir + course_data::LeftoversFileName(s.typist.typistLetter);
}

void WriteLeftovers(const AttemptState& s) {
  const course_data::AttemptCounters& c = s.counters;
  std::string text;
  const auto line = [&text](int64_t v) { text += platform::IntStr(v) + "\r\n"; };
  line(s.currentLine);
  line(static_cast<int64_t>(c.attemptKeystrokes) - c.lineKeystrokes);
  line(c.attemptErrors);
  line(c.attemptTimeMs);
  const auto group = [&](auto field) {
    for (int code = kFirstCode; code <= 255; ++code) text += platform::IntStr(field(s.charStats[code])) + " ";
    text += "\r\n";
  };
  group([](const course_data::CharStat& st) { return static_cast<int64_t>(st.hits); });
  group([](const course_data::CharStat& st) { return static_cast<int64_t>(st.timeMs); });
  group([](const course_data::CharStat& st) { return static_cast<int64_t>(st.errors); });
  platform::dos::ReplaceFileContent(LeftoversFileName(s), kTempName, text);
}

void WriteFinishedLeftovers(const AttemptState& s) {
  AttemptState finished = s;
  finished.currentLine = s.lesson.lastLine + 1;
  finished.counters.lineKeystrokes = 0;
  WriteLeftovers(finished);
}

void ReadLeftovers(AttemptState& s) {
  s.leftoversDiscarded = false;
  const std::string path = LeftoversFileName(s);
  std::string text;
  const int code = platform::dos::TryReadWholeFile(path, text, kMaxLeftoversBytes);
  if (code == platform::dos::kFileNotFound) {
    ZeroCounters(s);
    return;
  }
  if (code == platform::dos::kFileTooLarge) {
    // Damaged beyond use, like leftovers that do not parse.
    ZeroCounters(s);
    s.leftoversDiscarded = true;
    return;
  }
  if (code != 0) throw platform::dos::FileError(code, "Reset", path);
  if (text.empty()) {
    platform::dos::Erase(path);
    return;
  }
  const std::optional<std::vector<int64_t>> numbers = Numbers(text);
  bool usable = numbers && numbers->size() == kNumbers;
  if (usable) {
    const std::vector<int64_t>& n = *numbers;
    constexpr int64_t kInt32Max = INT32_MAX, kInt16Max = INT16_MAX;
    // One line beyond the most a lesson has: a finished attempt.
    usable = InRange(n[0], 1, course_data::LessonLines::kLines + 1) && InRange(n[1], 0, kInt32Max) &&
             InRange(n[2], 0, kInt32Max) && InRange(n[3], 0, kInt32Max);
    for (int i = 0; usable && i < kCodes; ++i)
      usable = InRange(n[4 + i], 0, kInt16Max) && InRange(n[4 + kCodes + i], 0, kInt32Max) &&
               InRange(n[4 + 2 * kCodes + i], 0, kInt16Max);
  }
  if (!usable) {
    ZeroCounters(s);
    s.leftoversDiscarded = true;
    return;
  }
  const std::vector<int64_t>& n = *numbers;
  s.firstLine = static_cast<int>(n[0]);
  s.counters.attemptKeystrokes = static_cast<int32_t>(n[1]);
  s.counters.attemptErrors = static_cast<int32_t>(n[2]);
  s.counters.attemptTimeMs = static_cast<int32_t>(n[3]);
  for (int i = 0; i < kCodes; ++i) {
    course_data::CharStat& st = s.charStats[kFirstCode + i];
    st.hits = static_cast<int16_t>(n[4 + i]);
    st.timeMs = static_cast<int32_t>(n[4 + kCodes + i]);
    st.errors = static_cast<int16_t>(n[4 + 2 * kCodes + i]);
  }
}

void DeleteLeftovers(const AttemptState& s) {
  const std::string path = LeftoversFileName(s);
  if (platform::dos::FileExists(path)) platform::dos::Erase(path);
}

}  // namespace attempt
