#include "tools/course_builder/course_source.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/cp852.h"
#include "platform/trimmed.h"
#include "tools/course_builder/text_layout.h"
#include "tools/course_builder/word_drill.h"

namespace course_builder {
namespace fs = std::filesystem;

namespace {

bool ReadWholeFile(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  // An editor's byte-order mark is not part of the text.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Hex(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// UTF-8 to code page 852; false (with a problem) for anything the page
// cannot hold.
bool ToCp852(const std::string& utf8, const std::string& where, std::string& out,
             std::vector<std::string>& problems) {
  out.clear();
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t c = platform::DecodeUtf8(utf8, pos);
    if (c == 0xFFFFFFFF || c == 0xFFFD) {
      problems.push_back(where + ": neplatné UTF-8");
      return false;
    }
    if (c == '\t') {
      problems.push_back(where + ": tabulátor (použijte mezery)");
      return false;
    }
    const int code = platform::UnicodeToCp852(c);
    if (code < 0) {
      std::string shown;
      platform::AppendUtf8(shown, c);
      problems.push_back(where + ": znak '" + shown + "' (" + Hex(c) +
                         ") není v kódové stránce 852");
      return false;
    }
    out += static_cast<char>(code);
  }
  return true;
}

bool ParseNumber(const std::string& s, int& value) {
  if (s.empty() || s.size() > 6) return false;
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Word lists: every file in slova/, in name order; words are separated by
// blanks, # starts a comment line. Duplicates are dropped.
std::vector<std::string> ReadWordLists(const fs::path& dir, std::vector<std::string>& problems) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (fs::is_directory(dir, ec)) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> words;
  for (const fs::path& file : files) {
    std::string text;
    if (!ReadWholeFile(file, text)) {
      problems.push_back(file.string() + ": nelze přečíst");
      continue;
    }
    const auto lines = SplitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string trimmed(platform::Trimmed(lines[i]));
      if (trimmed.empty() || trimmed[0] == '#') continue;
      std::string cp;
      if (!ToCp852(trimmed, file.string() + ":" + std::to_string(i + 1), cp, problems)) continue;
      for (std::string& w : SplitWords(cp)) {
        if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(std::move(w));
      }
    }
  }
  return words;
}

}  // namespace

std::vector<std::string> LessonLines(const std::string& utf8Text, const std::string& fileName,
                                     int lessonNumber, const std::vector<std::string>& words,
                                     const CharRules& rules, std::vector<std::string>& problems) {
  std::vector<std::string> out;
  std::vector<std::string> paragraph;  // words of the paragraph being read
  int width = kDefaultWidth;
  int drillNo = 0;
  auto flush = [&] {
    for (std::string& l : WrapWords(paragraph, width)) out.push_back(std::move(l));
    paragraph.clear();
  };
  // The letters a lesson introduces are what its drills practise.
  std::string introduced;
  for (int c = 33; c < 256; ++c) {
    if (rules.lesson[c] == lessonNumber) introduced += static_cast<char>(c);
  }
  const auto lines = SplitLines(utf8Text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string where = fileName + ":" + std::to_string(i + 1);
    std::string line;
    if (!ToCp852(lines[i], where, line, problems)) continue;
    const std::string trimmed(platform::Trimmed(line));
    if (trimmed.empty()) {
      flush();
    } else if (trimmed[0] == '#') {
      continue;
    } else if (trimmed[0] == '|') {
      flush();
      out.emplace_back(platform::Trimmed(std::string_view(trimmed).substr(1)));
    } else if (trimmed[0] == '@') {
      flush();
      const auto parts = SplitWords(trimmed);
      int n = 0;
      if (parts[0] == "@sirka" && parts.size() == 2 && ParseNumber(parts[1], n) && n >= 10 &&
          n <= kMaxLineLength) {
        width = n;
      } else if (parts[0] == "@slova" && parts.size() <= 3 && parts.size() >= 2 &&
                 ParseNumber(parts[1], n) && n >= 1 && n <= kMaxLessonLines) {
        DrillRequest request;
        request.lesson = lessonNumber;
        request.focus = parts.size() == 3 ? parts[2] : introduced;
        request.lineCount = n;
        request.width = width;
        request.seed = (static_cast<uint64_t>(lessonNumber) << 16) + static_cast<uint64_t>(++drillNo);
        auto drill = DrillLines(words, request, rules);
        if (drill.empty()) problems.push_back(where + ": v seznamech slov není pro tuto lekci žádné slovo");
        for (std::string& l : drill) out.push_back(std::move(l));
      } else {
        problems.push_back(where + ": neznámý pokyn (známé: @slova N [písmena], @sirka N)");
      }
    } else {
      for (std::string& w : SplitWords(trimmed)) paragraph.push_back(std::move(w));
    }
  }
  flush();
  return out;
}

Course ReadCourse(const fs::path& sourceDir, const CharRules& rules) {
  Course course;
  auto& problems = course.problems;
  const fs::path planPath = sourceDir / "plan.txt";
  std::string planText;
  if (!ReadWholeFile(planPath, planText)) {
    problems.push_back(planPath.string() + ": nelze přečíst plán kurzu");
    return course;
  }
  const std::vector<std::string> words = ReadWordLists(sourceDir / "slova", problems);
  const auto planLines = SplitLines(planText);
  for (size_t i = 0; i < planLines.size(); ++i) {
    const std::string where = planPath.string() + ":" + std::to_string(i + 1);
    const std::string trimmed(platform::Trimmed(planLines[i]));
    if (trimmed.empty() || trimmed[0] == '#') continue;
    std::string entry;
    if (!ToCp852(trimmed, where, entry, problems)) continue;
    const auto parts = SplitWords(entry);
    int number = 0;
    const int expected = static_cast<int>(course.lessons.size()) + 1;
    if (parts.size() < 3 || !ParseNumber(parts[0], number)) {
      problems.push_back(where + ": čekám \"číslo soubor název\"");
      continue;
    }
    if (number != expected) {
      problems.push_back(where + ": lekce " + std::to_string(number) + " místo očekávané " +
                         std::to_string(expected));
    }
    Lesson lesson;
    // The title is the rest of the line after the file name.
    const size_t fileAt = entry.find(parts[1], parts[0].size());
    lesson.title = platform::Trimmed(std::string_view(entry).substr(fileAt + parts[1].size()));
    const fs::path lessonPath = sourceDir / platform::ToUtf8(parts[1]);
    std::string text;
    if (!ReadWholeFile(lessonPath, text)) {
      problems.push_back(where + ": nelze přečíst " + lessonPath.string());
    } else {
      lesson.lines = LessonLines(text, lessonPath.string(), expected, words, rules, problems);
    }
    for (std::string& p : CheckLesson(lesson, expected, rules)) {
      problems.push_back(lessonPath.string() + ": " + p);
    }
    course.lessons.push_back(std::move(lesson));
  }
  for (std::string& p : CheckLessonCount(static_cast<int>(course.lessons.size()))) {
    problems.push_back(planPath.string() + ": " + p);
  }
  return course;
}

std::string ExerciseFileBytes(const std::vector<Lesson>& lessons) {
  std::string out;
  for (const Lesson& lesson : lessons) {
    out += "--- " + lesson.title + "\r\n";
    for (const std::string& line : lesson.lines) out += line + "\r\n";
  }
  out += "--- konec\r\n";
  return out;
}

}  // namespace course_builder
