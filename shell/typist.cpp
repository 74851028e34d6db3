#include "shell/typist.h"

#include "course_data/typist_record.h"
#include "shell/tutor.h"

namespace shell {

std::string TypistRecordPath(const Tutor& t) { return t.dataDir + course_data::RecordFileName(t.typistLetter); }

void ReadTypistHeader(Tutor& t) {
  const course_data::RecordHeader header =
      course_data::ReadRecordHeader(TypistRecordPath(t), t.exercises.lessonCount);
  t.typistName = header.typistName;
  t.startDate = header.startDate;
  t.lesson.lessonNo = header.lessonsPassed;
}

}  // namespace shell
