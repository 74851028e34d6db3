// A whole text file's bytes as the lines ReadLn gives: the text ends at the
// first code 26; CR LF, a lone CR and a lone LF each end a line; a last line
// without an end counts when it holds anything.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TextLines {
  std::vector<std::string> lines;
  bool lastLineEnded = false;  // the last line has its line end
};

TextLines SplitTextLines(std::string_view bytes);

}  // namespace platform
