// Laying text out into lesson lines.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace course_builder {

// Splits at runs of blanks; no empty words.
std::vector<std::string> SplitWords(std::string_view text);

// Greedy fill: words joined by one blank, each line at most `width`
// characters unless a single word is longer.
std::vector<std::string> WrapWords(const std::vector<std::string>& words, int width);

}  // namespace course_builder
