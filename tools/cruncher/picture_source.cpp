/*
 * Parses the text sources of pictures into screen cells or glyph bytes. Both parsers start from
 * SplitLines, whose numbers stay with the rows so that a later error can name its line, and both
 * decode rows with RowCells. The screen parser first collects the legend and the two blocks, then
 * combines them cell by cell; the glyph parser packs pixels into bits. The first fault ends the
 * parse with a SourceError, so no partial picture is returned.
 */
#include "tools/cruncher/picture_source.h"

#include <map>
#include <sstream>

#include "platform/cp852.h"

namespace cruncher {
namespace {

struct Line {
  int number;
  std::string_view text;
};

// The lines are views into the text, which must outlive them. "a\n" gives one line, not two: the
// empty rest after the last line end is dropped, while empty lines in between are kept and
// numbered.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  int number = 1;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (end == text.size() && line.empty()) break;  // after the last line end
    lines.push_back({number++, line});
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

bool IsSkippable(std::string_view line) {
  size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos || line[first] == '#';
}

// The characters between the bars of a row, decoded from UTF-8.
std::vector<char32_t> RowCells(const Line& line, size_t expected) {
  std::string_view t = line.text;
  // The size check comes first because a lone bar would otherwise count as both the left and the
  // right one.
  if (t.size() < 2 || t.front() != '|' || t.back() != '|')
    throw SourceError(line.number, "a row must be written between two bars");
  t = t.substr(1, t.size() - 2);
  std::vector<char32_t> cells;
  size_t pos = 0;
  while (pos < t.size()) {
    // The call itself moves pos past the character, so the loop has no step of its own.
    char32_t c = platform::DecodeUtf8(t, pos);
    if (c == 0xFFFD || c == 0xFFFFFFFF) throw SourceError(line.number, "malformed UTF-8");
    cells.push_back(c);
  }
  // Characters are counted, not bytes: a letter of two UTF-8 bytes is one cell.
  if (cells.size() != expected) {
    throw SourceError(line.number, "the row has " + std::to_string(cells.size()) +
                                       " cells instead of " + std::to_string(expected));
  }
  return cells;
}

// Takes the next lines as they stand and leaves i behind them. Comments and empty lines are not
// skipped inside a block; they count as rows and fail later in RowCells for want of bars.
std::vector<Line> Block(const std::vector<Line>& lines, size_t& i, size_t rows) {
  std::vector<Line> block;
  while (block.size() < rows) {
    if (i >= lines.size()) {
      int last = lines.empty() ? 0 : lines.back().number;
      throw SourceError(last, "the block ends after " + std::to_string(block.size()) + " of " +
                                  std::to_string(rows) + " rows");
    }
    block.push_back(lines[i++]);
  }
  return block;
}

}  // namespace

SourceError::SourceError(int line, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ": " + what) {}

ScreenImage ParseScreenSource(std::string_view text) {
  const std::vector<Line> lines = SplitLines(text);
  std::map<char32_t, uint8_t> legend;
  std::vector<Line> textRows, colourRows;
  // The loop body moves i, since a block takes many lines at once. Keys are looked up only after
  // the loop, so colour lines may also follow the blocks that use them.
  for (size_t i = 0; i < lines.size();) {
    const Line& line = lines[i++];
    if (IsSkippable(line.text)) continue;
    std::istringstream words{std::string(line.text)};
    std::string word;
    words >> word;
    if (word == "colour") {
      std::string key;
      int fg = -1, bg = -1;
      std::string blink;
      words >> key >> fg >> bg;
      // Tested before blink is read, because that word is optional and its absence also puts the
      // stream into a failed state.
      if (!words) throw SourceError(line.number, "expected: colour <key> <foreground> <background> [blink]");
      words >> blink;
      size_t pos = 0;
      char32_t k = platform::DecodeUtf8(key, pos);
      // The key must be used up by one decoded character. The bar is refused because it frames the
      // rows.
      if (pos != key.size() || k == '|') throw SourceError(line.number, "a colour key is one character other than |");
      if (fg < 0 || fg > 15 || bg < 0 || bg > 7) throw SourceError(line.number, "colour out of range");
      if (!blink.empty() && blink != "blink") throw SourceError(line.number, "unknown word " + blink);
      if (legend.count(k)) throw SourceError(line.number, "colour key defined twice");
      // Foreground in bits 0-3, background in bits 4-6, blink in bit 7: 14 on 1 with blink gives
      // 14 + 16 + 128 = 158.
      legend[k] = static_cast<uint8_t>(fg | (bg << 4) | (blink.empty() ? 0 : 0x80));
    } else if (word == "text" && textRows.empty()) {
      // A second text block finds textRows filled and ends up as an unexpected line; colours works
      // the same way.
      textRows = Block(lines, i, platform::kScreenRows);
    } else if (word == "colours" && colourRows.empty()) {
      colourRows = Block(lines, i, platform::kScreenRows);
    } else {
      throw SourceError(line.number, "unexpected line");
    }
  }
  if (textRows.empty()) throw SourceError(0, "no text block");
  if (colourRows.empty()) throw SourceError(0, "no colours block");

  ScreenImage image{};
  for (int r = 0; r < platform::kScreenRows; ++r) {
    const std::vector<char32_t> chars = RowCells(textRows[r], platform::kScreenCols);
    const std::vector<char32_t> keys = RowCells(colourRows[r], platform::kScreenCols);
    for (int c = 0; c < platform::kScreenCols; ++c) {
      int code = platform::UnicodeToCp852(chars[c]);
      // Codes below 32 are commands in the crunched format, so they cannot stand for characters.
      if (code < 32) {
        throw SourceError(textRows[r].number,
                          "column " + std::to_string(c + 1) + " holds a character that the picture cannot show");
      }
      auto colour = legend.find(keys[c]);
      if (colour == legend.end())
        throw SourceError(colourRows[r].number, "column " + std::to_string(c + 1) + " has an undefined colour key");
      image[r * platform::kScreenCols + c] = {static_cast<uint8_t>(code), colour->second};
    }
  }
  return image;
}

std::vector<uint8_t> ParseGlyphSource(std::string_view text) {
  std::vector<Line> rows;
  for (const Line& line : SplitLines(text)) {
    // Pixel rows begin with a bar, so a row full of # is not mistaken for a comment.
    if (!IsSkippable(line.text)) rows.push_back(line);
  }
  constexpr int kPixelCols = kGlyphCols * 8;
  constexpr int kPixelRows = kGlyphRows * kGlyphHeight;
  if (rows.size() != kPixelRows) {
    throw SourceError(rows.empty() ? 0 : rows.back().number,
                      "the bitmap has " + std::to_string(rows.size()) + " rows instead of " +
                          std::to_string(kPixelRows));
  }
  // Starts with all pixels off; the loop only sets bits.
  std::vector<uint8_t> glyphs(kGlyphBytes, 0);
  for (int y = 0; y < kPixelRows; ++y) {
    const std::vector<char32_t> pixels = RowCells(rows[y], kPixelCols);
    for (int x = 0; x < kPixelCols; ++x) {
      if (pixels[x] != '#' && pixels[x] != '.')
        throw SourceError(rows[y].number, "a pixel is # or .");
      if (pixels[x] == '#') {
        // Pixel x 13, y 20 lies in glyph 1 * 16 + 1 = 17, row 6 of it: byte 17 * 14 + 6 = 244, bit
        // 0x80 >> 5 = 0x04.
        int glyph = (y / kGlyphHeight) * kGlyphCols + x / 8;
        glyphs[glyph * kGlyphHeight + y % kGlyphHeight] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return glyphs;
}

}  // namespace cruncher
