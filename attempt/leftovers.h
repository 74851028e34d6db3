// The leftovers of an interrupted next-lesson attempt: "Pisar_" + letter +
// "$.VX2" in the data directory, seven CR LF lines (the line to resume
// at, the keystrokes before it, the errors, the time in ms, then the hits,
// times and errors of the codes 32..255, each number followed by a space).
#pragma once
#include <string>

#include "attempt/attempt_state.h"

namespace attempt {

std::string LeftoversFileName(const AttemptState& s);

// Writes the file anew from currentLine and the counters; the keystrokes
// of the current line are left out, as that line is typed again.
void WriteLeftovers(const AttemptState& s);

// The leftovers of an attempt typed to its end whose result is not in the
// record yet (the program was told to stop while it waited for the
// record): they resume after the last line, so the next attempt at the
// lesson types nothing and records this one.
void WriteFinishedLeftovers(const AttemptState& s);

// Restores firstLine, the counters and charStats from the file. No file:
// everything from zero at line 1. An empty file is deleted. A damaged one
// (short, not numbers, values out of range) is left alone and unused:
// the attempt starts from zero and leftoversDiscarded tells so.
void ReadLeftovers(AttemptState& s);

// Deletes the file when it exists (the lesson's result is in the record).
void DeleteLeftovers(const AttemptState& s);

}  // namespace attempt
