#include "shell/estimate.h"

#include "rules/completion_estimate.h"
#include "shell/tutor.h"

namespace shell {

void ShowEstimate(Tutor& t, const std::vector<int64_t>& lineCounts) {
  const rules::CompletionEstimate e = rules::EstimateCompletion(t.startDate, lineCounts, t.exercises.lessonCount,
                                                                t.lesson.lessonNo, t.platform.Today());
  t.estimateMonth = e.month;
  t.estimateYear = e.year;
  platform::TextScreen& s = t.platform.screen;
  if (e.shiftLeft && s.WhereX() > 1) s.GotoXY(s.WhereX() - 1, s.WhereY());
  s.Write(e.shortForm);
}

}  // namespace shell
