#include "attempt/history_drill.h"

#include <algorithm>
#include <set>

#include "course_data/exercise_lines.h"
#include "platform/errors.h"

namespace attempt {
namespace {

constexpr size_t kLineWidth = 67;

bool Taught(const course_data::CharTable& table, uint8_t c, int taughtLesson) {
  if (c == ' ') return true;
  const uint8_t lesson = table[c].lesson;
  return lesson >= 1 && lesson <= taughtLesson;
}

// Adds pieces from next() to a line while they fit; stops after tries
// pieces, so that a list with nothing that fits cannot loop.
template <typename Next>
std::string FillLine(Next&& next, size_t tries) {
  std::string line;
  for (size_t i = 0; i < tries; ++i) {
    const std::string piece = next();
    if (piece.empty() || piece.size() > kLineWidth) continue;
    if (line.size() + (line.empty() ? 0 : 1) + piece.size() > kLineWidth) break;
    if (!line.empty()) line += ' ';
    line += piece;
  }
  return line;
}

std::vector<std::string> WordsWith(const std::vector<std::string>& words, uint8_t c) {
  std::vector<std::string> with;
  for (const std::string& w : words)
    if (w.find(static_cast<char>(c)) != std::string::npos) with.push_back(w);
  return with;
}

}  // namespace

int TaughtLesson(const std::vector<course_data::HistoryEntry>& entries) {
  int lesson = 0;
  for (const course_data::HistoryEntry& e : entries)
    if (e.kind == 'D' || e.kind == 'O') lesson = std::max(lesson, e.lesson);
  return lesson;
}

std::vector<std::string> TaughtWords(const std::string& exercisePath, int upToLesson,
                                     const course_data::CharTable& table) {
  std::vector<std::string> words;
  if (upToLesson < 1 || exercisePath.empty()) return words;
  std::set<std::string> seen;
  try {
    course_data::ExerciseLines lines(exercisePath);
    int lesson = 0;
    while (!lines.Eof()) {
      const std::string_view line = lines.Next();
      if (line.substr(0, 3) == "---") {
        if (++lesson > upToLesson) break;
        continue;
      }
      if (lesson < 1) continue;
      size_t at = 0;
      while (at < line.size()) {
        const size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        const std::string word(line.substr(start, end - start));
        at = end;
        if (word.size() > kLineWidth) continue;
        if (!std::all_of(word.begin(), word.end(),
                         [&](char c) { return Taught(table, static_cast<uint8_t>(c), upToLesson); }))
          continue;
        if (seen.insert(word).second) words.push_back(word);
      }
    }
  } catch (const platform::RunError&) {
    // No words: the caller falls back to the weak spots of the attempt.
  }
  return words;
}

std::string HistoryDrill(const std::vector<course_data::CharWeakness>& weakest,
                         const std::vector<std::string>& words, const course_data::CharTable& table,
                         int taughtLesson) {
  std::string drill;
  int drilled = 0;
  for (const course_data::CharWeakness& w : weakest) {
    if (drilled == kDrillCharacters) break;
    if (!Taught(table, w.code, taughtLesson)) continue;
    if (w.errors == 0 && w.score < kDrillSlowness) continue;
    ++drilled;
    const char a = static_cast<char>(w.code);
    uint8_t confusion = 0;
    for (const course_data::Confusion& k : w.instead)
      if (k.key != ' ' && k.key != w.code && Taught(table, k.key, taughtLesson)) {
        confusion = k.key;
        break;
      }
    const std::vector<std::string> own = WordsWith(words, w.code);
    std::vector<std::string> other;
    if (confusion != 0) {
      const char b = static_cast<char>(confusion);
      const std::string pairs[] = {{a, a, a}, {b, b, b}, {a, b, a}, {b, a, b}};
      size_t i = 0;
      drill += FillLine([&] { return pairs[i++ % 4]; }, 64) + "\r\n";
      // Words of the confusion alone, so that each pair of words differs.
      for (const std::string& word : WordsWith(words, confusion))
        if (word.find(a) == std::string::npos) other.push_back(word);
      if (other.empty()) other = WordsWith(words, confusion);
    }
    // Words of the character, each followed by one of its confusion.
    const std::string alone(3, a);
    size_t ownAt = 0, otherAt = 0, turn = 0;
    const auto next = [&]() -> std::string {
      if (!other.empty() && turn++ % 2 == 1) return other[otherAt++ % other.size()];
      return own.empty() ? alone : own[ownAt++ % own.size()];
    };
    for (int line = 0; line < 2; ++line) drill += FillLine(next, 64) + "\r\n";
  }
  return drill;
}

}  // namespace attempt
