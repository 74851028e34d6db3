// tutor beside a peer terminal typing tutor (GNU Typist), both run for real
// on pseudo-terminals at 80x25 and watched through libvterm: echo latency
// and bytes per keystroke while a lesson is typed, measured against a
// lower bound of the bytes its changed cells need; processor time while a
// key is awaited; the start-up to the first glyph drawn and to the first
// screen as it settles, with and without tutor's exercise index; peak
// memory.
//
//   peer_bench TUTOR DATA_DIR GTYPIST
#include <poll.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/pty/pty_program.h"
#include "bench/pty/tutor_session.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::kCols;
using bench::kRows;
using bench::MsSince;
using bench::PtyProgram;

// The answer to a key has settled when nothing more came for this long.
constexpr int kSettleMs = 40;
// A start-up has settled on its first screen when nothing came for this
// long: longer than the frames of tutor's fade-in are apart, shorter than
// the half second in which GNU Typist blinks its own cursor.
constexpr int kStartQuietMs = 300;
constexpr int kIdleSeconds = 10;

// A cell as one sees it: colours as RGB, so that the same colour sent as
// a palette index, as 24-bit or as the terminal's default is the same.
struct CellView {
  std::array<uint32_t, 2> chars{};
  VTermColor fg{}, bg{};
  bool defaultFg = false, defaultBg = false;  // the terminal's own colours
  unsigned bold = 0, underline = 0, italic = 0, blink = 0, reverse = 0;
  bool SamePen(const CellView& o) const {
    return vterm_color_is_equal(&fg, &o.fg) && vterm_color_is_equal(&bg, &o.bg) && bold == o.bold &&
           underline == o.underline && italic == o.italic && blink == o.blink && reverse == o.reverse;
  }
  // Nothing but background: a space, an erased cell.
  bool Blank() const { return (chars[0] == 0 || chars[0] == ' ') && !reverse && !underline; }
  // Two blanks look the same when their backgrounds do.
  bool operator==(const CellView& o) const {
    if (Blank() && o.Blank()) return vterm_color_is_equal(&bg, &o.bg);
    return chars == o.chars && SamePen(o);
  }
  bool AnyAttribute() const { return bold || underline || italic || blink || reverse; }
  bool DefaultPen() const { return defaultFg && defaultBg && !AnyAttribute(); }
};
using Snapshot = std::vector<CellView>;

// The colours as RGB, and whether they look as the terminal's defaults.
struct Palette {
  explicit Palette(const bench::Screen& screen) : screen_(screen) {
    vterm_state_get_default_colors(screen.State(), &defaultFg_, &defaultBg_);
    vterm_screen_convert_color_to_rgb(screen.Raw(), &defaultFg_);
    vterm_screen_convert_color_to_rgb(screen.Raw(), &defaultBg_);
  }
  void Fill(CellView& v, VTermColor fg, VTermColor bg) const {
    vterm_screen_convert_color_to_rgb(screen_.Raw(), &fg);
    vterm_screen_convert_color_to_rgb(screen_.Raw(), &bg);
    v.fg = fg, v.bg = bg;
    v.defaultFg = vterm_color_is_equal(&fg, &defaultFg_);
    v.defaultBg = vterm_color_is_equal(&bg, &defaultBg_);
  }

 private:
  const bench::Screen& screen_;
  VTermColor defaultFg_{}, defaultBg_{};
};

Snapshot Snap(const bench::Screen& screen) {
  const Palette palette(screen);
  Snapshot s(kCols * kRows);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const VTermScreenCell cell = screen.Cell(r, c);
      CellView& v = s[r * kCols + c];
      v.chars = {cell.chars[0], cell.chars[0] ? cell.chars[1] : 0};
      palette.Fill(v, cell.fg, cell.bg);
      v.bold = cell.attrs.bold, v.underline = cell.attrs.underline, v.italic = cell.attrs.italic;
      v.blink = cell.attrs.blink, v.reverse = cell.attrs.reverse;
    }
  return s;
}

int ChangedCells(const Snapshot& a, const Snapshot& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += !(a[i] == b[i]);
  return n;
}

// A glyph's fewest bytes: one for ASCII and for the DEC line-drawing set
// (which a terminal switches to with SO), else its UTF-8 length.
int GlyphBytes(uint32_t c) {
  static constexpr char32_t kDecGraphics[] = U"◆▒␉␌␍␊°±␤␋┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│≤≥π≠£·";
  if (c < 0x80) return 1;
  for (const char32_t g : kDecGraphics)
    if (g && g == c) return 1;
  return c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

int CellGlyphBytes(const CellView& cell) {
  int n = 0;
  for (uint32_t ch : cell.chars)
    if (ch) n += GlyphBytes(ch);
  return std::max(n, 1);
}

// The shortest SGR that can leave the terminal in this pen, from whatever
// pen it had: ESC [ m for the default pen, ESC [ 1 m (bold, blink,
// reverse ...) when an attribute is on, else at least two digits.
int SgrBytes(const CellView& pen) { return pen.DefaultPen() ? 3 : pen.AnyAttribute() ? 4 : 5; }

// Where the terminal stands before a key: its cursor and its pen.
struct TermAt {
  int cell = 0;  // row * kCols + col
  CellView pen;
};

TermAt Standing(const PtyProgram& p) {
  TermAt at;
  const VTermPos pos = p.View().Cursor();
  at.cell = pos.row * kCols + pos.col;
  VTermState* state = p.View().State();
  VTermValue fg{}, bg{}, v{};
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &fg);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &bg);
  Palette(p.View()).Fill(at.pen, fg.color, bg.color);
  vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &v);
  at.pen.bold = v.boolean;
  vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &v);
  at.pen.underline = v.number != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_ITALIC, &v);
  at.pen.italic = v.boolean;
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &v);
  at.pen.blink = v.boolean;
  vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &v);
  at.pen.reverse = v.boolean;
  return at;
}

// The fewest bytes any encoder can send to turn `before` into `after` by
// writing cells where they stand (it may print, repeat the last glyph
// with REP, move the cursor, erase and set the pen; moving content by
// scrolling or inserting is not counted, and the keys where a program
// did it are reported). Cells are taken in reading order, where printing
// flows from a row's end into the next row:
//  - a chain is a stretch of equal cells (glyph and pen) that holds
//    changed cells; its k changed cells cost at least min(k x glyph, 3),
//    for a REP (ESC [ b) or an erase is at least three bytes;
//  - the blank chains together cost at most that, one erase (ESC [ J);
//  - a region, a stretch of changed cells and chains, costs one byte to
//    reach unless the cursor stands in it at or before its first glyph:
//    every way there (a motion, or printing the cell before, which is not
//    one of the region's) takes a byte of its own;
//  - each pen that changed glyphs are drawn in, other than the one the
//    terminal has, costs its shortest SGR once; so does each background
//    of changed blanks that no such pen has.
int LowerBoundBytes(const Snapshot& before, const Snapshot& after, const TermAt& at) {
  const int n = kCols * kRows;
  std::vector<bool> covered(n, false);  // changed, or in a chain
  int glyphs = 0, blanks = 0;
  std::vector<CellView> pens, blankBackgrounds;
  for (int s = 0; s < n;) {
    int e = s + 1;
    while (e < n && after[e] == after[s]) ++e;
    int changed = 0;
    for (int i = s; i < e; ++i) changed += !(before[i] == after[i]);
    if (changed) {
      std::fill(covered.begin() + s, covered.begin() + e, true);
      const CellView& cell = after[s];
      if (cell.Blank()) {
        blanks += std::min(changed, 3);
        blankBackgrounds.push_back(cell);
      } else {
        glyphs += std::min(changed * CellGlyphBytes(cell), 3);
        pens.push_back(cell);
      }
    }
    s = e;
  }
  // A cursor at a row's end may be waiting to wrap: its next glyph would
  // land at the start of the next row.
  const int wrapsTo = at.cell % kCols == kCols - 1 ? at.cell + 1 : at.cell;
  int reach = 0;
  for (int s = 0; s < n;) {
    if (!covered[s]) {
      ++s;
      continue;
    }
    int e = s, firstGlyph = -1;
    for (; e < n && covered[e]; ++e)
      if (firstGlyph < 0 && !(before[e] == after[e]) && !after[e].Blank()) firstGlyph = e;
    if (firstGlyph >= 0 && !(at.cell >= s && at.cell <= firstGlyph) && !(wrapsTo >= s && wrapsTo <= firstGlyph))
      ++reach;
    s = e;
  }
  int sgr = 0;
  std::vector<CellView> paid;
  for (const CellView& pen : pens) {
    if (pen.SamePen(at.pen)) continue;
    if (std::any_of(paid.begin(), paid.end(), [&](const CellView& p) { return p.SamePen(pen); })) continue;
    paid.push_back(pen);
    sgr += SgrBytes(pen);
  }
  std::vector<VTermColor> paidBackgrounds;
  for (const CellView& blank : blankBackgrounds) {
    auto hasIt = [&](const VTermColor& c) { return vterm_color_is_equal(&c, &blank.bg); };
    if (hasIt(at.pen.bg) || std::any_of(pens.begin(), pens.end(), [&](const CellView& p) { return hasIt(p.bg); }) ||
        std::any_of(paidBackgrounds.begin(), paidBackgrounds.end(), hasIt))
      continue;
    paidBackgrounds.push_back(blank.bg);
    sgr += blank.defaultBg ? 3 : 5;
  }
  return glyphs + std::min(blanks, 3) + reach + sgr;
}

// A glyph drawn: not blank, and not in its background's colour.
bool ShowsAGlyph(const Snapshot& screen) {
  return std::any_of(screen.begin(), screen.end(),
                     [](const CellView& c) { return !c.Blank() && !vterm_color_is_equal(&c.fg, &c.bg); });
}

struct StartFigures {
  double firstOutputMs = -1;
  double firstGlyphMs = -1;  // the first glyph not in its background's colour
  double firstFrameMs = -1;  // the first screen as it settles
  double toLoginMs = -1;     // tutor: from the last key of the intro screens to the login screen
};

// Started, read until it is quiet on its first screen; then the bytes are
// played again to find when a glyph first showed and when the screen
// first looked as it settled.
StartFigures MeasureStart(PtyProgram& p) {
  std::vector<std::pair<Clock::time_point, std::string>> reads;
  p.record = &reads;
  StartFigures f;
  while (!p.firstByte && !p.Closed() && MsSince(p.Start(), Clock::now()) < 10000) p.Pump(100, 100);
  if (!p.firstByte) return f;
  p.Pump(kStartQuietMs, 10000);
  p.record = nullptr;
  f.firstOutputMs = MsSince(p.Start(), *p.firstByte);
  const Snapshot settled = Snap(p.View());
  bench::Screen replay;
  for (const auto& [when, bytes] : reads) {
    replay.Feed(bytes.data(), bytes.size());
    const Snapshot now = Snap(replay);
    if (f.firstGlyphMs < 0 && ShowsAGlyph(now)) f.firstGlyphMs = MsSince(p.Start(), when);
    if (now == settled) {
      f.firstFrameMs = MsSince(p.Start(), when);
      break;
    }
  }
  return f;
}

void Fail(const std::string& what, const PtyProgram& p) {
  std::fprintf(stderr, "peer_bench: %s; the screen:\n%s\n", what.c_str(), p.View().Text().c_str());
  std::exit(1);
}

// tutor's start-up to its splash, then through the intro screens to the
// login screen, timed from the last of their keys; then an orderly end.
StartFigures TutorStart(const std::string& tutor, const fs::path& dir) {
  PtyProgram p({tutor, "NOTEST"}, dir);
  StartFigures f = MeasureStart(p);
  std::vector<bench::Step> intro = bench::IntroSteps();
  const bench::Step last = intro.back();
  intro.pop_back();
  std::string failed;
  if (!bench::FollowSteps(p, intro, &failed) || !p.WaitFor(last.screen)) Fail(failed, p);
  const auto sent = Clock::now();
  p.Write(last.keys);
  if (!p.WaitFor("volno")) Fail("login", p);
  f.toLoginMs = MsSince(sent, p.lastByte);
  if (!bench::FollowSteps(p, bench::QuitFromLoginSteps(), &failed)) Fail(failed, p);
  if (p.WaitExit(10000) != 0) Fail("orderly end", p);
  return f;
}

struct Figures {
  StartFigures cold, warm;
  std::vector<double> latencyMs;
  long bytes = 0, cells = 0, bound = 0;
  int keys = 0, keysMoving = 0;
  int keysBelowBound = 0;  // would show the bound wrong
  double idleCpuMs = -1;
  int idleBells = 0;  // the metronome's ticks
  long peakKiB = -1;
  double keyCpuMs = 0;  // processor time of the whole typing run
};

// One key: written, then read until its answer settles.
void TypeKey(PtyProgram& p, const std::string& key, Figures& f) {
  const Snapshot before = Snap(p.View());
  const TermAt at = Standing(p);
  const int moves = p.View().moves;
  const auto sent = Clock::now();
  p.Write(key);
  const size_t bytes = p.Pump(kSettleMs);
  if (bytes == 0) return;  // nothing answered: not counted
  const Snapshot after = Snap(p.View());
  f.latencyMs.push_back(MsSince(sent, p.lastByte));
  f.bytes += static_cast<long>(bytes);
  f.cells += ChangedCells(before, after);
  const int bound = LowerBoundBytes(before, after, at);
  f.bound += bound;
  f.keysBelowBound += static_cast<long>(bytes) < bound;
  f.keysMoving += p.View().moves != moves;
  ++f.keys;
  p.Pump(60, 200);  // a typist's pace: no key before the screen is still
}

void MeasureIdle(PtyProgram& p, Figures& f) {
  p.Pump(300);
  const double before = p.CpuMs();
  const int bells = p.bells;
  p.Pump(kIdleSeconds * 1000 + 1000, kIdleSeconds * 1000);
  f.idleCpuMs = p.CpuMs() - before;
  f.idleBells = p.bells - bells;
}

fs::path CopyCourse(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
  return to;
}

std::vector<bench::Step> ToLesson() { return bench::NewTypistToLessonSteps('a', "Eva", "abc"); }

void TutorToLesson(PtyProgram& p) {
  std::vector<bench::Step> steps = bench::IntroSteps();
  const std::vector<bench::Step> login = ToLesson();
  steps.insert(steps.end(), login.begin(), login.end());
  std::string failed;
  if (!bench::FollowSteps(p, steps, &failed)) Fail(failed, p);
  p.Pump(300);
}

// The first start in a copy of the course builds the exercise index after
// the intro screens and ends in order; the second start finds the index in
// place. The typing runs start from copies of that folder.
Figures RunTutor(const std::string& tutor, const fs::path& data, const fs::path& work) {
  Figures f;
  const fs::path warm = CopyCourse(data, work / "warm");
  const fs::path index = warm / "Cvic_idx.VX2";
  if (fs::exists(index)) fs::remove(index);
  f.cold = TutorStart(tutor, warm);
  if (!fs::exists(index)) {
    std::fprintf(stderr, "peer_bench: the first start left no %s\n", index.c_str());
    std::exit(1);
  }
  f.warm = TutorStart(tutor, warm);

  const fs::path quiet = work / "quiet", ticking = work / "ticking";
  fs::copy(warm, quiet, fs::copy_options::recursive);
  fs::copy(warm, ticking, fs::copy_options::recursive);
  {
    // The fourth line of the settings turns the sound, and so the
    // metronome, on.
    std::ifstream in(ticking / "Setup.VX2", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    size_t pos = 0;
    for (int line = 0; line < 3 && pos != std::string::npos; ++line) pos = text.find('\n', pos) + 1;
    const size_t end = text.find('\r', pos);
    if (pos == 0 || end == std::string::npos) {
      std::fprintf(stderr, "peer_bench: Setup.VX2 has no fourth line\n");
      std::exit(1);
    }
    text.replace(pos, end - pos, "ON");
    in.close();
    std::ofstream(ticking / "Setup.VX2", std::ios::binary | std::ios::trunc) << text;
  }
  {
    PtyProgram p({tutor, "NOTEST"}, ticking);
    TutorToLesson(p);
    MeasureIdle(p, f);
  }
  return f;
}

constexpr char kDrill[] = "the quick brown fox jumps over the lazy dog and keeps running far away";

// GNU Typist has no index: its first and its second start.
Figures RunPeer(const std::string& gtypist, const fs::path& work) {
  Figures f;
  const fs::path dir = work / "peer";
  fs::create_directories(dir);
  std::ofstream(dir / "bench.typ") << "B:Bench drill\nI:Type the line below.\nD:" << kDrill << "\nD:" << kDrill
                                   << "\nX:\n";
  for (StartFigures* start : {&f.cold, &f.warm}) {
    PtyProgram p({gtypist, "bench.typ"}, dir);
    *start = MeasureStart(p);
  }
  {
    PtyProgram p({gtypist, "bench.typ"}, dir);
    if (!p.WaitFor(kDrill)) Fail("peer drill", p);
    MeasureIdle(p, f);
  }
  return f;
}

// The three programs typed side by side, one key to each in turn, so that
// all see the same load: tutor its first lesson's first two lines, the
// peer its drill, the floor (a bare echo: a shell's cat on a raw terminal)
// the tutor's keys.
void TypeSideBySide(const std::string& tutor, const fs::path& tutorDir, const std::string& gtypist,
                    const fs::path& peerDir, Figures& t, Figures& p, Figures& floor) {
  PtyProgram tc({tutor, "NOTEST"}, tutorDir);
  TutorToLesson(tc);
  PtyProgram pc({gtypist, "bench.typ"}, peerDir);
  if (!pc.WaitFor(kDrill)) Fail("peer drill", pc);
  pc.Pump(300);
  PtyProgram fc({"/bin/sh", "-c", "stty raw -echo; echo ready; exec cat"}, peerDir);
  if (!fc.WaitFor("ready")) Fail("floor", fc);
  fc.Pump(100);
  const std::string drill = std::string(kDrill) + kDrill;
  size_t peerAt = 0;
  const double tCpu = tc.CpuMs(), pCpu = pc.CpuMs(), fCpu = fc.CpuMs();
  for (int n = 0; n < 2; ++n) {
    std::string line = bench::LessonLine(tc.View());
    if (line.empty()) Fail("typing screen", tc);
    line += '\r';
    for (size_t i = 0; i < line.size();) {
      const size_t len = (line[i] & 0xE0) == 0xC0 ? 2 : (line[i] & 0xF0) == 0xE0 ? 3 : 1;
      const std::string key = line.substr(i, len);
      i += len;
      TypeKey(tc, key, t);
      if (peerAt < drill.size()) TypeKey(pc, std::string(1, drill[peerAt++]), p);
      TypeKey(fc, key == "\r" ? std::string(" ") : key, floor);
    }
  }
  t.peakKiB = tc.PeakKiB();
  p.peakKiB = pc.PeakKiB();
  t.keyCpuMs = tc.CpuMs() - tCpu;
  p.keyCpuMs = pc.CpuMs() - pCpu;
  floor.keyCpuMs = fc.CpuMs() - fCpu;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}
double Median(const std::vector<double>& v) { return Percentile(v, 0.5); }

void Row(const char* what, double t, double p, const char* unit, const char* fmt = "%10.2f") {
  char a[32], b[32];
  std::snprintf(a, sizeof a, fmt, t);
  std::snprintf(b, sizeof b, fmt, p);
  if (t < 0) std::snprintf(a, sizeof a, "%10s", "-");
  if (p < 0) std::snprintf(b, sizeof b, "%10s", "-");
  std::printf("%-40s %10s %10s %-6s", what, a, b, unit);
  if (p > 0 && t >= 0) std::printf(" %7.2f\n", t / p);
  else std::printf("       -\n");
}

void StartRows(const char* which, const StartFigures& t, const StartFigures& p) {
  std::printf("%s\n", which);
  Row("  to the first output", t.firstOutputMs, p.firstOutputMs, "ms", "%10.1f");
  Row("  to the first glyph drawn", t.firstGlyphMs, p.firstGlyphMs, "ms", "%10.1f");
  Row("  to the first screen as it settles", t.firstFrameMs, p.firstFrameMs, "ms", "%10.1f");
  Row("  last intro key to the login screen", t.toLoginMs, p.toLoginMs, "ms", "%10.1f");
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double one = 0, five = 0, fifteen = 0;
  in >> one >> five >> fifteen;
  char out[96];
  std::snprintf(out, sizeof out, "load average %.2f, %.2f, %.2f on %ld cores", one, five, fifteen,
                sysconf(_SC_NPROCESSORS_ONLN));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s TUTOR DATA_DIR GTYPIST\n", argv[0]);
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const std::string loadBefore = LoadAverage();
  const std::string tutor = fs::absolute(argv[1]).string();
  const fs::path work = fs::temp_directory_path() / ("vx-peer-" + std::to_string(getpid()));
  fs::create_directories(work);
  Figures t = RunTutor(tutor, fs::absolute(argv[2]), work);
  Figures p = RunPeer(argv[3], work);
  Figures floor;
  TypeSideBySide(tutor, work / "quiet", argv[3], work / "peer", t, p, floor);
  fs::remove_all(work);

  auto perKey = [](const Figures& f, double v) { return f.keys ? v / f.keys : 0.0; };
  std::printf("80x25 pseudo-terminals, TERM=xterm-256color COLORTERM=truecolor; keys typed side by side, one to\n"
              "each in turn: tutor %d, peer %d, floor %d. At the start: %s; at the end: %s\n\n",
              t.keys, p.keys, floor.keys, loadBefore.c_str(), LoadAverage().c_str());
  std::printf("%-40s %10s %10s %-6s %7s\n", "", "tutor", "gtypist", "", "ratio");
  Row("echo latency per key, median", Median(t.latencyMs), Median(p.latencyMs), "ms");
  Row("  the floor (bare echo), median", Median(floor.latencyMs), Median(floor.latencyMs), "ms");
  Row("  tutor / floor, median", Median(t.latencyMs), Median(floor.latencyMs), "ms");
  Row("echo latency per key, 90th percentile", Percentile(t.latencyMs, 0.9), Percentile(p.latencyMs, 0.9), "ms");
  Row("bytes per key", perKey(t, t.bytes), perKey(p, p.bytes), "B", "%10.1f");
  Row("changed cells per key", perKey(t, t.cells), perKey(p, p.cells), "cells", "%10.1f");
  Row("bytes per changed cell", t.cells ? double(t.bytes) / t.cells : 0, p.cells ? double(p.bytes) / p.cells : 0,
      "B", "%10.2f");
  Row("lower bound of the bytes per key", perKey(t, t.bound), perKey(p, p.bound), "B", "%10.1f");
  Row("bytes per key / lower bound", t.bound ? double(t.bytes) / t.bound : 0, p.bound ? double(p.bytes) / p.bound : 0,
      "x", "%10.2f");
  Row("keys that moved content (bound void)", t.keysMoving, p.keysMoving, "", "%10.0f");
  Row("keys sent in fewer bytes than the bound", t.keysBelowBound, p.keysBelowBound, "", "%10.0f");
  Row("processor time per key (whole run)", perKey(t, t.keyCpuMs * 1000), perKey(p, p.keyCpuMs * 1000), "us",
      "%10.1f");
  Row("  the floor's per key", perKey(floor, floor.keyCpuMs * 1000), perKey(floor, floor.keyCpuMs * 1000), "us",
      "%10.1f");
  Row("processor time, key awaited 10 s", t.idleCpuMs, p.idleCpuMs, "ms", "%10.3f");
  Row("bells meanwhile (metronome)", t.idleBells, p.idleBells, "", "%10.0f");
  StartRows("first start (tutor: no index yet, built after the intro screens; gtypist: its first)", t.cold, p.cold);
  StartRows("second start (tutor: the index in place; gtypist: its second)", t.warm, p.warm);
  Row("peak memory (VmHWM)", double(t.peakKiB), double(p.peakKiB), "KiB", "%10.0f");
  std::printf("\n(tutor waits with the metronome on; it also redraws the keyboard picture, fingers and gauges)\n");

  const double boundRatio = t.bound ? double(t.bytes) / t.bound : 0;
  auto verdict = [](bool ok) { return ok ? "met" : "NOT met"; };
  std::printf("\nGoals:\n");
  // Latencies of a few tenths of a millisecond move by about 0.1 ms
  // from run to run with the machine's load.
  const double tl = Median(t.latencyMs), pl = Median(p.latencyMs);
  std::printf("  echo latency (median) at most the peer's:              %s (%+.2f ms)\n",
              tl <= pl ? "met" : tl <= pl + 0.1 ? "within the noise of 0.1 ms" : "NOT met", tl - pl);
  const double fl = Median(floor.latencyMs);
  std::printf("  echo latency (median) within 1.3x the floor:           %s (%.2fx)\n", verdict(tl <= 1.3 * fl),
              fl > 0 ? tl / fl : 0);
  const double tc = perKey(t, t.keyCpuMs * 1000), pc = perKey(p, p.keyCpuMs * 1000);
  std::printf("  processor time per key at most 0.5x the peer's:        %s (%.2fx)\n", verdict(pc > 0 && tc <= 0.5 * pc),
              pc > 0 ? tc / pc : 0);
  std::printf("  bytes per key at most 1.5x the lower bound:            %s (%.2fx)\n", verdict(boundRatio <= 1.5),
              boundRatio);
  std::printf("  no measurable processor time while a key is awaited:   %s (%.3f ms in %d s, under 0.1 %%)\n",
              verdict(t.idleCpuMs < kIdleSeconds * 1000 * 0.001), t.idleCpuMs, kIdleSeconds);
  std::printf("  first screen under 50 ms with the index in place:      %s (%.1f ms to it settled, %.1f ms to a glyph)\n",
              verdict(t.warm.firstFrameMs >= 0 && t.warm.firstFrameMs < 50.0), t.warm.firstFrameMs,
              t.warm.firstGlyphMs);
  return 0;
}
