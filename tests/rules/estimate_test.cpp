#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "rules/completion_estimate.h"

namespace {

const std::vector<int64_t> kTens(10, 10);
const std::vector<int64_t> kOneThenElevens = {1, 11, 11, 11, 11, 11, 11, 11, 11, 11};
const std::vector<int64_t> kQuarters = {25, 25, 25, 25, 0, 0, 0, 0, 0, 0};

struct EstimateCase {
  const char* name;
  const char* startDate;
  const std::vector<int64_t>* counts;
  int passed;
  platform::Date today;
  uint16_t month, year;
  const char* shown;   // CP852; 246 is the plus-minus glyph of the screen font
  const char* status;  // the status line's words
  friend void PrintTo(const EstimateCase& c, std::ostream* os) { *os << c.name; }
};

class EstimateTest : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(EstimateTest, GivesTheMonthOfCompletion) {
  const EstimateCase& c = GetParam();
  const rules::CompletionEstimate e = rules::EstimateCompletion(c.startDate, *c.counts, 10, c.passed, c.today);
  EXPECT_EQ(e.month, c.month);
  if (c.month >= 1 && c.month <= 12) {
    EXPECT_EQ(e.year, c.year);
  }
  EXPECT_EQ(e.shortForm, c.shown);
  EXPECT_EQ(platform::ToUtf8(rules::EstimateText(e.month, e.year)), c.status);
}

// Worked by hand from the day counts (365.26 a year, 30.438 a month).
INSTANTIATE_TEST_SUITE_P(
    FixedDates, EstimateTest,
    ::testing::Values(
        // 121 days for half the text: 121 more, four months on.
        EstimateCase{"MonthsAhead", " 1.  9. 26", &kTens, 5, {2026, 12, 31, 4}, 4, 27, "\xF6 4'27", "duben 2027"},
        // 3285 days: 8 years and 363 days, whose 12 months carry a year.
        EstimateCase{"MonthsCarryAYear", " 1.  1. 26", &kTens, 1, {2026, 12, 31, 4}, 12, 35, "\xF6" "12'35",
                     "prosinec 2035"},
        // 36135 days: beyond fifty years.
        EstimateCase{"TooSlowToTell", " 1.  1. 26", &kOneThenElevens, 1, {2026, 12, 31, 4}, 0, 0, "????",
                     "vůbec netuším"},
        // Years from 80 are the 1900s; 273 days, nine months from April.
        EstimateCase{"LastCentury", " 1.  1. 97", &kQuarters, 1, {1997, 4, 1, 2}, 1, 98, "\xF6 1'98", "leden 1998"},
        EstimateCase{"YearWithLeadingZero", " 1.  1.  3", &kQuarters, 1, {2003, 4, 1, 2}, 1, 4, "\xF6 1'04",
                     "leden 2004"},
        // No day has passed, or the clock stands before the start: no pace yet.
        EstimateCase{"StartedToday", "31. 12. 26", &kTens, 3, {2026, 12, 31, 4}, 0, 0, "????", "vůbec netuším"},
        EstimateCase{"StartedToday9of10", "31. 12. 26", &kTens, 9, {2026, 12, 31, 4}, 0, 0, "????",
                     "vůbec netuším"},
        EstimateCase{"StartAfterToday", " 2.  1. 27", &kTens, 3, {2026, 12, 31, 4}, 0, 0, "????", "vůbec netuším"},
        // 30 days for nine tenths: three days left, under a week.
        EstimateCase{"NearlyDone", " 1. 12. 26", &kTens, 9, {2026, 12, 31, 4}, 13, 0, "????", "je to na háku"},
        EstimateCase{"NothingDone", " 1.  1. 26", &kTens, 0, {2026, 12, 31, 4}, 0, 0, "????", "vůbec netuším"},
        EstimateCase{"AllDone", " 1.  1. 26", &kTens, 10, {2026, 12, 31, 4}, 13, 0, "yup!", "je to na háku"},
        // The lessons without text lines count for nothing still to do.
        EstimateCase{"TextDoneBeforeTheLastLessons", " 1.  1. 26", &kQuarters, 4, {2026, 12, 31, 4}, 13, 0,
                     "yup!", "je to na háku"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
