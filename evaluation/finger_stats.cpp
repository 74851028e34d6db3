#include "evaluation/finger_stats.h"

#include <algorithm>
#include <limits>

#include "platform/cp852.h"
#include "platform/pascal_format.h"

namespace evaluation {
namespace {

using platform::RoundHalfEven;

template <typename T>
T Saturate(int64_t v) {
  return static_cast<T>(std::clamp<int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// Round of a real that may lie beyond any integer (damaged statistics).
int64_t RoundClamped(double v) {
  constexpr double kLimit = 9.0e18;
  return RoundHalfEven(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

FingerStats ComputeFingerStats(const course_data::CharStats& charStats,
                               const course_data::CharTable& charTable) {
  // Quarters of hits, milliseconds and errors, so that a share of one
  // keystroke in two or three is not lost before the sums are complete.
  // Summed in 64 bits: 224 characters of long times pass 32 bits.
  std::array<int64_t, kFingerCount + 1> hits4{}, time4{}, errors4{};
  for (int c = 32; c <= 255; ++c) {
    const course_data::CharStat& s = charStats[c];
    // A negative count is a damaged leftovers file, not something typed.
    if (s.hits <= 0) continue;
    const course_data::CharInfo& info = charTable[c];
    // A keyboard file may give 0 keystrokes; such a character takes one.
    const double strokes = info.strokes == 0 ? 1.0 : info.strokes;
    for (int f = 1; f <= kFingerCount; ++f) {
      if ((info.fingers & FingerBit(f)) == 0) continue;
      hits4[f] += RoundHalfEven(4.0 * s.hits / strokes);
      time4[f] += RoundHalfEven(4.0 * s.timeMs / strokes);
      errors4[f] += RoundHalfEven(4.0 * s.errors / strokes);
    }
  }

  FingerStats out;
  for (int f = 1; f <= kFingerCount; ++f) {
    FingerStat& st = out.finger[f];
    st.fingerHits = Saturate<int32_t>(RoundHalfEven(hits4[f] / 4.0));
    st.fingerTimeMs = Saturate<int32_t>(RoundHalfEven(time4[f] / 4.0));
    st.fingerErrors = Saturate<int16_t>(RoundHalfEven(errors4[f] / 4.0));
    if (st.fingerTimeMs == 0) st.fingerTimeMs = 1;
    if (st.fingerHits == 0) st.fingerHits = 1;

    const double hits = st.fingerHits;
    const double penalty = std::min(20.0 * st.fingerErrors, hits);
    // Keystrokes per minute less twenty for every error.
    const int64_t score = RoundClamped(60000.0 * hits / st.fingerTimeMs * (1.0 - penalty / hits));
    out.fingerScore[f] = Saturate<int32_t>(score);
  }

  out.weakestFinger = 1;
  for (int f = 2; f <= kFingerCount; ++f)
    if (out.fingerScore[f] < out.fingerScore[out.weakestFinger]) out.weakestFinger = f;
  return out;
}

std::string FingerSideWord(int finger) { return platform::Cp(finger <= 4 ? "levý" : "pravý"); }

std::string FingerName(int finger) {
  static const char* const kNames[4] = {"malíček", "prsteníček", "prostředníček", "ukazováček"};
  const int k = std::clamp(finger <= 4 ? finger - 1 : kFingerCount - finger, 0, 3);
  return platform::Cp(kNames[k]);
}

}  // namespace evaluation
