#include "shell/exercise_progress.h"

#include "screen_kit/progress_screen.h"

namespace shell {

static_assert(course_data::kProgressBarWidth == kit::kProgressBarWidth,
              "the library scales its bar to the picture's");

// The work between these calls never waits, and a terminal is drawn only at
// a wait: without a flush the screen would stand still until the work ends.
void ExerciseProgressScreen::ShowScreen() {
  kit::ProgressBar(p_, 0);
  p_.screen.FullWindow();
  p_.Flush();
}

void ExerciseProgressScreen::ShowScreenIfSlow() {
  kit::ProgressBar(p_, 0);
  p_.screen.FullWindow();
  p_.FlushLater();
}

void ExerciseProgressScreen::ShowBar(int from, int to) {
  kit::DrawProgressCells(p_, from, to);
  p_.Flush();
}

void ExerciseProgressScreen::ShowCollision() { kit::ShowCollisionNotice(p_); }

}  // namespace shell
