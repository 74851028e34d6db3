// The typing engine: presents the lesson line by line, waits for every
// key and takes its time, hands both to the line's decisions (LineTyping,
// attempt/line_typing.h) and draws what they give on the typing screen;
// the line ends, the metronome and the interruptions are its own.
//
// Keys: 8 Backspace, 13 Enter, 27 Esc, 127 Ctrl+Backspace. Esc at any
// wait sets attemptAborted and returns; Ctrl+Backspace ends the program
// (a next-lesson attempt leaves its leftovers first). The end of the
// terminal session during typing leaves the leftovers too.
#pragma once
#include "attempt/attempt_state.h"
#include "attempt/line_typing.h"

namespace attempt {

// Types lines firstLine..lastLine of the lesson; returns after the last
// line or with attemptAborted set. The leftovers of 'D' stay until the
// driver has the result in the record.
void TypeLesson(AttemptState& s, const AttemptEnv& env);
// Types line currentLine; returns early with attemptAborted set on Esc.
void TypeLine(AttemptState& s, const AttemptEnv& env);

// One step of the metronome: a 75 Hz tick from 16 to 74 ms into every
// period of 60000 / (minSpeed x 1.03) ms, while the sound is on and the
// pace is at most 200. Returns the ms until the next tick starts or ends,
// -1 when no tick is due (the wait for a key may then block for good).
int Metronome(AttemptState& s, const AttemptEnv& env);

// The errors-left gauge for the attempt's allowance.
void ShowErrorsLeft(const AttemptState& s, platform::Platform& p);

}  // namespace attempt
