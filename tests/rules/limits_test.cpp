// The limits of a lesson and the pass rule at its edges.
#include <gtest/gtest.h>

#include "course_data/configuration.h"
#include "rules/lesson_limits.h"
#include "rules/pass_rule.h"
#include "tests/support/attempt_measures.h"

namespace {

using course_data::LessonLimitValues;
using rules::IsPassed;
using rules::LessonLimits;

TEST(LessonLimits, DefaultsOverFiftyLessons) {
  const course_data::Configuration config;
  const struct {
    int lesson;
    double maxError;
    int minSpeed;
    double maxVariation;
  } cases[] = {{1, 1.20, 60, 0.90}, {25, 1.2 - 24 * 0.6 / 49, 178, (90 - 24 * 50.0 / 49) / 100}, {50, 0.60, 300, 0.40}};
  for (const auto& c : cases) {
    const LessonLimitValues l = LessonLimits(c.lesson, 50, config);
    EXPECT_NEAR(l.maxErrorPct, c.maxError, 1e-12) << c.lesson;
    EXPECT_EQ(l.minSpeed, c.minSpeed) << c.lesson;
    EXPECT_NEAR(l.maxVariation, c.maxVariation, 1e-12) << c.lesson;
  }
  // As the worked example rounds them: 0.906 % and 0.655.
  EXPECT_NEAR(LessonLimits(25, 50, config).maxErrorPct, 0.906, 0.0005);
  EXPECT_NEAR(LessonLimits(25, 50, config).maxVariation, 0.655, 0.0005);
}

// The first and last lessons take the configured values themselves, so an
// attempt exactly at them is judged by the rule, not by a rounding step.
TEST(LessonLimits, EndsExactInEitherDirection) {
  course_data::Configuration config;
  config.maxErrorStart = 0.7;
  config.maxErrorEnd = 2.3;
  config.minSpeedStart = 300;
  config.minSpeedEnd = 60;
  config.maxVariationStart = 40;
  config.maxVariationEnd = 90;
  for (const int n : {10, 49, 137, 236}) {
    const LessonLimitValues first = LessonLimits(1, n, config), last = LessonLimits(n, n, config);
    EXPECT_EQ(first.maxErrorPct, 0.7) << n;
    EXPECT_EQ(last.maxErrorPct, 2.3) << n;
    EXPECT_EQ(first.minSpeed, 300) << n;
    EXPECT_EQ(last.minSpeed, 60) << n;
    EXPECT_DOUBLE_EQ(first.maxVariation, 0.40) << n;
    EXPECT_DOUBLE_EQ(last.maxVariation, 0.90) << n;
    // Downward speed, upward errors and variation between the ends.
    const LessonLimitValues mid = LessonLimits(n / 2, n, config);
    EXPECT_LT(mid.minSpeed, 300);
    EXPECT_GT(mid.minSpeed, 60);
    EXPECT_GT(mid.maxErrorPct, 0.7);
    EXPECT_GT(mid.maxVariation, 0.40);
  }
  // Rounding halves to even: 60 + 9 * 1 / 18 = 60.5 gives 60, 61.5 gives 62.
  config.minSpeedStart = 60;
  config.minSpeedEnd = 61;
  EXPECT_EQ(LessonLimits(10, 19, config).minSpeed, 60);
  config.minSpeedStart = 61;
  config.minSpeedEnd = 62;
  EXPECT_EQ(LessonLimits(10, 19, config).minSpeed, 62);
  // A minimum beyond 16 signed bits is held there, not wrapped negative.
  config.minSpeedEnd = 65535;
  EXPECT_EQ(LessonLimits(236, 236, config).minSpeed, 32767);
}

TEST(PassRule, StrictAndNonStrictEdges) {
  const LessonLimitValues limits{1.2, 100, 0.8};
  EXPECT_FALSE(IsPassed(Measures(0.5, 100, 0.3), limits));   // speed equal to the minimum
  EXPECT_TRUE(IsPassed(Measures(0.5, 101, 0.3), limits));
  EXPECT_FALSE(IsPassed(Measures(1.2, 150, 0.3), limits));   // errors equal to the limit
  EXPECT_TRUE(IsPassed(Measures(0.5, 150, 0.8), limits));    // variation equal to the limit
  EXPECT_FALSE(IsPassed(Measures(0.5, 150, 0.81), limits));
  // The unsigned speed against the signed minimum.
  EXPECT_TRUE(IsPassed(Measures(0.5, 40000, 0.3), LessonLimitValues{1.2, 32767, 0.8}));
  EXPECT_TRUE(IsPassed(Measures(0.5, 0, 0.3), LessonLimitValues{1.2, -1, 0.8}));
  // A limit of zero errors is never met.
  EXPECT_FALSE(IsPassed(Measures(0.0, 150, 0.3), LessonLimitValues{0.0, 100, 0.8}));
}

}  // namespace
