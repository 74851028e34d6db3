// The estimated month in which a typist finishes the course, from the pace
// of the text typed since the start date.
#pragma once
#include <cstdint>
#include <vector>

namespace shell {

struct Tutor;

// Computes the estimate of the typist whose header is in t (startDate,
// lesson.lessonNo), keeps it in t.estimateMonth and t.estimateYear and
// writes its short form at the cursor.
void ShowEstimate(Tutor& t, const std::vector<int64_t>& lineCounts);

}  // namespace shell
