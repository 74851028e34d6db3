// The terminal's palette: loaded where the terminal has 8 or 16 colours,
// given back on every way out, and readable where it cannot be loaded.
#include "platform/terminal/palette.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/frame.h"
#include "vterm_oracle.h"

namespace platform::terminal {
namespace {

TEST(PaletteSequences, SetOneSlotAndResetAll) {
  struct Case {
    PaletteLoad load;
    int slot;
    uint32_t rgb;
    const char* bytes;
  };
  const Case cases[] = {
      {PaletteLoad::Osc4, 7, 0xAAAAAA, "\x1b]4;7;rgb:aa/aa/aa\x1b\\"},
      {PaletteLoad::Osc4, 12, 0x05FF5A, "\x1b]4;12;rgb:05/ff/5a\x1b\\"},
      {PaletteLoad::LinuxConsole, 7, 0xAAAAAA, "\x1b]P7aaaaaa"},
      {PaletteLoad::LinuxConsole, 12, 0x05FF5A, "\x1b]Pc05ff5a"},
      {PaletteLoad::None, 7, 0xAAAAAA, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendPaletteSlot(out, c.load, c.slot, c.rgb);
    EXPECT_EQ(out, c.bytes);
  }
  EXPECT_EQ(PaletteReset(PaletteLoad::Osc4), "\x1b]104\x1b\\");
  EXPECT_EQ(PaletteReset(PaletteLoad::LinuxConsole), "\x1b]R");
  EXPECT_EQ(PaletteReset(PaletteLoad::None), "");
}

// The six colours of the course on its usual background, as the result
// screens draw them: a verdict in white on light grey, bars in light red on
// dark grey and on light grey with bright backgrounds.
void DrawCourseScreen(TextScreen& s, VideoAdapter& v) {
  v.palette[7] = 7, v.palette[8] = 56, v.palette[15] = 63, v.palette[0] = 0, v.palette[12] = 60, v.palette[4] = 4;
  v.border = 7;
  s.TextBackground(7);
  s.ClrScr();
  const std::pair<uint8_t, const char*> texts[] = {
      {0x7F, "* NEUSPEL(A), t. *"}, {0x78, "rychlost"}, {0x70, "chyby"}, {0x7C, "pozor"}, {0x74, "cervena"}};
  int row = 2;
  for (const auto& [attr, text] : texts) {
    s.SetTextAttr(attr);
    s.GotoXY(5, row++);
    s.Write(text);
  }
  s.WriteCell(40, 10, Cell{0xDF, 0x8C});
  s.WriteCell(41, 10, Cell{0xDF, 0x7C});
  s.WriteCell(42, 10, Cell{' ', 0x8C});
  v.blink = false;
}

struct ModeCase {
  const char* name;
  ColourMode mode;
  PaletteLoad load;
};

// What each colour mode sends: a palette load only where asked, before
// any cell; every colour the screen shows exactly; a later DAC change (the
// splash fade, barvitko's preview) as one slot and nothing else.
TEST(PaletteLoadInFrames, EachColourModeSendsItsOwn) {
  const ModeCase cases[] = {{"truecolor", ColourMode::Truecolor, PaletteLoad::None},
                            {"256", ColourMode::Xterm256, PaletteLoad::None},
                            {"16 without a load", ColourMode::Ansi16, PaletteLoad::None},
                            {"OSC 4", ColourMode::Ansi16, PaletteLoad::Osc4},
                            {"console", ColourMode::Ansi16, PaletteLoad::LinuxConsole}};
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen screen;
    VideoAdapter video;
    DrawCourseScreen(screen, video);
    TermState state;
    const std::string first = RenderFrame(state, ComposeFrame(screen, video, c.mode, c.load));
    VTermOracle term;
    term.Feed(first);
    const bool loads = c.load != PaletteLoad::None;
    const size_t firstSlot = first.find(c.load == PaletteLoad::LinuxConsole ? "\x1b]P" : "\x1b]4;");
    EXPECT_EQ(firstSlot != std::string::npos, loads) << first;
    if (loads) {
      EXPECT_LT(firstSlot, first.find("NEUSPEL"));
      for (int slot = 0; slot < 16; ++slot) EXPECT_GE(term.Slot(slot), 0) << slot;
      EXPECT_EQ(term.Slot(AnsiOfPc(7)), 0xAAAAAA);
      EXPECT_EQ(term.Slot(AnsiOfPc(15)), 0xFFFFFF);
      EXPECT_EQ(term.Mismatch(screen, video, c.mode, 0, 0, c.load), "");
    }
    // The console shows 100-107 as dark backgrounds.
    if (c.load == PaletteLoad::LinuxConsole) {
      EXPECT_FALSE(std::regex_search(first, std::regex("(\x1b\\[|;)10[0-7][;m]"))) << first;
    }

    video.dac[video.palette[15]] = Rgb6{63, 0, 0};
    term.damagedCells = 0;
    const std::string fade = RenderFrame(state, ComposeFrame(screen, video, c.mode, c.load));
    term.Feed(fade);
    if (loads) {
      std::string slot15;
      AppendPaletteSlot(slot15, c.load, AnsiOfPc(15), 0xFF0000);
      EXPECT_EQ(fade, slot15);
      EXPECT_EQ(term.damagedCells, 0);
      EXPECT_EQ(term.Mismatch(screen, video, c.mode, 0, 0, c.load), "");
    } else {
      EXPECT_EQ(fade.find("\x1b]"), std::string::npos) << fade;
      EXPECT_GT(term.damagedCells, 0);
    }
  }
}

// The Linux console takes SGR 90-97 as bold too, and 30-37 keep it: a
// dark colour after a bright one ends the bold first.
TEST(PaletteLoadInFrames, DarkInkAfterBrightEndsTheConsolesBold) {
  TextScreen screen;
  VideoAdapter video;
  screen.WriteCell(1, 1, Cell{'A', 0x0F});
  screen.WriteCell(2, 1, Cell{'B', 0x04});
  TermState state;
  const std::string bytes = RenderFrame(state, ComposeFrame(screen, video, ColourMode::Ansi16, PaletteLoad::LinuxConsole));
  EXPECT_NE(bytes.find("97"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\x1b[22;31mB"), std::string::npos) << bytes;
}

// Text in its own background's colour shows nothing on the adapter. The
// console holds eight backgrounds; a ninth is drawn in the nearest slot,
// and such text must stay hidden there too, not turn up in its ink's slot.
TEST(PaletteLoadInFrames, TextInItsBackgroundsColourStaysHiddenWhereBackgroundsRunOut) {
  TextScreen screen;
  VideoAdapter video;
  video.blink = false;  // bit 7: a bright background
  for (int bg = 0; bg < 8; ++bg) screen.WriteCell(1 + bg, 1, Cell{' ', static_cast<uint8_t>(bg << 4)});
  screen.GotoXY(10, 3);
  screen.SetTextAttr(0xFF);  // white on white
  screen.Write("heslo");
  screen.WriteCell(20, 3, Cell{'x', 0xF0});  // black on white: seen
  TermState state;
  VTermOracle term;
  term.Feed(RenderFrame(state, ComposeFrame(screen, video, ColourMode::Ansi16, PaletteLoad::LinuxConsole)));
  EXPECT_EQ(term.RowText(3).substr(9, 5), "     ");
  EXPECT_EQ(term.RowText(3).substr(19, 1), "x");
}

// A bright background on the console borrows a dark slot: one of its
// colour, a free one, or one whose colour is only ink, which moves to a
// bright slot. The border is a background too.
TEST(PlanSlots, ConsoleBrightBackgroundsTakeDarkSlots) {
  std::array<uint32_t, 16> colours{};
  for (int c = 0; c < 16; ++c) colours[c] = 0x101010u * static_cast<uint32_t>(c + 1);
  auto bits = [](std::initializer_list<int> cs) {
    uint16_t m = 0;
    for (int c : cs) m = static_cast<uint16_t>(m | (1u << c));
    return m;
  };
  // Bright 8 and 12 as paper; dark 1 unused, dark 2 only ink.
  const uint16_t ink = bits({0, 2, 3, 4, 5, 6, 7, 15}), paper = bits({0, 3, 4, 5, 6, 7, 8, 12});
  SlotPlan plan = PlanSlots(PaletteLoad::LinuxConsole, colours, ink, paper, colours[7]);
  // 8 takes the free slot of colour 1.
  EXPECT_EQ(plan.paper[8], AnsiOfPc(1));
  EXPECT_EQ(plan.rgb[AnsiOfPc(1)], colours[8]);
  // 12 takes colour 2's slot, whose ink moves to a free bright slot.
  EXPECT_EQ(plan.paper[12], AnsiOfPc(2));
  EXPECT_EQ(plan.rgb[AnsiOfPc(2)], colours[12]);
  EXPECT_GE(plan.ink[2], 8);
  for (int c = 0; c < 16; ++c)
    if (ink & (1u << c)) {
      EXPECT_EQ(plan.rgb[plan.ink[c]], colours[c]) << c;
    }
  for (int c = 0; c < 16; ++c)
    if (paper & (1u << c)) {
      EXPECT_LT(plan.paper[c], 8) << c;
      EXPECT_EQ(plan.rgb[plan.paper[c]], colours[c]) << c;
    }
  EXPECT_EQ(plan.border, AnsiOfPc(7));

  // With OSC 4 every slot is a background; the border takes a free one.
  plan = PlanSlots(PaletteLoad::Osc4, colours, bits({0, 15}), bits({7, 8, 12}), 0x123456);
  EXPECT_EQ(plan.paper[12], AnsiOfPc(12));
  EXPECT_EQ(plan.rgb[plan.border], 0x123456u);
  for (int c : {0, 7, 8, 12, 15}) EXPECT_NE(plan.border, AnsiOfPc(c));
}

// Without a palette load every distinct pair of the PC's colours stays
// readable in xterm's own palette, and the nearest colour is kept where it
// reads already.
TEST(ReadableAnsi16, NoInkVanishesInXtermsPalette) {
  auto pc = [](int c) {
    const Rgb6 v = StandardDac(kStandardPalette[c]);
    return (uint32_t{Scale6To8(v.r)} << 16) | (uint32_t{Scale6To8(v.g)} << 8) | Scale6To8(v.b);
  };
  for (int ink = 0; ink < 16; ++ink)
    for (int paper = 0; paper < 16; ++paper) {
      if (ink == paper) continue;
      const AnsiPair p = ReadableAnsi16(pc(ink), pc(paper));
      EXPECT_EQ(p.paper, AnsiOfPc(paper));
      EXPECT_NE(p.ink, p.paper) << ink << " on " << paper;
      const double wanted = std::min(ContrastRatio(pc(ink), pc(paper)), 3.0);
      EXPECT_GE(ContrastRatio(XtermDefaultRgb(p.ink), XtermDefaultRgb(p.paper)), wanted) << ink << " on " << paper;
    }
  struct Case {
    int ink, paper, ansi;
  };
  const Case cases[] = {{15, 7, 8},            // white on light grey: grey, not #FFFFFF on #E5E5E5
                        {8, 7, 8}, {0, 7, 0},  // dark grey and black read there as they are
                        {12, 7, 9}, {4, 7, 1}, {15, 0, 15}, {14, 1, 11}};
  for (const Case& c : cases) EXPECT_EQ(ReadableAnsi16(pc(c.ink), pc(c.paper)).ink, c.ansi) << c.ink << " on " << c.paper;
}

// The real program on a pseudo-terminal, with TERM as a user's terminal
// sets it: what it sends from start to end.
struct DemoRun {
  std::string out;
  int status = -1;
};

DemoRun RunDemo(const std::vector<std::string>& env, const std::function<void(int master, pid_t pid)>& end) {
  DemoRun run;
  int master = -1;
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return run;
  if (pid == 0) {
    unsetenv("TMUX");
    unsetenv("STY");
    unsetenv("COLORTERM");
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    execl(TERMINAL_DEMO, TERMINAL_DEMO, nullptr);
    _exit(127);
  }
  auto read = [&](const std::string& until) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline && (until.empty() || run.out.find(until) == std::string::npos)) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[8192];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) return false;
      run.out.append(buf, static_cast<size_t>(n));
    }
    return true;
  };
  read("pid ");
  end(master, pid);
  while (read("")) {
    if (waitpid(pid, &run.status, WNOHANG) == pid) {
      read("");
      break;
    }
  }
  if (run.status == -1) waitpid(pid, &run.status, 0);
  close(master);
  return run;
}

struct Ending {
  const char* name;
  char key;    // 0: the signal instead
  int signal;
};

struct Terminal {
  const char* term;
  const char* extra;  // another variable of the environment, or ""
  PaletteLoad load;
};

class PaletteOnEveryEnding : public ::testing::TestWithParam<std::tuple<Terminal, Ending>> {};

// The palette is loaded at start and given back last, however the program
// ends: its own end, ProgramExit, a run-time error, abort(), an end
// signal, a hang-up, a crash; a stop gives it back and the continue loads
// it again. Inside tmux or screen, and where terminfo offers 256 colours,
// the palette is never touched.
TEST_P(PaletteOnEveryEnding, IsGivenBack) {
  const auto& [terminal, ending] = GetParam();
  std::vector<std::string> env = {std::string("TERM=") + terminal.term};
  if (*terminal.extra) env.emplace_back(terminal.extra);
  const DemoRun run = RunDemo(env, [&](int master, pid_t pid) {
    if (ending.key) {
      ASSERT_EQ(write(master, &ending.key, 1), 1);
    } else if (ending.signal == SIGTSTP) {
      kill(pid, SIGTSTP);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      kill(pid, SIGCONT);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ASSERT_EQ(write(master, "q", 1), 1);
    } else {
      kill(pid, ending.signal);
    }
  });
  ASSERT_NE(run.out.find("pid "), std::string::npos) << run.out;
  EXPECT_TRUE(WIFEXITED(run.status) || WIFSIGNALED(run.status));
  const std::string set = terminal.load == PaletteLoad::LinuxConsole ? "\x1b]P" : "\x1b]4;";
  const std::string reset(PaletteReset(terminal.load == PaletteLoad::None ? PaletteLoad::Osc4 : terminal.load));
  if (terminal.load == PaletteLoad::None) {
    for (const char* palette : {"\x1b]4;", "\x1b]104", "\x1b]P", "\x1b]R"})
      EXPECT_EQ(run.out.find(palette), std::string::npos) << palette;
    EXPECT_NE(run.out.find("38;5;"), std::string::npos) << "256 colours";
    return;
  }
  // Loaded before the title is drawn: the light grey and the yellow.
  std::string grey, yellow;
  AppendPaletteSlot(grey, terminal.load, AnsiOfPc(7), 0xAAAAAA);
  AppendPaletteSlot(yellow, terminal.load, AnsiOfPc(14), 0xFFFF55);
  const size_t title = run.out.find("Zkou");
  EXPECT_LT(run.out.find(grey), title);
  EXPECT_LT(run.out.find(yellow), title);
  // Given back after the last load, and before the alternate screen goes.
  const size_t lastSet = run.out.rfind(set), lastReset = run.out.rfind(reset);
  ASSERT_NE(lastReset, std::string::npos) << ::testing::PrintToString(run.out.substr(run.out.size() - 200));
  EXPECT_GT(lastReset, lastSet);
  EXPECT_LT(lastReset, run.out.rfind("\x1b[?1049l"));
  if (ending.signal == SIGTSTP) {
    // Given back for the stop, loaded again when continued.
    const size_t firstReset = run.out.find(reset);
    EXPECT_LT(firstReset, lastReset);
    EXPECT_GT(run.out.find(grey, firstReset), firstReset);
  }
}

std::string Name(const ::testing::TestParamInfo<std::tuple<Terminal, Ending>>& info) {
  std::string term = std::get<0>(info.param).term;
  for (char& c : term)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  if (*std::get<0>(info.param).extra) term += "_multiplexed";
  return term + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, PaletteOnEveryEnding,
    ::testing::Combine(
        ::testing::Values(Terminal{"xterm", "", PaletteLoad::Osc4}, Terminal{"linux", "", PaletteLoad::LinuxConsole},
                          Terminal{"xterm-256color", "", PaletteLoad::None},
                          Terminal{"screen", "STY=1.pts-0.host", PaletteLoad::None},
                          Terminal{"xterm", "TMUX=/tmp/tmux-0/default,1,0", PaletteLoad::None}),
        ::testing::Values(Ending{"Return", 'q', 0}, Ending{"ProgramExit", 'x', 0}, Ending{"RunError", 'e', 0},
                          Ending{"Abort", 'a', 0}, Ending{"Sigterm", 0, SIGTERM}, Ending{"Sighup", 0, SIGHUP},
                          Ending{"Sigsegv", 0, SIGSEGV}, Ending{"StopAndContinue", 0, SIGTSTP})),
    Name);

}  // namespace
}  // namespace platform::terminal
