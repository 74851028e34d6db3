// Shared pieces of the result-screen tests: an attempt to show, built
// character by character, and a headless platform that lets a test look
// at (or change) the world each time the screens wait for a key.
#pragma once
#include <functional>
#include <string>

#include "course_data/attempt_stats.h"
#include "course_data/char_table.h"
#include "course_data/confusions.h"
#include "evaluation/results.h"
#include "platform/headless/headless.h"

struct Attempt {
  course_data::CharTable table = course_data::BuiltInCharTable();
  course_data::CharStats stats{};
  course_data::CharConfusions confusions;
  int32_t keystrokes = 100;
  course_data::AttemptMeasures measures{.errorPct = 1.0, .speed = 150, .variation = 0.2, .variationChars = 20};
  course_data::LessonLimitValues limits{.maxErrorPct = 2.0, .minSpeed = 100, .maxVariation = 0.4};
  int lessonNo = 45;
  char kind = 'D';
  int storedRecommendation = 0;
  bool afterAttempt = false;
  std::string recordPath = "Pisar_A.VX2";

  // A character typed hits times in timeMs with errors wrong keys.
  Attempt& Typed(uint8_t code, int hits, int timeMs, int errors = 0) {
    stats[code] = {static_cast<int16_t>(hits), timeMs, static_cast<int16_t>(errors)};
    return *this;
  }
  // Typed fast and clean, or too slowly for the lesson (weak).
  Attempt& Good(uint8_t code) { return Typed(code, 10, 2000); }      // 300 per minute
  Attempt& Weak(uint8_t code) { return Typed(code, 10, 12000); }     // 50 per minute

  evaluation::ResultsInput Input() const {
    return {.charTable = table,
            .charStats = stats,
            .confusions = &confusions,
            .attemptKeystrokes = keystrokes,
            .measures = measures,
            .limits = limits,
            .lessonNo = lessonNo,
            .lessonKind = kind,
            .storedRecommendation = storedRecommendation,
            .openedAfterAttempt = afterAttempt,
            .recordPath = recordPath};
  }
};

// Runs onKeyWait before every key the program reads.
class WatchedPlatform : public platform::HeadlessPlatform {
 public:
  std::function<void(WatchedPlatform&)> onKeyWait;
  uint8_t ReadKey() override {
    if (onKeyWait) onKeyWait(*this);
    return HeadlessPlatform::ReadKey();
  }
};
