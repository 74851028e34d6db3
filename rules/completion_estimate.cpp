#include "rules/completion_estimate.h"

#include <array>

#include "platform/cp852.h"
#include "platform/pascal_format.h"
#include "platform/pascal_val.h"

namespace rules {
namespace {

constexpr uint8_t kPlusMinus = 246;
constexpr long double kDaysPerYear = 365.26L, kDaysPerMonth = 30.438L;
constexpr int64_t kLongestRemaining = 18263;  // fifty years, in days
constexpr int64_t kShortestRemaining = 7;

// A part of the start line: a number after optional blanks, else 0.
int DatePart(std::string_view date, size_t from) {
  if (from >= date.size()) return 0;
  std::string_view part = date.substr(from, 2);
  while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
  int64_t value = 0;
  if (!platform::dos::ParseInteger(part, value) || value < 0 || value > 99) return 0;
  return static_cast<int>(value);
}

// Two-digit years from 80 belong to the 1900s, the others to the 2000s;
// the result counts from 1900.
int YearFrom1900(int twoDigitYear) { return twoDigitYear < 80 ? twoDigitYear + 100 : twoDigitYear; }

int64_t Nearest(long double v) { return platform::RoundHalfEven(static_cast<double>(v)); }

long double DayNumber(int yearFrom1900, int month, int day) {
  return (yearFrom1900 + 1900) * kDaysPerYear + month * kDaysPerMonth + day;
}

}  // namespace

CompletionEstimate EstimateCompletion(std::string_view startDate, const std::vector<int64_t>& lineCounts,
                                      int lessonCount, int lessonsPassed, const platform::Date& today) {
  CompletionEstimate e;
  const int startDay = DatePart(startDate, 0);
  const int startMonth = DatePart(startDate, 4);
  const int startYear = YearFrom1900(DatePart(startDate, 8));

  int64_t done = 0, total = 0;
  for (int lesson = 1; lesson <= lessonCount; ++lesson) {
    const int64_t count = static_cast<size_t>(lesson) <= lineCounts.size() ? lineCounts[lesson - 1] : 0;
    total += count;
    if (lesson <= lessonsPassed) done += count;
  }
  if (done >= total) {
    e.shortForm = "yup!";
    e.month = kCourseDone;
    return e;
  }
  if (done == 0) {
    e.shortForm = "????";
    e.month = kNoEstimate;
    return e;
  }

  const int todayYear = YearFrom1900(today.year % 100);
  const int64_t elapsed = Nearest(DayNumber(todayYear, today.month, today.day) -
                                  DayNumber(startYear, startMonth, startDay));
  // Without a whole day behind the typist (or with a start date ahead of
  // the clock) there is no pace to go by: a lesson passed on the first day
  // says nothing about the rest of the course.
  if (elapsed <= 0) {
    e.shortForm = "????";
    e.month = kNoEstimate;
    return e;
  }
  const int64_t remaining = Nearest(static_cast<long double>(total - done) /
                                    (static_cast<long double>(done) / static_cast<long double>(elapsed)));
  if (remaining < kShortestRemaining) {
    e.shortForm = "????";
    e.month = kCourseDone;
    return e;
  }
  if (remaining > kLongestRemaining) {
    e.shortForm = "????";
    e.month = kNoEstimate;
    return e;
  }

  const int64_t years = static_cast<int64_t>(remaining / kDaysPerYear);
  const int64_t rest = remaining - Nearest(years * kDaysPerYear);
  const int64_t months = rest > 0 ? Nearest(rest / kDaysPerMonth) : 0;
  int64_t year = todayYear + years;
  int64_t month = today.month + months;
  if (month > 12) {
    month -= 12;
    ++year;
  }
  e.month = static_cast<uint16_t>(month);
  e.year = static_cast<uint16_t>(year % 100);
  e.shortForm = std::string(1, static_cast<char>(kPlusMinus)) + platform::IntStr(month, 2) + "'" +
                (e.year < 10 ? "0" : "") + platform::IntStr(e.year);
  e.shiftLeft = true;
  return e;
}

std::string EstimateText(uint16_t month, uint16_t year) {
  static constexpr std::array<const char*, 12> kMonths = {
      "leden", "únor", "březen", "duben", "květen", "červen",
      "červenec", "srpen", "září", "říjen", "listopad", "prosinec"};
  if (month >= 1 && month <= 12) {
    return platform::Cp(kMonths[month - 1]) + " " + (year >= 80 ? "19" : "20") + platform::ZeroPadded(year % 100, 2);
  }
  if (month == kCourseDone) return platform::Cp("je to na háku");
  return platform::Cp("vůbec netuším");
}

}  // namespace rules
