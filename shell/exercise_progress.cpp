#include "shell/exercise_progress.h"

#include "screen_kit/progress_screen.h"

namespace shell {

static_assert(course_data::kProgressBarWidth == kit::kProgressBarWidth,
              "the library scales its bar to the picture's");

void ExerciseProgressScreen::ShowScreen() {
  kit::ProgressBar(p_, 0);
  p_.screen.FullWindow();
}

void ExerciseProgressScreen::ShowBar(int from, int to) { kit::DrawProgressCells(p_, from, to); }

void ExerciseProgressScreen::ShowCollision() { kit::ShowCollisionNotice(p_); }

}  // namespace shell
