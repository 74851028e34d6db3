// course_builder [--report] <source folder> <exercise file>
// Builds the exercise file from the course sources; writes nothing and
// exits with 1 when any lesson breaks a rule.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/cp852.h"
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
  bool report = false;
  int first = 1;
  if (argc > 1 && std::string(argv[1]) == "--report") {
    report = true;
    first = 2;
  }
  if (argc - first != 2) {
    std::cerr << "použití: course_builder [--report] <složka se zdroji> <výstupní soubor>\n";
    return 2;
  }
  const CharRules rules = ProgramCharRules();
  const Course course = ReadCourse(argv[first], rules);
  if (!course.problems.empty()) {
    for (const std::string& p : course.problems) std::cerr << p << '\n';
    std::cerr << "Soubor nevytvořen: " << course.problems.size() << " chyb.\n";
    return 1;
  }
  if (report) PrintReport(course, rules);
  const std::string bytes = ExerciseFileBytes(course.lessons);
  if (!WriteReplacing(argv[first + 1], bytes)) {
    std::cerr << "Nelze zapsat " << argv[first + 1] << '\n';
    return 1;
  }
  std::cout << argv[first + 1] << ": " << course.lessons.size() << " lekcí, " << bytes.size()
            << " bajtů\n";
  return 0;
}
