// The estimated month in which a typist finishes the course, from the pace
// of the text typed since the start date. Pure computation: the login's
// slot table, the main screen and the class report show its result.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wall_clock.h"

namespace rules {

inline constexpr uint16_t kNoEstimate = 0;      // nothing to go by
inline constexpr uint16_t kCourseDone = 13;     // done, or nearly done

struct CompletionEstimate {
  uint16_t month = kNoEstimate;  // 1..12, or kNoEstimate / kCourseDone
  uint16_t year = 0;             // modulo 100
  std::string shortForm;         // CP852: "yup!", "????" or "±mm'yy"
  bool shiftLeft = false;        // the month form starts one column left of the cursor
};

// startDate is the record's start line ("dd. mm. yy"); lineCounts the text
// lines of the lessons from the index; progress is measured by the text of
// the first lessonsPassed of lessonCount lessons.
CompletionEstimate EstimateCompletion(std::string_view startDate, const std::vector<int64_t>& lineCounts,
                                      int lessonCount, int lessonsPassed, const platform::Date& today);

// What the main screen's status line shows for an estimate (CP852):
// "květen 2027", "vůbec netuším" or "je to na háku".
std::string EstimateText(uint16_t month, uint16_t year);

}  // namespace rules
