// The real thing: the demo program in a tmux pane, driven by send-keys and
// read by capture-pane.
#include <fcntl.h>
#include <gtest/gtest.h>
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
  // Starts the demo in an 80x25 pane; after it ends the shell prints its
  // exit status and the terminal modes that matter, and stays.
  Tmux() : socket_("vx-term-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++)) {
    const std::string script = std::string(TERMINAL_DEMO) +
                               "; echo \"rc=$?\"; printf 'modes: '; stty -a | tr ' ;' '\\n\\n' | "
                               "grep -xE -- '-?(echo|icanon|isig|ixon|icrnl)' | tr '\\n' ' '; echo; exec sleep 60";
    Tm({"-f", "/dev/null", "start-server", ";", "set", "-g", "status", "off", ";", "set", "-g", "escape-time", "0",
        ";", "new-session", "-d", "-x", "80", "-y", "25", "-e", "COLORTERM=truecolor", "sh", "-c", script});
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
  // Waits (a few seconds at most) until the pane shows text.
  bool WaitFor(const std::string& text, bool colours = false) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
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
  const char* key;  // nullptr: SIGTERM instead
  int rc;
  bool screenPrinted;
  const char* line;  // also shown on the normal screen afterwards
};

class EndingInTmux : public ::testing::TestWithParam<Ending> {};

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
    kill(pid, SIGTERM);
  }
  const std::string rc = "rc=" + std::to_string(e.rc);
  ASSERT_TRUE(t.WaitFor(rc)) << t.Screen();
  ASSERT_TRUE(t.WaitFor("modes:")) << t.Screen();
  const std::string screen = t.Screen();
  // The alternate screen is gone: the title is there only if printed.
  EXPECT_EQ(screen.find(kTitle) != std::string::npos, e.screenPrinted) << screen;
  EXPECT_NE(screen.find(e.line), std::string::npos) << screen;
  const std::string modes = screen.substr(screen.find("modes:"));
  for (const char* mode : {"echo", "icanon", "isig", "ixon", "icrnl"}) {
    EXPECT_NE(modes.find(std::string(" ") + mode), std::string::npos) << mode << " in " << modes;
    EXPECT_EQ(modes.find(std::string("-") + mode), std::string::npos) << mode << " in " << modes;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndingInTmux,
    ::testing::Values(Ending{"Return", "q", 0, true, "konec"}, Ending{"ProgramExit", "x", 3, true, "pid "},
                      Ending{"RunError", "e", 2, false, "Runtime error 2 (file not found): demo.dat"},
                      Ending{"Sigterm", nullptr, 128 + SIGTERM, true, "pid "},
                      Ending{"Abort", "a", 128 + SIGABRT, false, "rc="}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(WithoutTerminal, SaysSoAndFails) {
  const Result r = RunCommand({TERMINAL_DEMO});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "terminal_demo: needs a terminal (stdin and stdout)\n");
}

}  // namespace
