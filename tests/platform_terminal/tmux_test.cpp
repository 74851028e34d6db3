// The real thing: the demo program in a tmux pane, driven by send-keys and
// read by capture-pane.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Result {
  int status = -1;
  std::string out;
};

// Runs argv with stdin from /dev/null; stdout and stderr are captured.
Result RunCommand(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  Result r;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

bool HaveTmux() { return RunCommand({"tmux", "-V"}).status == 0; }

class Tmux {
 public:
  // Starts the demo in a pane (80x25 unless told; env: assignments put
  // before the command); after it ends the shell prints its exit status
  // and the terminal modes that matter, and stays.
  explicit Tmux(int cols = 80, int rows = 25, const std::string& env = "COLORTERM=truecolor")
      : socket_("vx-term-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++)) {
    const std::string script = env + " " + std::string(TERMINAL_DEMO) +
                               "; echo \"rc=$?\"; printf 'modes: '; stty -a | tr ' ;' '\\n\\n' | "
                               "grep -xE -- '-?(echo|icanon|isig|ixon|icrnl)' | tr '\\n' ' '; echo; exec sleep 60";
    Tm({"-f", "/dev/null", "start-server", ";", "set", "-g", "status", "off", ";", "set", "-g", "escape-time", "0",
        ";", "new-session", "-d", "-x", std::to_string(cols), "-y", std::to_string(rows), "env", "-u", "COLORTERM",
        "sh", "-c", script});
  }
  std::string Flag(const std::string& name) {
    std::string v = Tm({"display", "-p", "#{" + name + "}"}).out;
    while (!v.empty() && v.back() == '\n') v.pop_back();
    return v;
  }
  ~Tmux() { Tm({"kill-server"}); }

  Result Tm(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-L", socket_});
    return RunCommand(args);
  }
  std::string Screen(bool colours = false) {
    return colours ? Tm({"capture-pane", "-p", "-e"}).out : Tm({"capture-pane", "-p"}).out;
  }
  void Keys(std::vector<std::string> keys) {
    keys.insert(keys.begin(), "send-keys");
    Tm(keys);
  }
  // Waits until the pane shows text: 15 s at most, which only a failing
  // test or a machine under heavy load (the sanitizer run) waits out.
  bool WaitFor(const std::string& text, bool colours = false) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Screen(colours).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  pid_t DemoPid() {
    const std::string s = Screen();
    const size_t at = s.find("pid ");
    return at == std::string::npos ? -1 : static_cast<pid_t>(std::stol(s.substr(at + 4)));
  }

 private:
  static inline int counter_ = 0;
  std::string socket_;
};

constexpr const char* kTitle = "Zkouška terminálu: ř Ů";

TEST(InTmux, ShowsColoursAndDecodesKeys) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  Tmux t;
  ASSERT_TRUE(t.WaitFor(kTitle)) << t.Screen();
  const std::string coloured = t.Screen(true);
  EXPECT_NE(coloured.find("38;2;255;255;85"), std::string::npos) << coloured;  // yellow
  EXPECT_NE(coloured.find("48;2;0;0;170"), std::string::npos) << coloured;     // on blue

  t.Keys({"-H", "08"});
  t.Keys({"-H", "7f"});
  t.Keys({"-l", "ř"});
  t.Keys({"Escape"});
  t.Keys({"F1"});
  t.Keys({"C-PPage"});
  t.Keys({"Home"});
  t.Keys({"C-c"});  // a key, not a signal
  EXPECT_TRUE(t.WaitFor("klávesy: 127 8 253 27 0 59 0 132 0 71 3")) << t.Screen();

  t.Tm({"resize-window", "-x", "60", "-y", "20"});
  EXPECT_TRUE(t.WaitFor("Zvětšete okno terminálu na 80x25")) << t.Screen();
  EXPECT_TRUE(t.WaitFor("(nyní 60x20)")) << t.Screen();
  t.Tm({"resize-window", "-x", "80", "-y", "25"});
  EXPECT_TRUE(t.WaitFor(kTitle)) << t.Screen();
  t.Keys({"q"});
  EXPECT_TRUE(t.WaitFor("rc=0")) << t.Screen();
}

struct Ending {
  const char* name;
  const char* key;  // nullptr: the signal instead
  int signal;
  int rc;
  bool screenPrinted;
  const char* line;  // shown on the normal screen afterwards
};

class EndingInTmux : public ::testing::TestWithParam<Ending> {};

// Every way out gives the terminal back (line mode, the normal screen, the
// cursor shown) and leaves only what the user needs on it: the last
// screen's rows after an orderly end, one line naming a signal.
TEST_P(EndingInTmux, GivesTheTerminalBack) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const Ending& e = GetParam();
  Tmux t;
  ASSERT_TRUE(t.WaitFor(kTitle)) << t.Screen();
  if (e.key) {
    t.Keys({e.key});
  } else {
    ASSERT_TRUE(t.WaitFor("pid "));
    const pid_t pid = t.DemoPid();
    ASSERT_GT(pid, 0);
    kill(pid, e.signal);
  }
  const std::string rc = "rc=" + std::to_string(e.rc) + "\n";
  ASSERT_TRUE(t.WaitFor(rc)) << t.Screen();
  ASSERT_TRUE(t.WaitFor("modes:")) << t.Screen();
  const std::string screen = t.Screen();
  // The alternate screen is gone: the title is there only if printed.
  EXPECT_EQ(screen.find(kTitle) != std::string::npos, e.screenPrinted) << screen;
  // The line comes before the shell's (which may add its own for a signal).
  const size_t line = screen.find(e.line);
  EXPECT_NE(line, std::string::npos) << screen;
  EXPECT_LT(line, screen.find(rc)) << screen;
  const std::string modes = screen.substr(screen.find("modes:"));
  for (const char* mode : {"echo", "icanon", "isig", "ixon", "icrnl"}) {
    EXPECT_NE(modes.find(std::string(" ") + mode), std::string::npos) << mode << " in " << modes;
    EXPECT_EQ(modes.find(std::string("-") + mode), std::string::npos) << mode << " in " << modes;
  }
  EXPECT_EQ(t.Flag("alternate_on"), "0");
  EXPECT_EQ(t.Flag("cursor_flag"), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndingInTmux,
    ::testing::Values(Ending{"Return", "q", 0, 0, true, "konec"}, Ending{"ProgramExit", "x", 0, 3, true, "pid "},
                      Ending{"RunError", "e", 0, 2, false, "Runtime error 2 (file not found): demo.dat"},
                      Ending{"OutOfMemory", "m", 0, 203, false, "Runtime error 203 (heap overflow error): out of memory"},
                      Ending{"Sigterm", nullptr, SIGTERM, 128 + SIGTERM, false, "terminal_demo: ended by SIGTERM"},
                      Ending{"Sighup", nullptr, SIGHUP, 128 + SIGHUP, false, "terminal_demo: ended by SIGHUP"},
                      Ending{"Abort", "a", 0, 128 + SIGABRT, false, "terminal_demo: ended by SIGABRT"},
                      Ending{"Sigquit", nullptr, SIGQUIT, 128 + SIGQUIT, false, "terminal_demo: ended by SIGQUIT"},
                      Ending{"Sigalrm", nullptr, SIGALRM, 128 + SIGALRM, false, "terminal_demo: ended by SIGALRM"},
                      Ending{"Sigusr1", nullptr, SIGUSR1, 128 + SIGUSR1, false, "terminal_demo: ended by SIGUSR1"},
                      Ending{"Sigusr2", nullptr, SIGUSR2, 128 + SIGUSR2, false, "terminal_demo: ended by SIGUSR2"},
                      Ending{"Sigpipe", nullptr, SIGPIPE, 128 + SIGPIPE, false, "terminal_demo: ended by SIGPIPE"},
                      Ending{"Sigsegv", nullptr, SIGSEGV, 128 + SIGSEGV, false, "terminal_demo: ended by SIGSEGV"}),
    [](const auto& param) { return std::string(param.param.name); });

// SIGTERM while the program is not at a wait (here: blocked opening a
// FIFO) ends it within the grace second, the terminal given back.
TEST(InTmux, EndSignalOutsideAWaitStillEndsTheProgram) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  char dir[] = "/tmp/vx-fifo-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string fifo = std::string(dir) + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Tmux t(80, 25, "COLORTERM=truecolor DEMO_FIFO=" + fifo);
  ASSERT_TRUE(t.WaitFor(kTitle)) << t.Screen();
  const pid_t pid = t.DemoPid();
  ASSERT_GT(pid, 0);
  t.Keys({"f"});  // opens the FIFO, which blocks
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(pid, SIGTERM);
  EXPECT_TRUE(t.WaitFor("terminal_demo: ended by SIGTERM\nrc=143")) << t.Screen();
  EXPECT_EQ(t.Flag("alternate_on"), "0");
  unlink(fifo.c_str());
  rmdir(dir);
}

// In a larger window the 80x25 screen sits in the middle, the rest in the
// border colour (the demo's is red).
TEST(InTmux, LargerWindowCentresTheScreenInTheBorderColour) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  Tmux t(100, 32);
  ASSERT_TRUE(t.WaitFor(kTitle)) << t.Screen();
  const std::string plain = t.Screen();
  std::vector<std::string> lines;
  for (size_t at = 0, nl; (nl = plain.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(plain.substr(at, nl - at));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[3].find(kTitle), 10u) << plain;  // (100-80)/2 columns, (32-25)/2 rows
  // tmux's capture carries colours over line ends and leaves out erased
  // cells, so only rows with text show the margins' colour here (libvterm
  // sees the whole surround in the frame tests).
  const std::string coloured = t.Screen(true);
  std::vector<std::string> colouredLines;
  for (size_t at = 0, nl; (nl = coloured.find('\n', at)) != std::string::npos; at = nl + 1)
    colouredLines.push_back(coloured.substr(at, nl - at));
  ASSERT_GE(colouredLines.size(), 28u);
  const std::string rowsWithText = colouredLines[0] + colouredLines[3] + colouredLines[4];
  EXPECT_NE(rowsWithText.find("48;2;170;0;0m"), std::string::npos) << rowsWithText;
  EXPECT_EQ(colouredLines[28].find("pid"), std::string::npos);
  t.Keys({"q"});
  EXPECT_TRUE(t.WaitFor("rc=0"));
}

// TERM decides the colours where COLORTERM says nothing, except inside a
// multiplexer: tmux draws 256 colours for any terminal and keeps the
// palette for itself, so the Linux console's TERM gets 256 colours there
// and no palette sequence reaches tmux. A terminal that cannot place the
// cursor is refused in one line and left as it was.
TEST(InTmux, TermDecidesColoursAndRefusesADumbTerminal) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  for (const char* term : {"TERM=linux", "TERM=screen"}) {
    SCOPED_TRACE(term);
    Tmux t(80, 25, term);
    ASSERT_TRUE(t.WaitFor(kTitle)) << t.Screen();
    const std::string coloured = t.Screen(true);
    EXPECT_NE(coloured.find("38;5;"), std::string::npos) << coloured;
    EXPECT_NE(coloured.find("48;5;"), std::string::npos) << coloured;
    EXPECT_NE(t.Screen().find("pid "), std::string::npos) << t.Screen();
    t.Keys({"q"});
    EXPECT_TRUE(t.WaitFor("rc=0"));
  }
  {
    Tmux t(80, 25, "TERM=dumb");
    EXPECT_TRUE(t.WaitFor("terminal_demo: this terminal (TERM=dumb) cannot place the cursor\nrc=1"))
        << t.Screen();
    EXPECT_EQ(t.Flag("alternate_on"), "0");
  }
}

TEST(WithoutTerminal, SaysSoAndFails) {
  const Result r = RunCommand({TERMINAL_DEMO});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "terminal_demo: needs a terminal (stdin and stdout)\n");
}

}  // namespace
