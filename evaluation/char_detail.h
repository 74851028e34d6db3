// The detail page of the result screens: one character's lesson,
// keystrokes, fingers, frequency, speed and accuracy, the statistics of
// its fingers and the weakest finger of the whole attempt.
#pragma once
#include <cstdint>

#include "evaluation/finger_stats.h"
#include "evaluation/results.h"
#include "platform/platform.h"

namespace evaluation {

void DrawCharacterFrame(platform::Platform& p);
// Fills the frame for character c; draws nothing for a character that was
// not typed (no hits or no time) or lies outside 33..254.
void ShowCharacterDetail(platform::Platform& p, const ResultsInput& in, const FingerStats& fingers, uint8_t c);

// Whether c has a detail page in this attempt.
bool HasDetail(const course_data::CharStat& stat, uint8_t c);

}  // namespace evaluation
