// The progress screen of long file work (building the exercise index,
// finding a lesson) and the notice of a collision with another
// workstation.
#pragma once
#include "platform/platform.h"

namespace kit {

// Cells of the progress bar on the progress picture.
inline constexpr int kProgressBarWidth = 76;

// 0 draws the progress screen; 1..76 draws the bar that long; other values
// draw nothing. Always parks the cursor.
void ProgressBar(platform::Platform& p, int value);
// Draws the bar cells from..to (within 1..76) and parks the cursor.
void DrawProgressCells(platform::Platform& p, int from, int to);

// " *kolize*" blinking in a raised box at the top right for a second:
// another workstation holds a shared file; the caller then tries again.
void ShowCollisionNotice(platform::Platform& p);

}  // namespace kit
