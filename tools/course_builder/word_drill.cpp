/*
 * Builds practice lines by drawing words at random from those that can be typed at the requested
 * lesson. DrillLines filters the list through TypeableBy, parts it into a focus bag and a bag of
 * the rest, and draws until each line is full. One Generator serves both the choice of bag and the
 * shuffles, so adding, dropping or moving a call to it changes all the lines that follow.
 */
#include "tools/course_builder/word_drill.h"

#include <utility>

namespace course_builder {
namespace {

// splitmix64: a small generator whose sequence is the same everywhere,
// so that a rebuild gives the same file.
class Generator {
 public:
  explicit Generator(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }

 private:
  uint64_t state_;
};

// Hands out every word once in a random order before any comes again.
class Bag {
 public:
  explicit Bag(std::vector<std::string> words) : words_(std::move(words)) {}
  bool empty() const { return words_.empty(); }
  // The bag must not be empty. The result refers into words_, and a later reshuffle can change
  // what it names, so callers copy it first.
  const std::string& Draw(Generator& gen, const std::string& previous) {
    if (next_ == 0) Shuffle(gen, previous);
    const std::string& w = words_[next_];
    next_ = (next_ + 1) % words_.size();
    return w;
  }

 private:
  void Shuffle(Generator& gen, const std::string& previous) {
    // Each step settles the last open place with a word from those not yet placed: three words
    // take Below(3), then Below(2).
    for (size_t i = words_.size(); i > 1; --i) std::swap(words_[i - 1], words_[gen.Below(i)]);
    // No word twice in a row across a reshuffle.
    if (words_.size() > 1 && words_[0] == previous) std::swap(words_[0], words_[1]);
  }
  std::vector<std::string> words_;
  size_t next_ = 0;
};

bool HasAny(const std::string& word, const std::string& chars) {
  return word.find_first_of(chars) != std::string::npos;
}

}  // namespace

bool TypeableBy(const std::string& word, int lesson, const CharRules& rules) {
  // Unsigned, so that codes above 127 index the table instead of turning negative. At lesson 5 a
  // character taught in 5 passes; one taught in 6, or marked 0, does not.
  for (unsigned char c : word) {
    const int taught = rules.lesson[c];
    if (c != ' ' && (taught == 0 || taught > lesson)) return false;
  }
  return !word.empty();
}

std::vector<std::string> DrillLines(const std::vector<std::string>& words,
                                    const DrillRequest& request, const CharRules& rules) {
  std::vector<std::string> focused, others;
  for (const std::string& w : words) {
    if (!TypeableBy(w, request.lesson, rules)) continue;
    (!request.focus.empty() && HasAny(w, request.focus) ? focused : others).push_back(w);
  }
  // From here on at least one bag holds a word, which Draw needs.
  if (focused.empty() && others.empty()) return {};
  Bag focusBag(std::move(focused)), otherBag(std::move(others));
  Generator gen(request.seed);
  std::vector<std::string> lines;
  std::string previous;
  while (static_cast<int>(lines.size()) < request.lineCount) {
    std::vector<std::string> lineWords;
    size_t length = 0;
    for (;;) {
      // Two words in three carry a preferred letter, when there are any.
      const bool fromFocus = otherBag.empty() || (!focusBag.empty() && gen.Below(3) < 2);
      const std::string& w = (fromFocus ? focusBag : otherBag).Draw(gen, previous);
      const size_t added = lineWords.empty() ? w.size() : length + 1 + w.size();
      // A line's first word is accepted at any length, so front() below has something to return.
      // With length 55 and width 60, a word of 4 just fits (55 + 1 + 4) and one of 5 ends the
      // line.
      if (!lineWords.empty() && added > static_cast<size_t>(request.width)) break;
      lineWords.push_back(w);
      length = added;
      previous = w;
    }
    std::string line = lineWords.front();
    for (size_t i = 1; i < lineWords.size(); ++i) line += ' ' + lineWords[i];
    lines.push_back(line);
  }
  return lines;
}

}  // namespace course_builder
