// The exercise library's progress screen and collision notice, drawn with
// the screen kit.
#pragma once
#include "course_data/exercise_progress.h"
#include "platform/platform.h"

namespace shell {

class ExerciseProgressScreen final : public course_data::ExerciseProgress {
 public:
  explicit ExerciseProgressScreen(platform::Platform& p) : p_(p) {}
  void ShowScreen() override;
  void ShowScreenIfSlow() override;
  void ShowBar(int from, int to) override;
  void ShowCollision() override;

 private:
  platform::Platform& p_;
};

}  // namespace shell
