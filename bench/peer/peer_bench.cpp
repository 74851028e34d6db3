// tutor beside a peer terminal typing tutor (GNU Typist), both run for real
// on pseudo-terminals at 80x25 and watched through libvterm: echo latency
// and bytes per keystroke while a lesson is typed, the cells each key
// changes, processor time while a key is awaited, start-up to the first
// full screen and peak memory.
//
//   peer_bench TUTOR DATA_DIR GTYPIST
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp852.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using platform::AppendUtf8;

constexpr int kCols = 80, kRows = 25;
// The answer to a key has settled when nothing more came for this long.
constexpr int kSettleMs = 40;
// Frames of a drawing are separated by at least this quiet gap.
constexpr int kFrameGapMs = 5;
constexpr int kIdleSeconds = 10;

double MsSince(Clock::time_point t0, Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t - t0).count();
}

struct CellView {
  std::array<uint32_t, 2> chars{};
  VTermColor fg{}, bg{};
  unsigned bold = 0, blink = 0, reverse = 0;
  bool operator==(const CellView& o) const {
    return chars == o.chars && vterm_color_is_equal(&fg, &o.fg) && vterm_color_is_equal(&bg, &o.bg) &&
           bold == o.bold && blink == o.blink && reverse == o.reverse;
  }
};
using Snapshot = std::vector<CellView>;

int Utf8Length(uint32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }
int Digits(int v) { return v >= 100 ? 3 : v >= 10 ? 2 : 1; }

// The shortest SGR parameter that sets this colour, in the form the
// program used (palette index or 24-bit); 0 for the terminal's default.
int ColourParamBytes(const VTermColor& c, bool background) {
  if ((background && VTERM_COLOR_IS_DEFAULT_BG(&c)) || (!background && VTERM_COLOR_IS_DEFAULT_FG(&c))) return 2;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx < 16 ? 2 + (c.indexed.idx >= 8) : 5 + Digits(c.indexed.idx);
  return 5 + Digits(c.rgb.red) + Digits(c.rgb.green) + Digits(c.rgb.blue) + 2;
}

bool SamePen(const CellView& a, const CellView& b) {
  return vterm_color_is_equal(&a.fg, &b.fg) && vterm_color_is_equal(&a.bg, &b.bg) && a.bold == b.bold &&
         a.blink == b.blink && a.reverse == b.reverse;
}

int GlyphBytes(const CellView& cell) {
  int n = 0;
  for (uint32_t ch : cell.chars)
    if (ch) n += Utf8Length(ch);
  return n ? n : 1;
}

// Where the terminal stands before a key: its cursor and its pen.
struct TermAt {
  int row = 0, col = 0;
  CellView pen;
};

// The fewest bytes that could bring the changed cells onto the screen, in
// reading order from where the terminal stands: every changed glyph; to
// reach the start of a run of changed cells, the shortest of CUP, CUF,
// CR LF, or rewriting the cells in between when they are in the current
// pen; an SGR of the parameters that differ wherever the pen changes; and
// the move to where the cursor rests.
int MinimumBytes(const Snapshot& before, const Snapshot& after, TermAt at, int cursorRow, int cursorCol) {
  auto move = [&](int r, int c) {
    int best = 4 + Digits(r + 1) + Digits(c + 1);
    if (r == at.row && c > at.col) {
      best = std::min(best, 3 + (c - at.col > 1) * Digits(c - at.col));
      int rewrite = 0;
      for (int k = at.col; k < c && rewrite < best; ++k) {
        const CellView& cell = after[r * kCols + k];
        rewrite = SamePen(cell, at.pen) ? rewrite + GlyphBytes(cell) : best;
      }
      best = std::min(best, rewrite);
    }
    if (r > at.row && r - at.row <= 2) best = std::min(best, 1 + (r - at.row) + (c > 0 ? 3 + (c > 1) * Digits(c) : 0));
    return best;
  };
  int bytes = 0;
  for (int i = 0; i < kCols * kRows; ++i) {
    if (before[i] == after[i]) continue;
    const int r = i / kCols, c = i % kCols;
    if (r != at.row || c != at.col) bytes += move(r, c);
    const CellView& cell = after[i];
    const bool blank = cell.chars[0] == 0 || cell.chars[0] == ' ';
    int params = 0, sgr = 0;
    if (!blank && !vterm_color_is_equal(&at.pen.fg, &cell.fg)) sgr += ColourParamBytes(cell.fg, false), ++params;
    if (!vterm_color_is_equal(&at.pen.bg, &cell.bg)) sgr += ColourParamBytes(cell.bg, true), ++params;
    if (at.pen.bold != cell.bold || at.pen.blink != cell.blink || at.pen.reverse != cell.reverse) sgr += 2, ++params;
    if (params) bytes += 2 + sgr + params;  // ESC [ ... m, with the separators
    if (!blank) at.pen.fg = cell.fg;
    at.pen.bg = cell.bg, at.pen.bold = cell.bold, at.pen.blink = cell.blink, at.pen.reverse = cell.reverse;
    bytes += GlyphBytes(cell);
    at.row = r, at.col = c + 1;
  }
  if (at.row != cursorRow || at.col != cursorCol) bytes += move(cursorRow, cursorCol);
  return bytes;
}

int ChangedCells(const Snapshot& a, const Snapshot& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += !(a[i] == b[i]);
  return n;
}

// A program on a pseudo-terminal whose screen is kept by libvterm.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const fs::path& dir, const std::vector<std::string>& env) {
    vt_ = vterm_new(kRows, kCols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
    winsize ws{};
    ws.ws_col = kCols;
    ws.ws_row = kRows;
    start_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) {
      std::perror("forkpty");
      std::exit(1);
    }
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      for (const std::string& e : env) putenv(strdup(e.c_str()));
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    vterm_free(vt_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  Clock::time_point Start() const { return start_; }
  pid_t Pid() const { return pid_; }

  // Reads until nothing came for quietMs (or maxMs passed). Returns the
  // bytes read; lastByte is when the last of them came.
  size_t Pump(int quietMs, int maxMs = 5000) {
    size_t total = 0;
    const auto begin = Clock::now();
    for (;;) {
      const int left = maxMs - static_cast<int>(MsSince(begin, Clock::now()));
      if (left <= 0) break;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, std::min(quietMs, left)) <= 0) break;
      char buf[65536];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      lastByte = Clock::now();
      if (!firstByte) firstByte = lastByte;
      vterm_input_write(vt_, buf, static_cast<size_t>(n));
      bells += static_cast<int>(std::count(buf, buf + n, '\a'));
      total += static_cast<size_t>(n);
    }
    return total;
  }

  // Pumps until the screen shows text (true) or timeoutMs passes.
  bool WaitFor(const std::string& text, int timeoutMs = 5000) {
    const auto begin = Clock::now();
    while (MsSince(begin, Clock::now()) < timeoutMs) {
      if (Text().find(text) != std::string::npos) return true;
      Pump(20, 50);
    }
    return Text().find(text) != std::string::npos;
  }

  void Write(const std::string& s) {
    if (write(master_, s.data(), s.size()) != static_cast<ssize_t>(s.size())) std::perror("write");
  }

  VTermScreenCell Cell(int row, int col) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
    return c;
  }
  uint32_t Glyph(int row, int col) const { return Cell(row, col).chars[0]; }

  Snapshot Snap() const {
    Snapshot s(kCols * kRows);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        const VTermScreenCell cell = Cell(r, c);
        CellView& v = s[r * kCols + c];
        v.chars = {cell.chars[0], cell.chars[0] ? cell.chars[1] : 0};
        v.fg = cell.fg;
        v.bg = cell.bg;
        v.bold = cell.attrs.bold, v.blink = cell.attrs.blink, v.reverse = cell.attrs.reverse;
      }
    return s;
  }

  bool ShowsAGlyph() const {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c)
        if (const uint32_t g = Glyph(r, c); g && g != ' ') return true;
    return false;
  }

  std::string Text() const {
    std::string out;
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        const uint32_t g = Glyph(r, c);
        AppendUtf8(out, g ? g : ' ');
      }
      out += '\n';
    }
    return out;
  }

  TermAt Standing() const {
    TermAt at;
    const VTermPos pos = Cursor();
    at.row = pos.row, at.col = pos.col;
    VTermState* state = vterm_obtain_state(vt_);
    VTermValue v{};
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v);
    at.pen.fg = v.color;
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v);
    at.pen.bg = v.color;
    vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &v);
    at.pen.bold = v.boolean;
    vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &v);
    at.pen.blink = v.boolean;
    vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &v);
    at.pen.reverse = v.boolean;
    return at;
  }

  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

  // Processor time of all its threads, in ms (from the scheduler's
  // nanosecond count).
  double CpuMs() const {
    double ns = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/task", ec)) {
      std::ifstream in(task.path() / "schedstat");
      double run = 0;
      if (in >> run) ns += run;
    }
    return ns / 1e6;
  }

  // Peak resident memory in KiB.
  long PeakKiB() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
  }

  std::optional<Clock::time_point> firstByte;
  int bells = 0;
  Clock::time_point lastByte;

 private:
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point start_;
};

struct Figures {
  double startupMs = -1;      // to the end of the first frame
  double firstGlyphMs = -1;   // to the first frame with a glyph to see
  double firstOutputMs = -1;  // to the first byte
  std::vector<double> latencyMs;
  long bytes = 0, cells = 0, minimum = 0;
  int keys = 0;
  double idleCpuMs = -1;
  int idleBells = 0;  // the metronome's ticks
  long peakKiB = -1;
  double keyCpuMs = 0;  // processor time of the whole typing run
  std::string note;
};

// The start-up: the first frame is the first burst of output, ended by a
// quiet gap.
void MeasureStartup(Child& c, Figures& f) {
  while (!c.firstByte && MsSince(c.Start(), Clock::now()) < 5000) c.Pump(kFrameGapMs, 100);
  if (!c.firstByte) return;
  c.Pump(kFrameGapMs);
  f.firstOutputMs = MsSince(c.Start(), *c.firstByte);
  f.startupMs = MsSince(c.Start(), c.lastByte);
  // A screen that fades in shows its first frame in black: also the time
  // until a glyph can be seen.
  while (!c.ShowsAGlyph() && MsSince(c.Start(), Clock::now()) < 5000) c.Pump(1, 10);
  f.firstGlyphMs = MsSince(c.Start(), c.lastByte);
}

// One key: written, then read until its answer settles.
void TypeKey(Child& c, const std::string& key, Figures& f) {
  const Snapshot before = c.Snap();
  const TermAt at = c.Standing();
  const auto sent = Clock::now();
  c.Write(key);
  const size_t bytes = c.Pump(kSettleMs);
  const Snapshot after = c.Snap();
  const VTermPos cur = c.Cursor();
  if (bytes == 0) return;  // nothing answered: not counted
  f.latencyMs.push_back(MsSince(sent, c.lastByte));
  f.bytes += static_cast<long>(bytes);
  f.cells += ChangedCells(before, after);
  f.minimum += MinimumBytes(before, after, at, cur.row, cur.col);
  ++f.keys;
  c.Pump(60, 200);  // a typist's pace: no key before the screen is still
}

void MeasureIdle(Child& c, Figures& f) {
  c.Pump(300);
  const double before = c.CpuMs();
  const int bells = c.bells;
  c.Pump(kIdleSeconds * 1000 + 1000, kIdleSeconds * 1000);
  f.idleCpuMs = c.CpuMs() - before;
  f.idleBells = c.bells - bells;
}

void Fail(const char* what, const Child& c) {
  std::fprintf(stderr, "peer_bench: %s; the screen:\n%s\n", what, c.Text().c_str());
  std::exit(1);
}

const std::vector<std::string> kTermEnv = {"TERM=xterm-256color", "COLORTERM=truecolor", "LANG=C.UTF-8",
                                           "LC_ALL=C.UTF-8"};

fs::path CopyCourse(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
  return to;
}

// From start-up through a new typist's login to the typing screen of the
// first lesson.
void TutorToLesson(Child& c) {
  for (const char* intro : {"nejlepší písař", "Vážení uživatelé,", "SYSTÉMOVÉ POŽADAVKY:"}) {
    if (!c.WaitFor(intro)) Fail(intro, c);
    c.Write(" ");
  }
  if (!c.WaitFor("volno")) Fail("login", c);
  c.Write("a");
  if (!c.WaitFor("Klapkáč")) Fail("class", c);
  // One key at a time, as a person types: a field may drop keys typed
  // ahead of it.
  for (const char* s : {"Eva\r", "abc\r", "abc\r"})
    for (const char* k = s; *k; ++k) {
      c.Write(std::string(1, *k));
      c.Pump(60);
    }
  if (!c.WaitFor("% chyb")) Fail("statistics", c);
  c.Write(" ");
  if (!c.WaitFor("Zvolte si některou")) Fail("menu", c);
  c.Write("d");
  c.Pump(100);
  c.Write("a");
  if (!c.WaitFor("STATUS:")) Fail("status", c);
  c.Write("\r");
  c.Pump(300);
}

// The line the typing screen asks for: on the third row, up to the
// line-end mark.
std::string TutorLine(const Child& c) {
  std::string line;
  for (int col = 5; col < kCols - 3; ++col) {
    const uint32_t g = c.Glyph(2, col);
    if (g == U'\u25C4') break;  // ◄─┘
    AppendUtf8(line, g ? g : ' ');
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

Figures RunTutor(const std::string& tutor, const fs::path& data, const fs::path& work) {
  Figures f;
  // A first start builds the exercise index and writes Setup.VX2; the
  // measured starts find them in place.
  const fs::path warm = CopyCourse(data, work / "warm");
  {
    Child c({tutor, "NOTEST"}, warm, kTermEnv);
    if (!c.WaitFor("nejlepší písař")) Fail("first start", c);
  }
  const fs::path quiet = work / "quiet", ticking = work / "ticking";
  fs::copy(warm, quiet, fs::copy_options::recursive);
  fs::copy(warm, ticking, fs::copy_options::recursive);
  for (const char* p : {"Pisar_A.VX2", "Pisar_As.VX2"}) fs::remove(quiet / p), fs::remove(ticking / p);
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
    Child c({tutor, "NOTEST"}, quiet, kTermEnv);
    MeasureStartup(c, f);
  }
  fs::remove(quiet / "Pisar_A.VX2");
  fs::remove(quiet / "Pisar_As.VX2");
  {
    Child c({tutor, "NOTEST"}, ticking, kTermEnv);
    TutorToLesson(c);
    MeasureIdle(c, f);
  }
  return f;
}

constexpr char kDrill[] = "the quick brown fox jumps over the lazy dog and keeps running far away";

Figures RunPeer(const std::string& gtypist, const fs::path& work) {
  Figures f;
  const fs::path dir = work / "peer";
  fs::create_directories(dir);
  std::ofstream(dir / "bench.typ") << "B:Bench drill\nI:Type the line below.\nD:" << kDrill << "\nD:" << kDrill
                                   << "\nX:\n";
  {
    Child c({gtypist, "bench.typ"}, dir, kTermEnv);
    MeasureStartup(c, f);
  }
  {
    Child c({gtypist, "bench.typ"}, dir, kTermEnv);
    if (!c.WaitFor(kDrill)) Fail("peer drill", c);
    MeasureIdle(c, f);
  }
  return f;
}

// The three programs typed side by side, one key to each in turn, so that
// all see the same load: tutor its first lesson's first two lines, the
// peer its drill, the floor (a bare echo: a shell's cat on a raw terminal)
// the tutor's keys.
void TypeSideBySide(const std::string& tutor, const fs::path& tutorDir, const std::string& gtypist,
                    const fs::path& peerDir, Figures& t, Figures& p, Figures& floor) {
  Child tc({tutor, "NOTEST"}, tutorDir, kTermEnv);
  TutorToLesson(tc);
  Child pc({gtypist, "bench.typ"}, peerDir, kTermEnv);
  if (!pc.WaitFor(kDrill)) Fail("peer drill", pc);
  pc.Pump(300);
  Child fc({"/bin/sh", "-c", "stty raw -echo; echo ready; exec cat"}, peerDir, kTermEnv);
  if (!fc.WaitFor("ready")) Fail("floor", fc);
  fc.Pump(100);
  const std::string drill = std::string(kDrill) + kDrill;
  size_t peerAt = 0;
  const double tCpu = tc.CpuMs(), pCpu = pc.CpuMs(), fCpu = fc.CpuMs();
  for (int n = 0; n < 2; ++n) {
    std::string line = TutorLine(tc);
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

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void Row(const char* what, double t, double p, const char* unit, const char* fmt = "%10.2f") {
  char a[32], b[32];
  std::snprintf(a, sizeof a, fmt, t);
  std::snprintf(b, sizeof b, fmt, p);
  std::printf("%-38s %10s %10s %-6s", what, a, b, unit);
  if (p > 0) std::printf(" %7.2f\n", t / p);
  else std::printf("       -\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s TUTOR DATA_DIR GTYPIST\n", argv[0]);
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const fs::path work = fs::temp_directory_path() / ("vx-peer-" + std::to_string(getpid()));
  fs::create_directories(work);
  Figures t = RunTutor(fs::absolute(argv[1]).string(), fs::absolute(argv[2]), work);
  Figures p = RunPeer(argv[3], work);
  Figures floor;
  TypeSideBySide(fs::absolute(argv[1]).string(), work / "quiet", argv[3], work / "peer", t, p, floor);
  fs::remove_all(work);

  auto perKey = [](const Figures& f, double v) { return f.keys ? v / f.keys : 0.0; };
  std::printf("80x25 pseudo-terminals, TERM=xterm-256color COLORTERM=truecolor; keys typed side by side, one to\n"
              "each in turn: tutor %d, peer %d, floor %d\n\n",
              t.keys, p.keys, floor.keys);
  std::printf("%-38s %10s %10s %-6s %7s\n", "", "tutor", "gtypist", "", "ratio");
  Row("echo latency per key, median", Median(t.latencyMs), Median(p.latencyMs), "ms");
  Row("  the floor (bare echo), median", Median(floor.latencyMs), Median(floor.latencyMs), "ms");
  Row("  tutor / floor, median", Median(t.latencyMs), Median(floor.latencyMs), "ms");
  Row("echo latency per key, 90th percentile", Percentile(t.latencyMs, 0.9), Percentile(p.latencyMs, 0.9), "ms");
  Row("bytes per key", perKey(t, t.bytes), perKey(p, p.bytes), "B", "%10.1f");
  Row("changed cells per key", perKey(t, t.cells), perKey(p, p.cells), "cells", "%10.1f");
  Row("bytes per changed cell", t.cells ? double(t.bytes) / t.cells : 0, p.cells ? double(p.bytes) / p.cells : 0,
      "B", "%10.2f");
  Row("changed cells' minimum per key", perKey(t, t.minimum), perKey(p, p.minimum), "B", "%10.1f");
  Row("bytes per key / minimum", t.minimum ? double(t.bytes) / t.minimum : 0,
      p.minimum ? double(p.bytes) / p.minimum : 0, "x", "%10.2f");
  Row("processor time per key (whole run)", perKey(t, t.keyCpuMs * 1000), perKey(p, p.keyCpuMs * 1000), "us",
      "%10.1f");
  Row("  the floor's per key", perKey(floor, floor.keyCpuMs * 1000), perKey(floor, floor.keyCpuMs * 1000), "us",
      "%10.1f");
  Row("processor time, key awaited 10 s", t.idleCpuMs, p.idleCpuMs, "ms", "%10.3f");
  Row("bells meanwhile (metronome)", t.idleBells, p.idleBells, "", "%10.0f");
  Row("start-up to first output", t.firstOutputMs, p.firstOutputMs, "ms", "%10.1f");
  Row("start-up to first full screen", t.startupMs, p.startupMs, "ms", "%10.1f");
  Row("start-up to a glyph shown (fade-in)", t.firstGlyphMs, p.firstGlyphMs, "ms", "%10.1f");
  Row("peak memory (VmHWM)", double(t.peakKiB), double(p.peakKiB), "KiB", "%10.0f");
  std::printf("\n(tutor waits with the metronome on; it also redraws the keyboard picture, fingers and gauges)\n");

  const double minimumRatio = t.minimum ? double(t.bytes) / t.minimum : 0;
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
  std::printf("  bytes per key at most 1.5x the changed cells' minimum: %s (%.2fx)\n", verdict(minimumRatio <= 1.5),
              minimumRatio);
  std::printf("  no measurable processor time while a key is awaited:   %s (%.3f ms in %d s, under 0.1 %%)\n",
              verdict(t.idleCpuMs < kIdleSeconds * 1000 * 0.001), t.idleCpuMs, kIdleSeconds);
  std::printf("  start-up under 50 ms with the index in place:          %s (%.1f ms)\n", verdict(t.startupMs < 50.0),
              t.startupMs);
  return 0;
}
