// The typing engine's cost: processor time per keystroke (headless, with
// every screen update and the measures), the bytes one keystroke sends to
// a terminal through the renderer, the time of one key through the
// terminal's frame path with warm and with cold caches, and the processor
// time of a typist who waits 10 s with the metronome ticking, in a
// pseudo-terminal.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "attempt/attempt_state.h"
#include "attempt/measures.h"
#include "attempt/typing_engine.h"
#include "attempt/typing_screen.h"
#include "course_data/lesson_buffer.h"
#include "platform/cp852.h"
#include "platform/headless/headless.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/terminal.h"
#include "screen_kit/colours.h"

namespace {

// The engine writes the weak-spot lesson into the current directory: the
// benchmark works in a directory of its own, not wherever it was started.
const bool kInScratchDirectory = [] {
  char pattern[] = "/tmp/vxbenchXXXXXX";
  return mkdtemp(pattern) != nullptr && chdir(pattern) == 0;
}();

constexpr char kLine[] = "Psací stroj patří k nejdůležitějším pomůckám v kanceláři i doma";

const std::string& LineBytes() {
  static const std::string line = platform::Cp(kLine);
  return line;
}

// One attempt's worth of everything the engine reads.
struct Lesson {
  explicit Lesson(platform::Platform& p, int lines) : env{p, colours, keyboard, text, library, "\\", configuration, progress} {
    for (int n = 1; n <= lines; ++n) text.SetLine(n, LineBytes());
    state.lessonKind = 'S';  // a title without files
    state.limits = {5.0, 120, 0.5};
    state.allowedErrors = 50;
    state.timeLimitS = 100000;
    state.lesson.lastLine = static_cast<uint8_t>(lines);
    state.counters.textKeystrokes = lines * static_cast<int>(LineBytes().size());
  }
  std::vector<uint8_t> block = std::vector<uint8_t>(course_data::LessonLines::kBytes);
  course_data::LessonLines text{block.data()};
  course_data::KeyboardDefinition keyboard;
  kit::ScreenColours colours = kit::DefaultScreenColours();
  course_data::ExerciseLibrary library;
  course_data::Configuration configuration;
  course_data::SilentProgress progress;
  attempt::TypistSession typist;
  attempt::AttemptState state{typist};
  attempt::AttemptEnv env;
};

// The keys of the lesson, one every 150 ms, every 20th first wrong.
void Script(platform::HeadlessPlatform& p, int lines, int64_t* keystrokes) {
  const std::string& line = LineBytes();
  for (int n = 0; n < lines; ++n) {
    for (size_t i = 0; i < line.size(); ++i) {
      if (i % 20 == 7) p.Press('#', 150).Press(8, 150);
      p.Press(static_cast<uint8_t>(line[i]), 150);
      ++*keystrokes;
    }
    p.Press(13, 150);
  }
}

void BM_KeystrokeHeadless(benchmark::State& st) {
  const int lines = 40;
  int64_t keystrokes = 0;
  for (auto _ : st) {
    st.PauseTiming();
    auto p = std::make_unique<platform::HeadlessPlatform>();
    auto lesson = std::make_unique<Lesson>(*p, lines);
    Script(*p, lines, &keystrokes);
    attempt::DrawTypingScreen(*p);
    st.ResumeTiming();
    attempt::TypeLesson(lesson->state, lesson->env);
    benchmark::DoNotOptimize(lesson->state.measures.speed);
  }
  // Shown as the time per keystroke.
  st.counters["per_keystroke"] =
      benchmark::Counter(static_cast<double>(keystrokes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KeystrokeHeadless)->Unit(benchmark::kMillisecond);

void BM_ComputeMeasuresForced(benchmark::State& st) {
  attempt::TypistSession typist;
  attempt::AttemptState s{typist};
  for (int c = 32; c < 256; ++c) s.charStats[c] = {static_cast<int16_t>(10 + c % 7), 1000 + c * 13, 0};
  s.counters = {5000, 40, 1200000, 0, 0, 0, false};
  s.forceVariation = true;
  for (auto _ : st) {
    attempt::ComputeMeasures(s);
    benchmark::DoNotOptimize(s.measures.variation);
  }
}
BENCHMARK(BM_ComputeMeasuresForced);

int Digits(unsigned v) { return v >= 100 ? 3 : v >= 10 ? 2 : 1; }

// The bytes of one SGR colour parameter ("38;2;R;G;B", "48;5;N", "97").
int ColourParamBytes(platform::terminal::TermColour c, platform::terminal::ColourMode mode) {
  using platform::terminal::ColourMode;
  if (mode == ColourMode::Truecolor) return 5 + Digits(c >> 16) + Digits((c >> 8) & 255) + Digits(c & 255) + 2;
  if (mode == ColourMode::Xterm256) return 5 + Digits(c);
  return c >= 8 ? 3 : 2;
}

// The fewest bytes that bring the changed cells onto a terminal that
// stands as `term` says, in reading order: every changed glyph; to reach
// the start of a run of changed cells, the shorter of CUP and CUF; an SGR
// of the parameters that differ wherever the pen changes; the move to the
// cursor when it is shown.
int64_t MinimumBytes(const platform::terminal::TermState& term, const platform::terminal::TermFrame& shown,
                     const platform::terminal::TermFrame& next) {
  auto move = [](int fromRow, int fromCol, int row, int col) {
    const int cup = 4 + Digits(static_cast<unsigned>(row + 1)) + Digits(static_cast<unsigned>(col + 1));
    if (row == fromRow && col > fromCol) return std::min(cup, 3 + (col - fromCol > 1) * Digits(static_cast<unsigned>(col - fromCol)));
    return cup;
  };
  int64_t bytes = 0, fg = term.fg, bg = term.bg;
  int blink = term.blink, row = term.row, col = term.col;
  for (int i = 0; i < platform::kScreenCols * platform::kScreenRows; ++i) {
    const auto& cell = next.cells[static_cast<size_t>(i)];
    if (cell == shown.cells[static_cast<size_t>(i)]) continue;
    const int r = i / platform::kScreenCols, c = i % platform::kScreenCols;
    if (r != row || c != col) bytes += move(row, col, r, c);
    int params = 0, sgr = 0;
    if (!cell.IsBlank() && blink != static_cast<int>(cell.blink)) sgr += 1 + !cell.blink, ++params, blink = cell.blink;
    if (!cell.IsBlank() && fg != static_cast<int64_t>(cell.fg)) sgr += ColourParamBytes(cell.fg, next.mode), ++params, fg = cell.fg;
    if (bg != static_cast<int64_t>(cell.bg)) sgr += ColourParamBytes(cell.bg, next.mode), ++params, bg = cell.bg;
    if (params) bytes += 2 + sgr + params;  // ESC [ ... m with its separators
    const char32_t g = cell.glyph;
    bytes += g < 0x80 ? 1 : g < 0x800 ? 2 : g < 0x10000 ? 3 : 4;
    row = r, col = c + 1;
  }
  if (next.cursorVisible && (next.cursorRow - 1 != row || next.cursorCol - 1 != col))
    bytes += move(row, col, next.cursorRow - 1, next.cursorCol - 1);
  return bytes;
}

// The frame at every wait for a key against the one before: the bytes the
// renderer sends for one keystroke to a terminal that keeps its colours
// and cursor from the frame before, and the cells that changed.
class FramePlatform : public platform::HeadlessPlatform {
 public:
  explicit FramePlatform(platform::terminal::ColourMode m = platform::terminal::ColourMode::Truecolor) : mode(m) {}
  bool WaitForKey(int timeoutMs) override {
    const auto next = platform::terminal::ComposeFrame(screen, video, mode);
    if (shown) minimumBytes += MinimumBytes(term, *shown, next);
    const std::string bytes = platform::terminal::RenderFrame(term, next);
    if (shown) {
      int cells = 0, cellBytes = 0;
      for (size_t i = 0; i < next.cells.size(); ++i) {
        if (next.cells[i] == shown->cells[i]) continue;
        ++cells;
        const char32_t g = next.cells[i].glyph;
        cellBytes += g < 0x80 ? 1 : g < 0x800 ? 2 : g < 0x10000 ? 3 : 4;
      }
      totalBytes += static_cast<int64_t>(bytes.size());
      // Where the bytes go: cursor moves and colour changes.
      for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != '\x1b' || bytes[i + 1] != '[') continue;
        size_t end = i + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        if (end >= bytes.size()) break;
        (bytes[end] == 'm' ? sgrBytes : bytes[end] == 'H' || bytes[end] == 'G' || bytes[end] == 'C' ? moveBytes : otherBytes) +=
            static_cast<int64_t>(end - i + 1);
        i = end;
      }
      changedCells += cells;
      changedCellBytes += cellBytes;
      ++frames;
    }
    shown = next;
    return HeadlessPlatform::WaitForKey(timeoutMs);
  }
  platform::terminal::ColourMode mode;
  platform::terminal::TermState term;
  std::optional<platform::terminal::TermFrame> shown;
  int64_t totalBytes = 0, changedCells = 0, changedCellBytes = 0, minimumBytes = 0, frames = 0;
  int64_t sgrBytes = 0, moveBytes = 0, otherBytes = 0;
};

// Arg 0: 24-bit colour, 1: the 256-colour palette.
void BM_BytesPerKeystroke(benchmark::State& st) {
  const auto mode = st.range(0) == 0 ? platform::terminal::ColourMode::Truecolor
                                     : platform::terminal::ColourMode::Xterm256;
  FramePlatform p(mode);
  for (auto _ : st) {
    p = FramePlatform(mode);
    Lesson lesson(p, 5);
    int64_t keystrokes = 0;
    Script(p, 5, &keystrokes);
    attempt::DrawTypingScreen(p);
    attempt::TypeLesson(lesson.state, lesson.env);
  }
  const double frames = static_cast<double>(p.frames);
  st.counters["bytes_per_key"] = static_cast<double>(p.totalBytes) / frames;
  st.counters["changed_cells_per_key"] = static_cast<double>(p.changedCells) / frames;
  st.counters["changed_cell_bytes_per_key"] = static_cast<double>(p.changedCellBytes) / frames;
  st.counters["colour_bytes_per_key"] = static_cast<double>(p.sgrBytes) / frames;
  st.counters["move_bytes_per_key"] = static_cast<double>(p.moveBytes) / frames;
  st.counters["ratio_to_cell_bytes"] = static_cast<double>(p.totalBytes) / static_cast<double>(p.changedCellBytes);
  // Goal: at most 1.5.
  st.counters["ratio_to_minimum"] = static_cast<double>(p.totalBytes) / static_cast<double>(p.minimumBytes);
}
BENCHMARK(BM_BytesPerKeystroke)->Arg(0)->Arg(1)->Iterations(1);

// The terminal back end's frame path after every key, as the real program
// runs it between keys: only the changed cells are composed and compared,
// into one reused buffer. Per key it times the work from the key's read
// to its frame's bytes; with evictMb > 0 it first streams through that
// many MB, so that the key meets caches as cold as after the 40+ ms a
// typist leaves between keys, when other programs ran.
class ColdKeyPlatform : public platform::HeadlessPlatform {
 public:
  explicit ColdKeyPlatform(size_t evictMb) : evict_(evictMb << 20) {}
  bool WaitForKey(int timeoutMs) override {
    const auto drawStart = std::chrono::steady_clock::now();
    DrawFrame();
    if (keyRead_) {
      const auto drawn = std::chrono::steady_clock::now();
      keyUs.push_back(std::chrono::duration<double, std::micro>(drawn - *keyRead_).count());
      frameUs.push_back(std::chrono::duration<double, std::micro>(drawn - drawStart).count());
      keyRead_.reset();
      EvictCaches();
    }
    return HeadlessPlatform::WaitForKey(timeoutMs);
  }
  uint8_t ReadKey() override {
    const uint8_t key = HeadlessPlatform::ReadKey();
    keyRead_ = std::chrono::steady_clock::now();
    return key;
  }
  // Per key: all its work, and the frame's part of it.
  std::vector<double> keyUs, frameUs;
  size_t frameBytes = 0;

 private:
  void DrawFrame() {
    using namespace platform::terminal;
    const bool update = composed_ != nullptr && UpdateFrame(*composed_, screen, video, ColourMode::Truecolor, screen.Changes());
    if (!update) composed_ = std::make_unique<TermFrame>(ComposeFrame(screen, video, ColourMode::Truecolor));
    RenderFrameInto(bytes_, term_, *composed_, update ? &screen.Changes() : nullptr);
    screen.TakeChanges();
    frameBytes += bytes_.size();
    benchmark::DoNotOptimize(bytes_.data());
  }
  void EvictCaches() {
    // Read and written, so that the lines pushed out are dirty ones too.
    for (size_t i = 0; i < evict_.size(); i += 64) ++evict_[i];
    benchmark::ClobberMemory();
  }
  std::vector<uint8_t> evict_;
  std::unique_ptr<platform::terminal::TermFrame> composed_;
  platform::terminal::TermState term_;
  std::string bytes_;
  std::optional<std::chrono::steady_clock::time_point> keyRead_;
};

double Percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// Arg: the MB streamed through between keys (0: warm caches; 64: more than
// the last-level cache). The misses per key, where a cold key's time goes:
// `valgrind --tool=callgrind --cache-sim=yes --LL=4194304,16,64` over
// `--benchmark_filter='Cold/8/'` and over `'Cold/0/'`, the one less the other.
void BM_KeystrokeCold(benchmark::State& st) {
  const int lines = 5;
  std::vector<double> keyUs, frameUs;
  size_t bytes = 0;
  for (auto _ : st) {
    ColdKeyPlatform p(static_cast<size_t>(st.range(0)));
    Lesson lesson(p, lines);
    int64_t keystrokes = 0;
    Script(p, lines, &keystrokes);
    attempt::DrawTypingScreen(p);
    attempt::TypeLesson(lesson.state, lesson.env);
    keyUs.insert(keyUs.end(), p.keyUs.begin(), p.keyUs.end());
    frameUs.insert(frameUs.end(), p.frameUs.begin(), p.frameUs.end());
    bytes += p.frameBytes;
  }
  st.counters["keys"] = static_cast<double>(keyUs.size());
  st.counters["median_us"] = Percentile(keyUs, 0.5);
  st.counters["p90_us"] = Percentile(keyUs, 0.9);
  st.counters["frame_median_us"] = Percentile(frameUs, 0.5);
  st.counters["bytes_per_key"] = static_cast<double>(bytes) / static_cast<double>(keyUs.size());
}
BENCHMARK(BM_KeystrokeCold)->Arg(0)->Arg(8)->Arg(64)->Iterations(3)->Unit(benchmark::kMillisecond);

double Ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; }

// A typist who looks away for 10 s with the metronome on (minSpeed 60: a
// tick every 971 ms), in a pseudo-terminal; then types the key.
void BM_AwaitKeyWithMetronome(benchmark::State& st) {
  rusage usage{};
  double wallMs = 0;
  int bells = 0;
  for (auto _ : st) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    int master = -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
      _exit(platform::RunInTerminal([](platform::Platform& p) {
        Lesson lesson(p, 1);
        lesson.text.SetLine(1, "a");
        lesson.state.limits.minSpeed = 60;
        lesson.configuration.soundOn = true;
        attempt::DrawTypingScreen(p);
        attempt::TypeLesson(lesson.state, lesson.env);
        return 0;
      }));
    }
    char buf[4096];
    bool typed = false;
    for (;;) {
      const auto elapsed = std::chrono::steady_clock::now() - start;
      const int leftMs = typed ? -1
                               : static_cast<int>(10000 - std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
      if (!typed && leftMs <= 0) {
        // The key, then Enter once the line end asks for it (keys typed
        // ahead of a line end are dropped).
        if (write(master, "a", 1) != 1) break;
        usleep(300000);
        if (write(master, "\r", 1) != 1) break;
        typed = true;
        continue;
      }
      pollfd pfd{master, POLLIN, 0};
      const int ready = poll(&pfd, 1, leftMs);
      if (ready < 0) break;
      if (ready == 0) continue;
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;  // the child is gone
      for (ssize_t i = 0; i < n; ++i) bells += buf[i] == '\a';
    }
    int status = 0;
    wait4(pid, &status, 0, &usage);
    wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    close(master);
  }
  st.counters["wall_ms"] = wallMs;
  st.counters["user_cpu_ms"] = Ms(usage.ru_utime);
  st.counters["sys_cpu_ms"] = Ms(usage.ru_stime);
  st.counters["voluntary_switches"] = static_cast<double>(usage.ru_nvcsw);
  st.counters["bells"] = bells;
}
BENCHMARK(BM_AwaitKeyWithMetronome)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
