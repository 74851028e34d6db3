// course_builder [--report] [--jen-format] <source folder> <exercise file>
// Builds the exercise file from the course sources; writes nothing and
// exits with 1 when any lesson breaks a rule. The rules of a good course
// (course_figures.h) apply too, unless --jen-format asks for the file
// format's rules only (a teacher's own short course).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/cp852.h"
#include "tools/course_builder/course_figures.h"
#include "tools/course_builder/course_source.h"

namespace {

using namespace course_builder;

void PrintReport(const Course& course, const CharRules& rules) {
  std::printf("lekce  řádků  znaků  úhozů  název\n");
  for (size_t i = 0; i < course.lessons.size(); ++i) {
    const Lesson& l = course.lessons[i];
    size_t chars = 0;
    for (const auto& line : l.lines) chars += line.size();
    std::printf("%5zu  %5zu  %5zu  %5d  %s\n", i + 1, l.lines.size(), chars,
                LessonKeystrokes(l, rules), platform::ToUtf8(l.title).c_str());
  }
}

bool WriteReplacing(const std::filesystem::path& target, const std::string& bytes) {
  // Through a temporary file, so that a failed run leaves the old file.
  std::filesystem::path temp = target;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  bool report = false, formatOnly = false;
  int first = 1;
  for (; first < argc; ++first) {
    const std::string arg = argv[first];
    if (arg == "--report") {
      report = true;
    } else if (arg == "--jen-format") {
      formatOnly = true;
    } else {
      break;
    }
  }
  if (argc - first != 2) {
    std::cerr << "použití: course_builder [--report] [--jen-format] <složka se zdroji> "
                 "<výstupní soubor>\n";
    return 2;
  }
  const CharRules rules = ProgramCharRules();
  Course course = ReadCourse(argv[first], rules);
  const CourseFigures figures = MeasureCourse(course.lessons, rules);
  if (!formatOnly && course.problems.empty()) {
    for (std::string& p : CheckCourseFigures(figures)) course.problems.push_back(std::move(p));
  }
  // The report shows the figures even of a refused course, to see what to mend.
  if (report) {
    PrintReport(course, rules);
    std::printf("\n%s\n", FiguresTable(figures).c_str());
  }
  if (!course.problems.empty()) {
    for (const std::string& p : course.problems) std::cerr << p << '\n';
    std::cerr << "Soubor nevytvořen: " << course.problems.size() << " chyb.\n";
    return 1;
  }
  const std::string bytes = ExerciseFileBytes(course.lessons);
  if (!WriteReplacing(argv[first + 1], bytes)) {
    std::cerr << "Nelze zapsat " << argv[first + 1] << '\n';
    return 1;
  }
  std::cout << argv[first + 1] << ": " << course.lessons.size() << " lekcí, " << bytes.size()
            << " bajtů\n";
  return 0;
}
