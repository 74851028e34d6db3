/*
 * Lays text out in two steps: SplitWords cuts it at blanks, and WrapWords refills the words into
 * lines of limited length.
 */
#include "tools/course_builder/text_layout.h"

namespace course_builder {

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

std::vector<std::string> WrapWords(const std::vector<std::string>& words, int width) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& word : words) {
    // The 1 is the joining blank: at width 10, words of 4 and 5 characters make 4 + 1 + 5 = 10 and
    // share a line.
    if (!line.empty() && line.size() + 1 + word.size() > static_cast<size_t>(width)) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace course_builder
