// The lesson points live with the record format in course_data (the
// utilities use them too); the evaluation code names them from here.
#pragma once
#include "course_data/lesson_points.h"

namespace evaluation {

using course_data::BlockAt;
using course_data::CompletedLessons;
using course_data::HalfRounding;
using course_data::HasBonusStart;
using course_data::kFirstBlockLine;
using course_data::LessonBlock;
using course_data::LessonPoints;
using course_data::LessonValues;
using course_data::PointsOfLessons;
using course_data::ReadLessonValues;
using course_data::RecordName;
using course_data::StartBonus;
using course_data::TypistTotal;

}  // namespace evaluation
