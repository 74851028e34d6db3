// The approximate grade, which a failed attempt always makes 5.
#include <gtest/gtest.h>

#include "evaluation/limits.h"
#include "rules/pass_rule.h"
#include "tests/support/attempt_measures.h"

namespace {

using course_data::AttemptMeasures;
using course_data::LessonLimitValues;
using evaluation::ApproximateGrade;
using rules::IsPassed;

TEST(Grade, WorkedExamplesAndEdges) {
  // Same order as Measures: errors in percent, speed, variation. The first two limits are strict:
  // exactly 1.2 % errors or a speed of exactly 100 already fails, as the rows graded 5 show.
  const LessonLimitValues limits{1.2, 100, 0.8};
  const struct {
    const char* name;
    AttemptMeasures m;
    // Kept per row because some rows change a limit: the minimum speed to 1, 0 or -3, or the error
    // limit to 0, which even an attempt without errors fails.
    LessonLimitValues limits;
    int grade;
  } cases[] = {
      {"two quarters used", Measures(0.50, 150, 0.30), limits, 2},
      {"below a quarter", Measures(0.20, 210, 0.10), limits, 1},
      {"four quarters", Measures(1.10, 101, 0.70), limits, 4},
      {"speed at the minimum", Measures(0.0, 100, 0.0), limits, 5},
      {"even rhythm earns one", Measures(0.50, 150, 0.16), limits, 1},
      {"twice the minimum earns one", Measures(0.50, 200, 0.30), limits, 1},
      {"no errors, even, twice the minimum", Measures(0.0, 200, 0.16), limits, 1},
      {"zero error limit", Measures(0.0, 500, 0.0), LessonLimitValues{0.0, 100, 0.8}, 5},
      {"errors at the limit", Measures(1.2, 500, 0.0), limits, 5},
      // Far above a small minimum: still the best grade, never wrapped round.
      {"speed far above", Measures(1.1, 65535, 0.7), LessonLimitValues{1.2, 1, 0.8}, 1},
      {"minimum of zero", Measures(1.1, 500, 0.7), LessonLimitValues{1.2, 0, 0.8}, 4},
      {"negative minimum", Measures(0.5, 500, 0.7), LessonLimitValues{1.2, -3, 0.8}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ApproximateGrade(c.m, c.limits), c.grade) << c.name;
    // Checks both directions: a 5 for a passed attempt breaks it, and so does a better grade for a
    // failed one.
    EXPECT_EQ(ApproximateGrade(c.m, c.limits) == 5, !IsPassed(c.m, c.limits)) << c.name;
  }
}

}  // namespace
