#include "attempt/measures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "course_data/typist_record.h"
#include "platform/dos_whole_file.h"
#include "platform/pascal_format.h"

namespace attempt {
namespace {
constexpr std::string_view kTempName = "vx2$$$.$$$";
}

void ComputeMeasures(AttemptState& s) {
  const course_data::AttemptCounters& c = s.counters;
  course_data::AttemptMeasures& m = s.measures;
  m.errorPct = c.attemptKeystrokes != 0 ? c.attemptErrors * 100.0 / c.attemptKeystrokes : 0.0;
  if (c.attemptTimeMs != 0) {
    const int64_t speed = platform::RoundHalfEven(static_cast<double>(c.attemptKeystrokes) * 60000.0 /
                                                  static_cast<double>(c.attemptTimeMs));
    m.speed = static_cast<uint16_t>(std::clamp<int64_t>(speed, 0, std::numeric_limits<uint16_t>::max()));
  } else {
    m.speed = 0;
  }
  if (!s.forceVariation && c.attemptTimeMs % 17 != 0) return;

  double sum = 0, squares = 0;
  int chars = 0;
  for (int code = 32; code <= 255; ++code) {
    const course_data::CharStat& stat = s.charStats[code];
    if (stat.hits <= 9 || stat.timeMs <= 0) continue;
    ++chars;
    const double mean = static_cast<double>(stat.timeMs) / stat.hits;
    sum += mean;
    squares += mean * mean;
  }
  m.variationChars = static_cast<int16_t>(chars);
  m.variation = 0;
  if (chars > 0 && squares != 0) {
    const double mean = sum / chars;
    const double v = std::max(0.0, squares / chars - mean * mean);
    m.variation = std::min(1.0, std::sqrt(v) / mean);
  }
}

void RecordWeakSpot(AttemptState& s, std::string_view line, int p) {
  if (static_cast<int>(s.weakSpots.size()) >= kMaxWeakSpots) return;
  const int length = static_cast<int>(line.size());
  if (p < 1 || p > length) return;
  const auto at = [line](int i) { return line[static_cast<size_t>(i - 1)]; };
  std::string group(1, at(p));
  for (int i = 1; i <= 2; ++i)
    if (p - i >= 1 && at(p - i) != ' ' && at(p - 1) != ' ' && group.size() < 3) group.insert(0, 1, at(p - i));
  for (int i = 1; i <= 2; ++i)
    if (group.size() < 3 && p + i <= length && at(p + i) != ' ' && at(p + 1) != ' ') group += at(p + i);
  if (group.size() != 3) return;
  if (std::find(s.weakSpots.begin(), s.weakSpots.end(), group) != s.weakSpots.end()) return;
  s.weakSpots.push_back(std::move(group));
}

std::string WeakSpotFileName(const AttemptState& s) {
  return s.typist.dataDir + course_data::WeakSpotFileName(s.typist.typistLetter);
}

namespace {

std::string WeakSpotLesson(const AttemptState& s) {
  const size_t count = s.weakSpots.size();
  std::string content;
  for (size_t i = 0; i + 1 < count; i += 2) {
    const std::string& a = s.weakSpots[i];
    const std::string& b = s.weakSpots[i + 1];
    const size_t repeats = 67 / (a.size() + b.size() + 2);
    for (size_t r = 0; r < repeats; ++r) content += a + " " + b + " ";
    content += "\r\n";
  }
  return content;
}

}  // namespace

void WriteWeakSpotLesson(const AttemptState& s) {
  if (s.weakSpots.size() < 2) return;
  platform::dos::ReplaceFileContent(WeakSpotFileName(s), kTempName, WeakSpotLesson(s));
}

int TryWriteWeakSpotLesson(const AttemptState& s) {
  if (s.weakSpots.size() < 2) return 0;
  return platform::dos::TryReplaceFileContent(WeakSpotFileName(s), kTempName, WeakSpotLesson(s));
}

int TryWritePracticeText(const AttemptState& s, std::string_view lines) {
  return platform::dos::TryReplaceFileContent(WeakSpotFileName(s), kTempName, lines);
}

}  // namespace attempt
