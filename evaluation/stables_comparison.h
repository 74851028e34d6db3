// The comparison of stables (menu command 'P'): every stable of the
// stables file with its number of typists, the lessons per typist and the
// points per lesson, best first, the typist's own stable in white.
#pragma once
#include <string>
#include <string_view>

#include "course_data/exercise_progress.h"
#include "platform/platform.h"

namespace evaluation {

// The whole screen, ending with ParkCursor and WaitKey. startDir is set to
// the current directory, as the comparison goes out from it.
void ShowStablesComparison(platform::Platform& p, course_data::ExerciseProgress& progress, std::string& startDir,
                           std::string_view dataDirFull);

}  // namespace evaluation
