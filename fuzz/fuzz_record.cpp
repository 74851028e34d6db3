// A typist record "Pisar_A.VX2": its header as the login reads it, and
// every change the course and the utilities make to one.
#include <string>

#include "course_data/attempt_stats.h"
#include "course_data/typist_record.h"
#include "fuzz/fuzz_input.h"
#include "utilities/srovnej/class_alignment.h"
#include "utilities/vx2patch/record_repair.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  const std::string_view bytes = fuzz::AsBytes(data, size);
  const course_data::RecordText text = course_data::ParseRecordText(bytes);
  (void)course_data::RecordBytes(text);
  (void)course_data::LessonsPassed(text, 236);
  (void)course_data::AttemptsAtCurrentLesson(text);
  const std::string& name = text.lines.front();
  (void)course_data::TypistNameOf(name);
  (void)course_data::RecommendedLessonOf(name);
  (void)course_data::NameLineWithLesson(name, 236);
  if (text.lines.size() > 2) {
    (void)course_data::ParseStartLine(text.lines[2]);
    (void)course_data::BonusPoints(text.lines[2]);
  }
  course_data::AttemptMeasures m;
  (void)course_data::RecordWithResult(bytes, m, size % 2 == 0);
  (void)course_data::RecordWithPassword(bytes, course_data::ScramblePassword("heslo"));
  (void)course_data::RecordWithRecommendedLesson(bytes, 17);
  // vx2patch's repair, and srovnej's survey and alignment to a lesson
  // count taken from the input.
  (void)vx2patch::RepairRecordBytes(bytes);
  const int lessons = size > 0 ? data[0] % (srovnej::kMaxLesson + 1) : 0;
  const int expected = course_data::RecordLineCount(lessons);
  (void)srovnej::SurveyVerdict(static_cast<int>(text.lines.size()), expected);
  (void)srovnej::AlignedLines(text.lines, expected);

  fuzz::WriteFile("Pisar_A.VX2", bytes);
  fuzz::Read([] {
    course_data::RecordHeader header;
    (void)course_data::TryReadRecordHeader(".\\Pisar_A.VX2", 236, header);
  });
  fuzz::Read([] { (void)course_data::AttemptsAtCurrentLesson(std::string_view(".\\Pisar_A.VX2")); });
  return 0;
}
