// The three numbers that judge an attempt, and the weak spots: groups of
// three characters around every character mistyped or typed too slowly,
// written at the end as a lesson of their own.
#pragma once
#include <string>
#include <string_view>

#include "attempt/attempt_state.h"

namespace attempt {

// errorPct and speed from the counters; the variation only when
// forceVariation is set or the attempt time in ms is divisible by 17
// (which spreads its cost over the keystrokes). The speed saturates at
// 65535: keys typed ahead within a few ms would wrap it.
void ComputeMeasures(AttemptState& s);

// Records the group around position p (1-based) of line: the character,
// up to two of its word on the left, then up to two on the right, three
// in all. A group that is shorter or already listed is dropped.
void RecordWeakSpot(AttemptState& s, std::string_view line, int p);

// "Pisar_" + letter + "s.VX2" in the data directory.
std::string WeakSpotFileName(const AttemptState& s);
// Two or more weak spots: the file anew, one line per pair, each pair
// repeated as often as fits in 67 columns. Fewer: the file of an earlier
// attempt stays.
void WriteWeakSpotLesson(const AttemptState& s);
// As WriteWeakSpotLesson; returns 0 or the DOS error that kept the file
// from being written (a link, a directory, no permission, a full disk),
// which leaves it as it was.
[[nodiscard]] int TryWriteWeakSpotLesson(const AttemptState& s);
// The weak-spot lesson file with lines of another making (CR LF ended);
// returns 0 or the DOS error, as TryWriteWeakSpotLesson.
[[nodiscard]] int TryWritePracticeText(const AttemptState& s, std::string_view lines);

}  // namespace attempt
