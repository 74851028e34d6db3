#include "platform/text_lines.h"

namespace platform {

TextLines SplitTextLines(std::string_view bytes) {
  constexpr char kEndMark = 26;
  if (const size_t end = bytes.find(kEndMark); end != std::string_view::npos) bytes = bytes.substr(0, end);
  TextLines text;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t eol = i;
    while (eol < bytes.size() && bytes[eol] != '\r' && bytes[eol] != '\n') ++eol;
    text.lines.emplace_back(bytes.substr(i, eol - i));
    text.lastLineEnded = eol < bytes.size();
    i = eol;
    if (i < bytes.size()) {
      // CR LF is one line end; a lone CR or LF is one too.
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      ++i;
    }
  }
  return text;
}

}  // namespace platform
