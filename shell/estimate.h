// The estimated month in which a typist finishes the course, from the pace
// of the text typed since the start date.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "course_data/completion_estimate.h"
#include "platform/platform.h"

namespace shell {

struct Tutor;

using course_data::CompletionEstimate;
using course_data::EstimateCompletion;
using course_data::kCourseDone;
using course_data::kNoEstimate;

// Computes the estimate of the typist whose header is in t (startDate,
// lesson.lessonNo), keeps it in t.estimateMonth and t.estimateYear and
// writes its short form at the cursor.
void ShowEstimate(Tutor& t, const std::vector<int64_t>& lineCounts);

}  // namespace shell
