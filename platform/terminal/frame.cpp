#include "platform/terminal/frame.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/cp852.h"

namespace platform::terminal {
namespace {

constexpr int kCells = kScreenCols * kScreenRows;
constexpr uint8_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};
constexpr char32_t kFullBlock = 0x2588;

// A replaced screen is cleared first when this much of it changed; a
// frame that changes this much is drawn on cleared cells where that costs
// no more bytes.
constexpr int kReplacedCells = kCells / 4;
constexpr int kMostlyNewCells = kCells / 2;
// Updates this large are drawn with the cursor hidden.
constexpr int kLargeUpdateCells = 40;
// A small update's runs of changed cells are drawn in the order that
// costs the fewest bytes at each step (a cursor move is cheaper than a
// colour change); a larger one in reading order.
constexpr size_t kMaxReorderedRuns = 24;

int NearestCubeStep(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  return best;
}

int Square(int v) { return v * v; }

int Distance(uint32_t rgb, uint8_t r, uint8_t g, uint8_t b) {
  return Square(static_cast<int>(rgb >> 16) - r) + Square(static_cast<int>((rgb >> 8) & 0xFF) - g) +
         Square(static_cast<int>(rgb & 0xFF) - b);
}

uint32_t Rgb8(Rgb6 c) {
  return (uint32_t{Scale6To8(c.r)} << 16) | (uint32_t{Scale6To8(c.g)} << 8) | Scale6To8(c.b);
}

TermColour ToTerm(Rgb6 c, ColourMode mode) {
  const uint8_t r = Scale6To8(c.r), g = Scale6To8(c.g), b = Scale6To8(c.b);
  switch (mode) {
    case ColourMode::Truecolor: return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
    case ColourMode::Xterm256: return NearestXterm256(r, g, b);
    case ColourMode::Ansi16: return NearestAnsi16(r, g, b);
  }
  return 0;
}

// A glyph that would move the terminal's cursor or take no cell is shown
// as a blank instead.
char32_t Printable(char32_t g) {
  if (g < 0x20 || (g >= 0x7F && g < 0xA0) || g > 0x10FFFF) return U' ';
  return g;
}

// A steady full block is left to the caller: it is a blank in its ink's
// colour as background.
TermCell Canonical(char32_t glyph, TermColour fg, TermColour bg, bool blink) {
  if (glyph == U' ' || glyph == 0xA0 || fg == bg) return TermCell{U' ', bg, bg, false};
  return TermCell{glyph, fg, bg, blink};
}

// Stands in for the output string where a choice only weighs bytes: it
// counts what would be appended.
class ByteCount {
 public:
  size_t size() const { return n_; }
  void resize(size_t n) { n_ = n; }
  void append(const char*, size_t n) { n_ += n; }
  void append(size_t n, char) { n_ += n; }
  template <size_t N>
  ByteCount& operator+=(const char (&)[N]) {
    n_ += N - 1;
    return *this;
  }
  ByteCount& operator+=(char) {
    ++n_;
    return *this;
  }

 private:
  size_t n_ = 0;
};

void AppendGlyph(std::string& out, char32_t g) { AppendUtf8(out, g); }
void AppendGlyph(ByteCount& out, char32_t g) { out.append(static_cast<size_t>(Utf8Length(g)), ' '); }

// Cursor positions and colour components have at most three digits:
// compared, not divided, as every move weighs its ways by them.
unsigned Digits(unsigned v) {
  if (v < 10) return 1;
  if (v < 100) return 2;
  if (v < 1000) return 3;
  unsigned n = 4;
  for (v /= 10000; v > 0; v /= 10) ++n;
  return n;
}

template <typename Out>
void AppendNumber(Out& out, unsigned v) {
  if constexpr (std::is_same_v<Out, ByteCount>) {
    out.append(nullptr, Digits(v));
  } else {
    char buf[12];
    char* at = buf + sizeof buf;
    do {
      *--at = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v);
    out.append(at, static_cast<size_t>(buf + sizeof buf - at));
  }
}

template <typename Out>
void AppendColour(Out& out, bool background, TermColour c, ColourMode mode) {
  switch (mode) {
    case ColourMode::Truecolor:
      out.append(background ? "48;2;" : "38;2;", 5);
      AppendNumber(out, (c >> 16) & 0xFF);
      out += ';';
      AppendNumber(out, (c >> 8) & 0xFF);
      out += ';';
      AppendNumber(out, c & 0xFF);
      return;
    case ColourMode::Xterm256:
      out.append(background ? "48;5;" : "38;5;", 5);
      AppendNumber(out, c & 0xFF);
      return;
    case ColourMode::Ansi16:
      AppendNumber(out, (c < 8 ? (background ? 40 : 30) : (background ? 100 - 8 : 90 - 8)) + (c & 15));
      return;
  }
}

// CUP and CUF, and the bytes each takes (measured before one is chosen).
template <typename Out>
void AppendCup(Out& out, int row, int col) {
  out += "\x1b[";
  if (row > 0 || col > 0) AppendNumber(out, static_cast<unsigned>(row + 1));
  if (col > 0) {
    out += ';';
    AppendNumber(out, static_cast<unsigned>(col + 1));
  }
  out += 'H';
}

size_t CupSize(int row, int col) {
  return 3 + (row > 0 || col > 0 ? Digits(static_cast<unsigned>(row + 1)) : 0) +
         (col > 0 ? 1 + Digits(static_cast<unsigned>(col + 1)) : 0);
}

template <typename Out>
void AppendCuf(Out& out, int n) {
  out += "\x1b[";
  if (n > 1) AppendNumber(out, static_cast<unsigned>(n));
  out += 'C';
}

size_t CufSize(int n) { return 3 + (n > 1 ? Digits(static_cast<unsigned>(n)) : 0); }

// The terminal's SGR state alone, as TermState keeps it.
struct PenState {
  int64_t fg, bg;
  int blink;
};

// Draws on the terminal through `term`, which it keeps up to date: SGR
// state and cursor position. Positions are the terminal's, 0-based.
class Painter {
 public:
  Painter(std::string& out, TermState& term, const TermFrame& next)
      : out_(out), term_(term), next_(next), left_(term.Left()), top_(term.Top()) {}

  // The SGR for a cell; a blank needs only its background. Out: the
  // output or a ByteCount; Pen: a TermState or a PenState.
  template <typename Out, typename Pen>
  void SetPen(const TermCell& cell, Out& out, Pen& pen) const {
    const size_t start = out.size();
    auto param = [&] {
      if (out.size() == start)
        out += "\x1b[";
      else
        out += ';';
    };
    if (!cell.IsBlank()) {
      if (pen.blink != static_cast<int>(cell.blink)) {
        param();
        if (cell.blink)
          out += '5';
        else
          out += "25";
        pen.blink = cell.blink;
      }
      if (pen.fg != static_cast<int64_t>(cell.fg)) {
        param();
        // SGR 90-97 is also bold on the Linux console, which 30-37 keep.
        if (next_.mode == ColourMode::Ansi16 && cell.fg < 8 && pen.fg >= 8) out += "22;";
        AppendColour(out, false, cell.fg, next_.mode);
        pen.fg = cell.fg;
      }
    }
    if (pen.bg != static_cast<int64_t>(cell.bg)) {
      param();
      AppendColour(out, true, cell.bg, next_.mode);
      pen.bg = cell.bg;
    }
    if (out.size() != start) out += 'm';
  }

  void Background(TermColour bg) { SetPen(TermCell{U' ', bg, bg, false}, out_, term_); }

  void ResetSgr() {
    out_ += "\x1b[0m";
    term_.fg = term_.bg = -1;
    term_.blink = 0;
  }

  void MoveTo(int row, int col) { MoveTo(out_, row, col); }

  // Draws cell i of the 80x25 area.
  void Draw(int i) { Draw(out_, i); }

  // The bytes drawing cell i would take from where the terminal stands;
  // nothing is drawn.
  size_t Cost(int i) {
    const PenState pen{term_.fg, term_.bg, term_.blink};
    const int row = term_.row, col = term_.col;
    ByteCount count;
    Draw(count, i);
    term_.fg = pen.fg, term_.bg = pen.bg, term_.blink = pen.blink;
    term_.row = row, term_.col = col;
    return count.size();
  }

  // Where the drawing stands: the bytes so far, the pen and the cursor.
  struct Mark {
    size_t size;
    PenState pen;
    int row, col;
  };
  Mark Here() const { return Mark{out_.size(), PenState{term_.fg, term_.bg, term_.blink}, term_.row, term_.col}; }
  size_t BytesSince(const Mark& m) const { return out_.size() - m.size; }
  // Takes back everything drawn since the mark.
  void Back(const Mark& m) {
    out_.resize(m.size);
    term_.fg = m.pen.fg, term_.bg = m.pen.bg, term_.blink = m.pen.blink;
    term_.row = m.row, term_.col = m.col;
  }
  // The bytes of the SGR that takes the terminal's pen to cell i's.
  size_t PenCost(int i) const {
    PenState pen{term_.fg, term_.bg, term_.blink};
    ByteCount count;
    SetPen(next_.cells[static_cast<size_t>(i)], count, pen);
    return count.size();
  }

  // Blanks n cells from (row, col) in the current background.
  void Erase(int row, int col, int n) {
    MoveTo(row, col);
    if (term_.erasesInColour) {
      if (col + n >= term_.cols) {
        out_ += "\x1b[K";
      } else {
        out_ += "\x1b[";
        AppendNumber(out_, static_cast<unsigned>(n));
        out_ += 'X';
      }
      return;
    }
    out_.append(static_cast<size_t>(n), ' ');
    term_.col += n;  // reaching term_.cols means pending wrap
  }

  // Blanks the 80x25 area in colour bg.
  void ClearArea(TermColour bg) {
    Background(bg);
    if (!term_.HasSurround() && term_.erasesInColour) {
      out_ += "\x1b[2J";
      return;
    }
    for (int row = 0; row < kScreenRows; ++row) Erase(top_ + row, left_, kScreenCols);
  }

  // Paints everything around the 80x25 area in colour bg.
  void PaintSurround(TermColour bg) {
    if (!term_.HasSurround()) return;
    const int right = left_ + kScreenCols, bottom = top_ + kScreenRows;
    Background(bg);
    if (term_.erasesInColour && top_ > 0) {
      MoveTo(top_ - 1, term_.cols - 1);
      out_ += "\x1b[1J";
    } else {
      for (int row = 0; row < top_; ++row) Erase(row, 0, term_.cols);
    }
    for (int row = top_; row < bottom; ++row) {
      if (left_ > 0) {
        if (term_.erasesInColour) {
          MoveTo(row, left_ - 1);
          out_ += "\x1b[1K";
        } else {
          Erase(row, 0, left_);
        }
      }
      if (right < term_.cols) Erase(row, right, term_.cols - right);
    }
    if (term_.erasesInColour && bottom < term_.rows) {
      MoveTo(bottom, 0);
      out_ += "\x1b[J";
    } else {
      for (int row = bottom; row < term_.rows; ++row) Erase(row, 0, term_.cols);
    }
  }

 private:
  template <typename Out>
  void MoveTo(Out& out, int row, int col) {
    if (row == term_.row && col == term_.col) return;
    enum class Way { Cup, Cuf, Down } way = Way::Cup;
    size_t best = CupSize(row, col);
    const bool known = term_.row >= 0 && term_.col >= 0;
    if (known && row == term_.row && col > term_.col && term_.col < term_.cols) {
      if (const size_t step = CufSize(col - term_.col); step < best) best = step, way = Way::Cuf;
      // Drawing the unchanged cells in between may be shorter still: they
      // are drawn, and taken back when they are not.
      const int areaCol = term_.col - left_, areaRow = row - top_;
      if (areaRow >= 0 && areaRow < kScreenRows && areaCol >= 0 && col - left_ <= kScreenCols) {
        const size_t mark = out.size();
        PenState pen{term_.fg, term_.bg, term_.blink};
        for (int c = areaCol; c < col - left_ && out.size() - mark < best; ++c) {
          const TermCell& cell = next_.cells[areaRow * kScreenCols + c];
          SetPen(cell, out, pen);
          AppendGlyph(out, cell.glyph);
        }
        if (out.size() - mark < best) {
          term_.fg = pen.fg, term_.bg = pen.bg, term_.blink = pen.blink;
          term_.col = col;
          return;
        }
        out.resize(mark);
      }
    }
    if (known && row >= term_.row && row - term_.row <= 2) {
      const size_t down = 1 + static_cast<size_t>(row - term_.row) + (col > 0 ? CufSize(col) : 0);
      if (down < best) way = Way::Down;
    }
    switch (way) {
      case Way::Cup:
        AppendCup(out, row, col);
        break;
      case Way::Cuf:
        AppendCuf(out, col - term_.col);
        break;
      case Way::Down:
        out += '\r';
        out.append(static_cast<size_t>(row - term_.row), '\n');
        if (col > 0) AppendCuf(out, col);
        break;
    }
    term_.row = row;
    term_.col = col;
  }

  template <typename Out>
  void Draw(Out& out, int i) {
    MoveTo(out, top_ + i / kScreenCols, left_ + i % kScreenCols);
    const TermCell& cell = next_.cells[static_cast<size_t>(i)];
    SetPen(cell, out, term_);
    AppendGlyph(out, cell.glyph);
    ++term_.col;  // reaching term_.cols means pending wrap
  }

  std::string& out_;
  TermState& term_;
  const TermFrame& next_;
  const int left_, top_;
};

// Whether b can follow a on the terminal without an SGR.
bool SamePen(const TermCell& a, const TermCell& b) {
  if (a.bg != b.bg) return false;
  return b.IsBlank() || (!a.IsBlank() && a.fg == b.fg && a.blink == b.blink);
}

// A stretch of changed cells on one row that one pen draws.
struct Run {
  int first, last;
};

// The cells of next that differ from base, as runs in reading order, into
// runs; only the cells `within` names when it is given.
void ChangedRuns(const std::array<TermCell, kCells>& base, const TermFrame& next, const ScreenChanges* within,
                 std::vector<Run>& runs) {
  runs.clear();
  const auto visit = [&](int i) {
    if (base[i] == next.cells[i]) return;
    if (!runs.empty() && runs.back().last == i - 1 && i % kScreenCols != 0 &&
        SamePen(next.cells[i - 1], next.cells[i])) {
      runs.back().last = i;
    } else {
      runs.push_back({i, i});
    }
  };
  if (within) {
    within->ForEach(visit);
  } else {
    for (int i = 0; i < kCells; ++i) visit(i);
  }
}

int CellsIn(const std::vector<Run>& runs) {
  int n = 0;
  for (const Run& r : runs) n += r.last - r.first + 1;
  return n;
}

// The pen a run is drawn with: its first cell's, of which a blank needs
// only the background.
std::tuple<bool, TermColour, TermColour, bool> PenOf(const TermCell& c) {
  if (c.IsBlank()) return {true, 0, c.bg, false};
  return {false, c.fg, c.bg, c.blink};
}

// Draws runs a pen at a time: the runs of one pen in reading order, then
// those of the pen cheapest to change to. A change of colours costs more
// than a move of the cursor, so a large change with few pens (a palette
// fade over a picture) costs a colour change per pen, not per run.
void DrawByPen(Painter& painter, const std::vector<Run>& runs, const TermFrame& next) {
  std::map<std::tuple<bool, TermColour, TermColour, bool>, std::vector<size_t>> byPen;
  for (size_t k = 0; k < runs.size(); ++k) byPen[PenOf(next.cells[static_cast<size_t>(runs[k].first)])].push_back(k);
  std::vector<const std::vector<size_t>*> left;
  for (const auto& [pen, members] : byPen) left.push_back(&members);
  while (!left.empty()) {
    size_t best = 0, bestCost = SIZE_MAX;
    for (size_t g = 0; g < left.size() && bestCost > 0; ++g) {
      const size_t cost = painter.PenCost(runs[left[g]->front()].first);
      if (cost < bestCost || (cost == bestCost && left[g]->front() < left[best]->front())) best = g, bestCost = cost;
    }
    for (const size_t k : *left[best])
      for (int i = runs[k].first; i <= runs[k].last; ++i) painter.Draw(i);
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
  }
}

// Draws the runs. When there are few, the cheapest run next at every step
// (ties in reading order); otherwise in reading order or a pen at a time,
// whichever costs fewer bytes.
void DrawChanges(Painter& painter, const std::vector<Run>& runs, const TermFrame& next) {
  if (runs.size() > kMaxReorderedRuns) {
    const Painter::Mark start = painter.Here();
    DrawByPen(painter, runs, next);
    const size_t byPen = painter.BytesSince(start);
    painter.Back(start);
    for (const Run& r : runs)
      for (int i = r.first; i <= r.last; ++i) painter.Draw(i);
    if (painter.BytesSince(start) > byPen) {
      painter.Back(start);
      DrawByPen(painter, runs, next);
    }
    return;
  }
  std::array<bool, kMaxReorderedRuns> drawn{};
  for (size_t left = runs.size(); left > 0; --left) {
    const size_t none = runs.size();
    size_t best = none, bestCost = 0;
    for (size_t k = 0; k < runs.size() && (best == none || bestCost > 1); ++k) {
      if (drawn[k]) continue;
      const size_t cost = painter.Cost(runs[k].first);
      if (best == none || cost < bestCost) best = k, bestCost = cost;
    }
    drawn[best] = true;
    for (int i = runs[best].first; i <= runs[best].last; ++i) painter.Draw(i);
  }
}

// The colour most blank cells have: clearing in it leaves them drawn.
TermColour CommonBlankColour(const TermFrame& f) {
  std::map<TermColour, int> count;
  TermColour best = f.cells[0].bg;
  int bestCount = 0;
  for (const TermCell& c : f.cells)
    if (c.IsBlank() && ++count[c.bg] > bestCount) {
      bestCount = count[c.bg];
      best = c.bg;
    }
  return best;
}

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

uint32_t Ansi16Rgb(uint8_t index) {
  // ANSI numbers red as bit 0 and blue as bit 2, the PC the other way:
  // the swap is its own inverse.
  return Rgb8(StandardDac(kStandardPalette[AnsiOfPc(index & 15)]));
}

uint8_t NearestAnsi16(uint8_t r, uint8_t g, uint8_t b) {
  uint8_t best = 0;
  for (uint8_t i = 1; i < 16; ++i)
    if (Distance(Ansi16Rgb(i), r, g, b) < Distance(Ansi16Rgb(best), r, g, b)) best = i;
  return best;
}

namespace {

// Turns screen cells into terminal cells, given each text colour's
// terminal colour as ink and as background. Without a palette of our own
// in Ansi16, ink is chosen for the background it is on.
class Composer {
 public:
  Composer(const VideoAdapter& video, bool readable) : video_(video), bgMask_(video.blink ? 7 : 15), readable_(readable) {
    for (int c = 0; c < 16; ++c) rgb_[c] = Rgb8(video.ColourOf(c));
  }
  std::array<TermColour, 16> ink{}, paper{};
  const std::array<uint32_t, 16>& Rgb() const { return rgb_; }
  int BgMask() const { return bgMask_; }
  bool Blinks(Cell c) const { return video_.blink && (c.attr & 0x80); }

  TermCell operator()(Cell c, char32_t glyph) {
    const int fg = c.attr & 15, bg = (c.attr >> 4) & bgMask_;
    const bool blink = Blinks(c);
    if (glyph == kFullBlock && !blink) return TermCell{U' ', paper[fg], paper[fg], false};
    // Ink in its background's colour shows nothing, even where the two
    // are drawn from different slots that need not hold the same colour.
    if (rgb_[fg] == rgb_[bg]) return TermCell{U' ', paper[bg], paper[bg], false};
    TermColour inkColour = ink[fg];
    if (readable_) {
      const int pair = fg * 16 + bg;
      if (!paired_[pair]) {
        pairs_[pair] = ReadableAnsi16(rgb_[fg], rgb_[bg]);
        paired_.set(pair);
      }
      inkColour = pairs_[pair].ink;
    }
    return Canonical(glyph, inkColour, paper[bg], blink);
  }
  TermCell operator()(Cell c) { return (*this)(c, Printable(video_.GlyphOf(c.ch, c.attr))); }

  // The cursor as the adapter shows it.
  void Cursor(TermFrame& f, const TextScreen& screen) const {
    f.cursorCol = std::clamp(screen.CursorCol(), 1, kScreenCols);
    f.cursorRow = std::clamp(screen.CursorRow(), 1, kScreenRows);
    const Cell under = screen.ReadCell(f.cursorCol, f.cursorRow);
    f.cursorVisible = video_.cursorVisible &&
                      !(video_.ColourOf(under.attr & 15) == video_.ColourOf((under.attr >> 4) & bgMask_));
  }

 private:
  const VideoAdapter& video_;
  const int bgMask_;
  const bool readable_;
  std::array<uint32_t, 16> rgb_{};
  // Worked out when first needed; a frame's composer is made per frame,
  // so only the bits start cleared.
  std::array<AnsiPair, 256> pairs_;
  std::bitset<256> paired_;
};

// The composer when the colours do not depend on what the screen holds
// (no palette of our own to plan).
Composer PlainComposer(const VideoAdapter& video, ColourMode mode) {
  Composer compose(video, mode == ColourMode::Ansi16);
  for (int c = 0; c < 16; ++c) compose.ink[c] = compose.paper[c] = ToTerm(video.ColourOf(c), mode);
  return compose;
}

}  // namespace

bool SameLook(const VideoAdapter& a, const VideoAdapter& b) {
  if (a.palette != b.palette || a.blink != b.blink || a.font != b.font || a.pictureInBlock3 != b.pictureInBlock3 ||
      a.cursorVisible != b.cursorVisible || !(a.dac[a.border] == b.dac[b.border]))
    return false;
  for (int c = 0; c < 16; ++c)
    if (!(a.ColourOf(c) == b.ColourOf(c))) return false;
  return !a.pictureInBlock3 || a.pictureGlyphs == b.pictureGlyphs;
}

TermFrame ComposeFrame(const TextScreen& screen, const VideoAdapter& video, ColourMode mode, PaletteLoad load) {
  TermFrame f;
  f.mode = mode;
  f.palette = mode == ColourMode::Ansi16 ? load : PaletteLoad::None;
  f.generation = screen.Generation();
  const auto& cells = screen.Cells();
  if (f.palette == PaletteLoad::None) {
    Composer compose = PlainComposer(video, mode);
    f.border = ToTerm(video.dac[video.border], mode);
    for (size_t i = 0; i < cells.size(); ++i) f.cells[i] = compose(cells[i]);
    compose.Cursor(f, screen);
    return f;
  }
  // The palette loaded holds the colours this screen uses.
  Composer compose(video, false);
  std::array<char32_t, kCells> glyph;
  for (size_t i = 0; i < cells.size(); ++i) glyph[i] = Printable(video.GlyphOf(cells[i].ch, cells[i].attr));
  uint16_t inkUsed = 0, paperUsed = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell c = cells[i];
    if (glyph[i] == kFullBlock && !compose.Blinks(c)) {
      paperUsed |= static_cast<uint16_t>(1u << (c.attr & 15));
      continue;
    }
    paperUsed |= static_cast<uint16_t>(1u << ((c.attr >> 4) & compose.BgMask()));
    if (glyph[i] != U' ' && glyph[i] != 0xA0) inkUsed |= static_cast<uint16_t>(1u << (c.attr & 15));
  }
  const SlotPlan plan = PlanSlots(f.palette, compose.Rgb(), inkUsed, paperUsed, Rgb8(video.dac[video.border]));
  for (int c = 0; c < 16; ++c) compose.ink[c] = plan.ink[c], compose.paper[c] = plan.paper[c];
  f.slots = plan.rgb;
  f.border = plan.border;
  for (size_t i = 0; i < cells.size(); ++i) f.cells[i] = compose(cells[i], glyph[i]);
  compose.Cursor(f, screen);
  return f;
}

bool UpdateFrame(TermFrame& frame, const TextScreen& screen, const VideoAdapter& video, ColourMode mode,
                 const ScreenChanges& changed) {
  // A palette of our own is planned from the whole screen.
  if (frame.palette != PaletteLoad::None) {
    frame = ComposeFrame(screen, video, mode, frame.palette);
    return false;
  }
  Composer compose = PlainComposer(video, mode);
  const auto& cells = screen.Cells();
  changed.ForEach([&](int i) { frame.cells[static_cast<size_t>(i)] = compose(cells[static_cast<size_t>(i)]); });
  frame.generation = screen.Generation();
  compose.Cursor(frame, screen);
  return true;
}

namespace {

// Whether the terminal's state is unknown or in another colour scheme.
bool Unknown(const TermState& term, const TermFrame& next) {
  return !term.shown || term.shown->mode != next.mode || term.shown->palette != next.palette;
}

// The bytes for next, on erased cells (replaced) or over what is shown.
// `changes` are next's changes to the frame shown; unused when replaced.

void Render(std::string& out, TermState& term, const TermFrame& next, const std::vector<Run>& changes,
            bool replaced) {
  const int changed = replaced ? kCells : CellsIn(changes);
  out.clear();
  const bool full = Unknown(term, next);
  const bool borderChanged = full || term.shown->border != next.border;
  const bool cursorWasShown = !full && term.shown->cursorVisible;
  const bool hide = full || (cursorWasShown && (replaced || changed >= kLargeUpdateCells || borderChanged));

  Painter painter(out, term, next);
  if (hide) out += "\x1b[?25l";  // no cursor flitting about while drawing
  // A slot's new colour shows at once in every cell drawn in it.
  if (next.palette != PaletteLoad::None)
    for (int slot = 0; slot < 16; ++slot)
      if (full || term.shown->slots[slot] != next.slots[slot])
        AppendPaletteSlot(out, next.palette, slot, next.slots[slot]);
  std::vector<Run> fromErased;
  if (replaced) {
    const TermColour clear = CommonBlankColour(next);
    auto erased = std::make_unique<std::array<TermCell, kCells>>();
    erased->fill(TermCell{U' ', clear, clear, false});
    ChangedRuns(*erased, next, nullptr, fromErased);
    if (full && term.HasSurround() && term.erasesInColour) {
      painter.ResetSgr();
      painter.Background(next.border);
      out += "\x1b[2J";
      if (clear != next.border) painter.ClearArea(clear);
    } else if (full && term.HasSurround()) {
      painter.ResetSgr();
      out += "\x1b[2J";
      painter.PaintSurround(next.border);
      painter.ClearArea(clear);
    } else if (full) {
      painter.ResetSgr();
      painter.ClearArea(clear);
    } else {
      if (borderChanged) painter.PaintSurround(next.border);
      painter.ClearArea(clear);
    }
  } else if (borderChanged) {
    painter.PaintSurround(next.border);
  }
  DrawChanges(painter, replaced ? fromErased : changes, next);

  const bool cursorHidden = hide || !cursorWasShown;
  if (next.cursorVisible) {
    painter.MoveTo(term.Top() + next.cursorRow - 1, term.Left() + next.cursorCol - 1);
    if (cursorHidden) out += "\x1b[?25h";
  } else if (!cursorHidden) {
    out += "\x1b[?25l";
  }
  if (full || replaced) {
    term.shown = next;
  } else {
    // The shown frame differs from next only in the changed runs.
    TermFrame& shown = *term.shown;
    for (const Run& r : changes) std::copy(&next.cells[r.first], &next.cells[r.last] + 1, &shown.cells[r.first]);
    shown.cursorCol = next.cursorCol, shown.cursorRow = next.cursorRow;
    shown.cursorVisible = next.cursorVisible, shown.border = next.border, shown.generation = next.generation;
    shown.slots = next.slots;
  }
}

}  // namespace

void RenderFrameInto(std::string& out, TermState& term, const TermFrame& next, const ScreenChanges* within) {
  const bool full = Unknown(term, next);
  // Kept from frame to frame, as the caller keeps out: a keystroke's frame
  // allocates nothing.
  thread_local std::vector<Run> changes;
  changes.clear();
  if (!full) ChangedRuns(term.shown->cells, next, within, changes);
  const int changed = full ? kCells : CellsIn(changes);
  const bool replaced = full || (changed >= kReplacedCells && next.generation != term.shown->generation);
  if (replaced || changed < kMostlyNewCells) {
    Render(out, term, next, changes, replaced);
    return;
  }
  // Mostly new without a clear (a picture drawn over a screen): erasing
  // first where that costs no more.
  TermState over = term;
  Render(out, over, next, changes, false);
  TermState erased = term;
  std::string drawnErased;
  Render(drawnErased, erased, next, changes, true);
  if (drawnErased.size() <= out.size()) {
    term = erased;
    out.swap(drawnErased);
    return;
  }
  term = over;
}

std::string RenderFrame(TermState& term, const TermFrame& next, const ScreenChanges* within) {
  std::string out;
  RenderFrameInto(out, term, next, within);
  return out;
}

}  // namespace platform::terminal
