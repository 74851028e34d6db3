// The class report as one self-contained HTML page (UTF-8): no script or
// font from elsewhere, the charts as inline SVG drawn here, a few lines of
// inline script to sort the tables, readable printed on A4.
#pragma once
#include <string>
#include <vector>

#include "course_data/attempt_stats.h"
#include "course_data/lesson_results.h"
#include "utilities/vysledky/class_report.h"

namespace vysledky {

// Text for HTML content and attribute values: & < > " ' escaped.
std::string HtmlText(std::string_view utf8);

// Which measure a chart shows.
enum class Measure { kSpeed, kErrors, kVariation };

// One chart (an <svg class="chart">): an x axis (lessons) and a y axis
// with their ticks, a point (class "point") per lesson, and the lesson's
// limit as a dashed line when limits has one per lesson.
std::string MeasureChart(Measure measure, const std::vector<course_data::PassedLesson>& lessons,
                         const std::vector<course_data::LessonLimitValues>& limits);

std::string ReportPage(const Report& report);

}  // namespace vysledky
