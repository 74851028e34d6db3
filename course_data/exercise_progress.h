// How the exercise library shows its long work and its collisions without
// drawing anything itself: the course's screens implement this (the
// utilities and tests may show nothing).
#pragma once

namespace course_data {

// The bar's length in cells; ShowBar gets cells within 1..kProgressBarWidth.
inline constexpr int kProgressBarWidth = 76;

class ExerciseProgress {
 public:
  virtual ~ExerciseProgress() = default;
  // The progress screen with an empty bar, on the full screen.
  virtual void ShowScreen() = 0;
  // The same for work that is mostly over at once (loading one lesson):
  // shown only once it has stood for a moment, so a quick load never
  // flashes it.
  virtual void ShowScreenIfSlow() { ShowScreen(); }
  // Cells from..to of the bar now filled (the bar only grows).
  virtual void ShowBar(int from, int to) = 0;
  // Another workstation builds the index: say so for a moment; the load
  // is then run again.
  virtual void ShowCollision() = 0;
};

// Shows nothing.
class SilentProgress final : public ExerciseProgress {
 public:
  void ShowScreen() override {}
  void ShowBar(int, int) override {}
  void ShowCollision() override {}
};

}  // namespace course_data
