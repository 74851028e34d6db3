#include "platform/terminal/frame.h"

#include <algorithm>
#include <cstdlib>

#include "platform/cp852.h"

namespace platform::terminal {
namespace {

constexpr uint8_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

int NearestCubeStep(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  return best;
}

int Square(int v) { return v * v; }

TermColour ToTerm(Rgb6 c, ColourMode mode) {
  const uint8_t r = Scale6To8(c.r), g = Scale6To8(c.g), b = Scale6To8(c.b);
  if (mode == ColourMode::Truecolor) return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
  return NearestXterm256(r, g, b);
}

// A glyph that would move the terminal's cursor or take no cell is shown
// as a blank instead.
char32_t Printable(char32_t g) {
  if (g < 0x20 || (g >= 0x7F && g < 0xA0) || g > 0x10FFFF) return U' ';
  return g;
}

// What the terminal's current SGR state is known to be; -1: unknown.
struct Pen {
  int64_t fg = -1, bg = -1;
  int blink = -1;
};

void AppendNumber(std::string& out, unsigned v) {
  char buf[12];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n) out += buf[--n];
}

void AppendColour(std::string& out, bool background, TermColour c, ColourMode mode) {
  out += background ? "48;" : "38;";
  if (mode == ColourMode::Truecolor) {
    out += "2;";
    AppendNumber(out, (c >> 16) & 0xFF);
    out += ';';
    AppendNumber(out, (c >> 8) & 0xFF);
    out += ';';
    AppendNumber(out, c & 0xFF);
  } else {
    out += "5;";
    AppendNumber(out, c & 0xFF);
  }
}

void AppendCell(std::string& out, Pen& pen, const TermCell& cell, ColourMode mode) {
  const size_t start = out.size();
  auto separator = [&] { out += out.size() == start + 2 ? "" : ";"; };
  out += "\x1b[";
  if (pen.blink != static_cast<int>(cell.blink)) {
    out += cell.blink ? "5" : "25";
    pen.blink = cell.blink;
  }
  if (pen.fg != static_cast<int64_t>(cell.fg)) {
    separator();
    AppendColour(out, false, cell.fg, mode);
    pen.fg = cell.fg;
  }
  if (pen.bg != static_cast<int64_t>(cell.bg)) {
    separator();
    AppendColour(out, true, cell.bg, mode);
    pen.bg = cell.bg;
  }
  if (out.size() == start + 2)
    out.resize(start);
  else
    out += 'm';
  AppendUtf8(out, cell.glyph);
}

void AppendCup(std::string& out, int row, int col) {
  out += "\x1b[";
  AppendNumber(out, static_cast<unsigned>(row + 1));
  if (col > 0) {
    out += ';';
    AppendNumber(out, static_cast<unsigned>(col + 1));
  }
  out += 'H';
}

// Moves and draws on the terminal, knowing where its cursor is.
class Painter {
 public:
  Painter(std::string& out, const TermFrame& next) : out_(out), next_(next) {}

  void Home() {
    out_ += "\x1b[H";
    row_ = 0;
    col_ = 0;
  }
  // After SGR 0: no blink, colours the terminal's own.
  void ResetPen() { pen_ = Pen{-1, -1, 0}; }

  // Col 80 means "just past the last cell": the terminal is either in its
  // pending-wrap state or one column further right, so only CR is safe.
  void MoveTo(int row, int col) {
    if (row == row_ && col == col_) return;
    if (row == row_ && col == 0) {
      out_ += '\r';
    } else if (row_ >= 0 && row == row_ + 1 && col == 0) {
      out_ += "\r\n";
    } else if (row == row_ && col > col_ && col_ < kScreenCols) {
      // Either step forward or redraw the unchanged cells in between,
      // whichever is shorter.
      const int gap = col - col_;
      std::string step = "\x1b[";
      if (gap > 1) AppendNumber(step, static_cast<unsigned>(gap));
      step += 'C';
      std::string redraw;
      Pen pen = pen_;
      for (int c = col_; c < col && redraw.size() < step.size(); ++c)
        AppendCell(redraw, pen, next_.cells[row * kScreenCols + c], next_.mode);
      if (redraw.size() < step.size()) {
        out_ += redraw;
        pen_ = pen;
      } else {
        out_ += step;
      }
    } else {
      AppendCup(out_, row, col);
    }
    row_ = row;
    col_ = col;
  }

  void Draw(int row, int col) {
    MoveTo(row, col);
    AppendCell(out_, pen_, next_.cells[row * kScreenCols + col], next_.mode);
    ++col_;
  }

  bool At(int row, int col) const { return row == row_ && col == col_; }

 private:
  std::string& out_;
  const TermFrame& next_;
  Pen pen_;
  int row_ = -1, col_ = -1;
};

}  // namespace

uint8_t NearestXterm256(uint8_t r, uint8_t g, uint8_t b) {
  const int ri = NearestCubeStep(r), gi = NearestCubeStep(g), bi = NearestCubeStep(b);
  const int cubeDist =
      Square(kCubeLevels[ri] - r) + Square(kCubeLevels[gi] - g) + Square(kCubeLevels[bi] - b);
  // The grey ramp 8, 18 .. 238: the nearest step to the mean is the
  // nearest grey.
  const int mean = (r + g + b + 1) / 3;
  int step = (mean - 8 + 5) / 10;
  if (step < 0) step = 0;
  if (step > 23) step = 23;
  const int grey = 8 + 10 * step;
  const int greyDist = Square(grey - r) + Square(grey - g) + Square(grey - b);
  if (greyDist < cubeDist) return static_cast<uint8_t>(232 + step);
  return static_cast<uint8_t>(16 + 36 * ri + 6 * gi + bi);
}

uint32_t Xterm256Rgb(uint8_t index) {
  if (index >= 232) {
    const uint32_t v = 8 + 10 * (index - 232);
    return (v << 16) | (v << 8) | v;
  }
  if (index < 16) return 0;
  const int i = index - 16;
  return (uint32_t{kCubeLevels[i / 36]} << 16) | (uint32_t{kCubeLevels[(i / 6) % 6]} << 8) |
         kCubeLevels[i % 6];
}

TermFrame ComposeFrame(const TextScreen& screen, const VideoAdapter& video, ColourMode mode) {
  TermFrame f;
  f.mode = mode;
  std::array<TermColour, 16> colour{};
  std::array<Rgb6, 16> rgb{};
  for (int c = 0; c < 16; ++c) {
    rgb[c] = video.ColourOf(c);
    colour[c] = ToTerm(rgb[c], mode);
  }
  const auto& cells = screen.Cells();
  const int bgMask = video.blink ? 7 : 15;
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell c = cells[i];
    TermCell& t = f.cells[i];
    t.glyph = Printable(video.GlyphOf(c.ch, c.attr));
    t.fg = colour[c.attr & 15];
    t.bg = colour[(c.attr >> 4) & bgMask];
    t.blink = video.blink && (c.attr & 0x80);
  }
  f.cursorCol = std::clamp(screen.CursorCol(), 1, kScreenCols);
  f.cursorRow = std::clamp(screen.CursorRow(), 1, kScreenRows);
  const Cell under = screen.ReadCell(f.cursorCol, f.cursorRow);
  f.cursorVisible = video.cursorVisible && !(rgb[under.attr & 15] == rgb[(under.attr >> 4) & bgMask]);
  return f;
}

std::string RenderFrame(const TermFrame* shown, const TermFrame& next) {
  std::string out;
  const bool full = shown == nullptr || shown->mode != next.mode;
  bool changed = full;
  for (size_t i = 0; !changed && i < next.cells.size(); ++i) changed = !(shown->cells[i] == next.cells[i]);

  Painter painter(out, next);
  const bool cursorWasShown = !full && shown->cursorVisible;
  if (changed) {
    if (full || cursorWasShown) out += "\x1b[?25l";  // no flicker while drawing
    if (full) {
      out += "\x1b[0m\x1b[2J";
      painter.Home();
      painter.ResetPen();
    }
    for (int row = 0; row < kScreenRows; ++row)
      for (int col = 0; col < kScreenCols; ++col) {
        const size_t i = static_cast<size_t>(row * kScreenCols + col);
        if (full || !(shown->cells[i] == next.cells[i])) painter.Draw(row, col);
      }
  }

  const int row = next.cursorRow - 1, col = next.cursorCol - 1;
  if (next.cursorVisible) {
    const bool moved = full || shown->cursorCol != next.cursorCol || shown->cursorRow != next.cursorRow;
    if (changed || moved || !cursorWasShown) {
      if (!painter.At(row, col)) AppendCup(out, row, col);
      if (changed || !cursorWasShown) out += "\x1b[?25h";
    }
  } else if (full || (cursorWasShown && !changed)) {
    out += "\x1b[?25l";
  }
  return out;
}

}  // namespace platform::terminal
