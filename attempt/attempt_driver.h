// One typing attempt from the status screen to the hall of fame, for the
// four lesson kinds: 'D' the next lesson (resumed from its leftovers,
// recorded), 'O' a chosen lesson, 'S' the weak spots of the last attempt,
// 'T' an own text (practice: nothing recorded).
#pragma once
#include "attempt/attempt_state.h"
#include "evaluation/results.h"
#include "evaluation/verdict.h"

namespace attempt {

// What the result screens and the verdict keep for the menu's analyses of
// the last attempt.
struct AttemptScreens {
  evaluation::ResultsState results;
  evaluation::VerdictMemory verdict;
};

// Loads the text, shows the status screen and waits for Enter (Esc: back
// with attemptAborted set, nothing written; Ctrl+Backspace ends the
// program), types the lesson, writes the weak spots and the leftovers or
// the result, shows the results, the surprise, the verdict with the
// ranking and the hall of fame; sets analysisAvailable.
void RunAttempt(AttemptState& s, const AttemptEnv& env, AttemptScreens& screens);

// What the result screens and the verdict are shown from: the last
// attempt as it ended (openedAfterAttempt is left clear).
evaluation::ResultsInput ResultsInputOf(const AttemptState& s, const AttemptEnv& env);
evaluation::VerdictInput VerdictInputOf(const AttemptState& s, const AttemptEnv& env);

// The static part of the status screen.
void DrawStatusScreen(platform::Platform& p);

// Counters, leftovers ('D'), the status screen's lesson, lines and
// estimates, trimming, textKeystrokes, limits, allowedErrors, timeLimitS.
void PrepareAttempt(AttemptState& s, const AttemptEnv& env);

// Czech plural endings: "ky" for 2..4 lines (of "řádek"), "a" for 1
// minute and "y" for 2..4 (of "minut").
bool FewForm(int n);

}  // namespace attempt
