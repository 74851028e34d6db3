// What drawing costs: bytes sent and time, for a whole screen and for the
// update after one keystroke on a typing screen.
#include <benchmark/benchmark.h>

#include "platform/cp852.h"
#include "platform/terminal/frame.h"

namespace platform::terminal {
namespace {

// A screen like the course's: grey background, text in several colours,
// a framed panel.
void FillTypicalScreen(TextScreen& s) {
  s.TextBackground(7);
  s.TextColor(0);
  s.ClrScr();
  const std::string line = Cp("Příliš žluťoučký kůň úpěl ďábelské ódy; jeden dva tři čtyři pět šest. ");
  for (int row = 3; row <= 14; ++row) {
    s.GotoXY(4, row);
    s.TextColor(row % 3 == 0 ? 1 : 0);
    s.Write(line.substr(0, 72));
  }
  s.TextBackground(1);
  s.TextColor(15);
  s.Window(5, 17, 76, 23);
  s.ClrScr();
  for (int row = 1; row <= 6; ++row) s.Write(Cp("Rychlost 212 úhozů/min   Chyby 1,4 %   Rytmus 0,18  ")), s.WriteLn();
  s.FullWindow();
}

void Counters(benchmark::State& state, size_t bytes, int cells) {
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["cells"] = cells;
  state.counters["bytes_per_cell"] = static_cast<double>(bytes) / cells;
}

void BM_FullScreen(benchmark::State& state) {
  const auto mode = static_cast<ColourMode>(state.range(0));
  TextScreen screen;
  VideoAdapter video;
  FillTypicalScreen(screen);
  size_t bytes = 0;
  for (auto _ : state) {
    const TermFrame f = ComposeFrame(screen, video, mode);
    TermState term;  // a terminal showing nothing known
    const std::string out = RenderFrame(term, f);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  Counters(state, bytes, kScreenCols * kScreenRows);
}
BENCHMARK(BM_FullScreen)->Arg(static_cast<int>(ColourMode::Truecolor))->Arg(static_cast<int>(ColourMode::Xterm256));

// The terminal after the typical screen was drawn: it knows its colours
// and where its cursor is.
TermState Shown(const TextScreen& screen, const VideoAdapter& video, ColourMode mode) {
  TermState term;
  RenderFrame(term, ComposeFrame(screen, video, mode));
  return term;
}

// Renders after, over and over, onto a terminal that shows shown; the
// bytes one rendering takes.
size_t RenderUpdate(benchmark::State& state, const TermState& shown, const TermFrame& after) {
  size_t bytes = 0;
  for (auto _ : state) {
    TermState term = shown;
    const std::string out = RenderFrame(term, after);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  return bytes;
}

// One cell changes (an echoed character in the text's colours).
void BM_OneCellUpdate(benchmark::State& state) {
  const auto mode = static_cast<ColourMode>(state.range(0));
  TextScreen screen;
  VideoAdapter video;
  FillTypicalScreen(screen);
  screen.GotoXY(30, 5);
  const TermState shown = Shown(screen, video, mode);
  screen.WriteCell(30, 5, Cell{'x', screen.ReadCell(30, 5).attr});
  screen.GotoXY(31, 5);
  const TermFrame after = ComposeFrame(screen, video, mode);
  Counters(state, RenderUpdate(state, shown, after), 1);
}
BENCHMARK(BM_OneCellUpdate)->Arg(static_cast<int>(ColourMode::Truecolor))->Arg(static_cast<int>(ColourMode::Xterm256));

// One keystroke on the typing screen: the typed character takes its
// colour, the highlight moves on, and the gauges change their figures
// (30 cells in all, on four rows).
void BM_KeystrokeUpdate(benchmark::State& state) {
  const auto mode = static_cast<ColourMode>(state.range(0));
  TextScreen screen;
  VideoAdapter video;
  FillTypicalScreen(screen);
  const TermFrame before = ComposeFrame(screen, video, mode);
  const TermState shown = Shown(screen, video, mode);
  screen.WriteCell(20, 8, Cell{screen.ReadCell(20, 8).ch, 0x78});
  screen.WriteCell(21, 8, Cell{screen.ReadCell(21, 8).ch, 0x1F});
  screen.Window(5, 17, 76, 23);
  screen.TextBackground(1);
  screen.TextColor(14);
  screen.GotoXY(10, 1);
  screen.Write("213");  // speed
  screen.GotoXY(31, 1);
  screen.Write("1,5");  // errors
  screen.GotoXY(10, 2);
  screen.Write(Cp("úhozů: 1 204 / 1 530"));  // keystroke count
  screen.FullWindow();
  screen.GotoXY(22, 8);
  const TermFrame after = ComposeFrame(screen, video, mode);
  int changed = 0;
  for (size_t i = 0; i < after.cells.size(); ++i) changed += !(after.cells[i] == before.cells[i]);
  Counters(state, RenderUpdate(state, shown, after), changed);
}
BENCHMARK(BM_KeystrokeUpdate)->Arg(static_cast<int>(ColourMode::Truecolor))->Arg(static_cast<int>(ColourMode::Xterm256));

// What every wait pays when nothing changed: compose and compare.
void BM_UnchangedFlush(benchmark::State& state) {
  TextScreen screen;
  VideoAdapter video;
  FillTypicalScreen(screen);
  const TermState shown = Shown(screen, video, ColourMode::Truecolor);
  for (auto _ : state) {
    TermState term = shown;
    const TermFrame f = ComposeFrame(screen, video, ColourMode::Truecolor);
    const std::string out = RenderFrame(term, f);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_UnchangedFlush);

}  // namespace
}  // namespace platform::terminal
