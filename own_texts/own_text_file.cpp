#include "own_texts/own_text_file.h"

#include <algorithm>

#include "platform/cp852.h"

namespace own_texts {
namespace {

constexpr char kEndOfText = 26;

// Strict UTF-8: every sequence complete, shortest form, no surrogates.
bool IsStrictUtf8(std::string_view s) {
  size_t pos = 0;
  std::string again;
  while (pos < s.size()) {
    const size_t start = pos;
    const char32_t c = platform::DecodeUtf8(s, pos);
    if (c == 0xFFFFFFFF || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    again.clear();
    platform::AppendUtf8(again, c);
    if (s.substr(start, pos - start) != again) return false;
  }
  return true;
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char ch) { return static_cast<uint8_t>(ch) < 0x80; });
}

// Control codes inside a line have no keystroke count: they become blanks.
char Typeable(uint8_t code) { return code < 32 ? ' ' : static_cast<char>(code); }

}  // namespace

OwnText DecodeOwnText(std::string_view bytes) {
  if (const size_t end = bytes.find(kEndOfText); end != std::string_view::npos) bytes = bytes.substr(0, end);
  OwnText text;
  text.utf8 = !IsAscii(bytes) && IsStrictUtf8(bytes);
  if (text.utf8 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);

  std::string line;
  bool open = false;  // characters since the last line end
  size_t pos = 0;
  while (pos < bytes.size()) {
    const auto b = static_cast<uint8_t>(bytes[pos]);
    if (b == '\r' || b == '\n') {
      ++pos;
      if (b == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
      text.lines.push_back(std::move(line));
      line.clear();
      open = false;
      continue;
    }
    open = true;
    int code = b;
    if (text.utf8) {
      const char32_t c = platform::DecodeUtf8(bytes, pos);
      code = platform::UnicodeToCp852(c);
      if (code < 0) {
        line += '?';
        text.foreign.push_back(c);
        continue;
      }
    } else {
      ++pos;
    }
    const char ch = Typeable(static_cast<uint8_t>(code));
    line += ch;
    text.present[static_cast<uint8_t>(ch)] = true;
  }
  if (open) text.lines.push_back(std::move(line));

  std::sort(text.foreign.begin(), text.foreign.end());
  text.foreign.erase(std::unique(text.foreign.begin(), text.foreign.end()), text.foreign.end());
  return text;
}

bool IsPlainTextName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  return name.find_first_of("\\/:*?") == std::string_view::npos;
}

bool HasTooManyLines(const OwnText& text) { return text.lines.size() > static_cast<size_t>(kMaxLines); }

bool HasLongLines(const OwnText& text) {
  return std::any_of(text.lines.begin(), text.lines.end(),
                     [](const std::string& l) { return l.size() > static_cast<size_t>(kMaxLineLength); });
}

uint8_t StoreOwnText(const OwnText& text, course_data::LessonLines lessonLines) {
  const int count = static_cast<int>(std::min(text.lines.size(), static_cast<size_t>(kMaxLines)));
  for (int n = 1; n <= count; ++n) lessonLines.SetLine(n, text.lines[n - 1]);
  return static_cast<uint8_t>(count);
}

}  // namespace own_texts
