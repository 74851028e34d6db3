// The progress screen of long file work (building the exercise index,
// finding a lesson) and the notice of a collision with another
// workstation.
#pragma once
#include "platform/platform.h"
#include "platform/retry.h"

namespace kit {

// Cells of the progress bar on the progress picture.
inline constexpr int kProgressBarWidth = 76;

// 0 draws the progress screen; 1..76 draws the bar that long; other values
// draw nothing. Always parks the cursor.
void ProgressBar(platform::Platform& p, int value);
// Draws the bar cells from..to (within 1..76) and parks the cursor.
void DrawProgressCells(platform::Platform& p, int from, int to);

// " *kolize*" blinking in a raised box at the top right for ms (a
// second unless told): another workstation holds a shared file; the
// caller then tries again.
inline constexpr int kCollisionNoticeMs = 1000;
void ShowCollisionNotice(platform::Platform& p, int ms = kCollisionNoticeMs);

// Runs attempt until held(its result) is false, with the collision notice
// between two tries, for as long as it takes; returns the last result.
template <typename Attempt, typename Held>
auto RetryAfterCollisions(platform::Platform& p, Attempt&& attempt, Held&& held) {
  return platform::Retry(platform::RetryPlan{platform::kTryUntilDone, kCollisionNoticeMs}, attempt, held,
                         [&p](int ms) { ShowCollisionNotice(p, ms); });
}

}  // namespace kit
