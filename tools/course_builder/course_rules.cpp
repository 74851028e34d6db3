#include "tools/course_builder/course_rules.h"

#include <set>

#include "platform/cp852.h"

namespace course_builder {

std::string Shown(unsigned char code) {
  if (code < 32 || code == 127) return "kód " + std::to_string(code);
  std::string s = "'";
  platform::AppendUtf8(s, platform::Cp852ToUnicode(code));
  return s + "'";
}

namespace {

std::string Prefix(int number) { return "lekce " + std::to_string(number) + ": "; }

bool StartsWithNoCase(const std::string& s, const char* word) {
  for (size_t i = 0; word[i]; ++i) {
    if (i >= s.size()) return false;
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> CheckLesson(const Lesson& lesson, int number, const CharRules& rules) {
  std::vector<std::string> problems;
  const std::string at = Prefix(number);
  if (lesson.title.empty()) problems.push_back(at + "chybí název");
  if (lesson.title.size() > kMaxTitleLength) {
    problems.push_back(at + "název \"" + platform::ToUtf8(lesson.title) + "\" je delší než " +
                       std::to_string(kMaxTitleLength) + " znaků");
  }
  // The program takes a separator titled end... or kon... for the end of
  // the course.
  if (StartsWithNoCase(lesson.title, "end") || StartsWithNoCase(lesson.title, "kon")) {
    problems.push_back(at + "název \"" + platform::ToUtf8(lesson.title) +
                       "\" nesmí začínat na end ani kon (tak se značí konec souboru)");
  }
  for (unsigned char c : lesson.title) {
    if (c < 32 || c == 127) problems.push_back(at + "název obsahuje řídicí znak");
  }
  if (lesson.lines.empty()) problems.push_back(at + "nemá žádný řádek textu");
  if (lesson.lines.size() > kMaxLessonLines) {
    problems.push_back(at + "má " + std::to_string(lesson.lines.size()) + " řádků, nejvýš smí " +
                       std::to_string(kMaxLessonLines));
  }
  for (size_t i = 0; i < lesson.lines.size(); ++i) {
    const std::string& line = lesson.lines[i];
    const std::string where = at + "řádek " + std::to_string(i + 1) + ": ";
    const std::string quoted = ": \"" + platform::ToUtf8(line) + "\"";
    if (line.size() > kMaxLineLength) {
      problems.push_back(where + "má " + std::to_string(line.size()) + " znaků, nejvýš smí " +
                         std::to_string(kMaxLineLength) + quoted);
    }
    if (line.compare(0, 3, "---") == 0) {
      problems.push_back(where + "začíná \"---\", program by ho vzal za oddělovač lekcí");
    }
    // One message per line, naming each offending character once.
    std::string early, never;
    std::set<unsigned char> seen;
    for (unsigned char c : line) {
      if (c == ' ' || !seen.insert(c).second) continue;
      const int taught = rules.lesson[c];
      if (taught == 0) {
        never += (never.empty() ? "" : ", ") + Shown(c);
      } else if (taught > number) {
        early += (early.empty() ? "" : ", ") + Shown(c) + " (lekce " + std::to_string(taught) + ")";
      }
    }
    if (!early.empty()) problems.push_back(where + "ještě nenaučené znaky " + early + quoted);
    if (!never.empty()) {
      problems.push_back(where + "znaky, které se v kurzu neučí (píší se přes Alt): " + never +
                         quoted);
    }
  }
  return problems;
}

std::vector<std::string> CheckLessonCount(int count) {
  if (count >= kMinLessons && count <= kMaxLessons) return {};
  return {"kurz má " + std::to_string(count) + " lekcí, program přijme jen " +
          std::to_string(kMinLessons) + " až " + std::to_string(kMaxLessons)};
}

int LessonKeystrokes(const Lesson& lesson, const CharRules& rules) {
  int total = 0;
  for (const std::string& line : lesson.lines) {
    for (unsigned char c : line) total += rules.strokes[c];
  }
  return total;
}

}  // namespace course_builder
