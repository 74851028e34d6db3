// Debian's xterm under Xvfb with TERM=xterm, whose terminfo entry offers 8
// colours: barvitko's screen as a user sees it, read pixel by pixel from a
// screenshot (xwd), with keys typed through the X server (xdotool).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/tmux.h"

#ifdef BARVITKO_BINARY
namespace {

bool Have(const char* tool) { return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0; }

// errPath: where the program's errors go (else nowhere).
// Whether the X server of display ":n" takes a connection on its local
// socket within about 10 s: on a loaded machine the server can report
// itself ready before a client gets through.
bool ServerTakesConnections(const std::string& display) {
  const std::string path = "/tmp/.X11-unix/X" + display.substr(1);
  for (int i = 0; i < 100; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    const bool connected = fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0) close(fd);
    if (connected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

pid_t Spawn(const std::vector<std::string>& argv, int keepFd = -1, const char* errPath = nullptr) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    const int err = errPath ? open(errPath, O_WRONLY | O_CREAT | O_APPEND, 0600) : -1;
    dup2(err >= 0 ? err : null, 2);
    for (int fd = 3; fd < 256; ++fd)
      if (fd != keepFd) close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

// A window's pixels as 0xRRGGBB, from xwd's format (ZPixmap, 32 bits a pixel).
struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

std::optional<Shot> Screenshot(const std::string& display, const std::string& window) {
  const std::string xwd = RunCommand("xwd -display " + display + " -id " + window + " -silent 2>/dev/null");
  auto field = [&xwd](int i) {
    const auto* p = reinterpret_cast<const uint8_t*>(xwd.data()) + 4 * i;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  };
  if (xwd.size() < 100 || field(2) != 2 || field(11) != 32) return std::nullopt;
  Shot shot;
  shot.width = static_cast<int>(field(4));
  shot.height = static_cast<int>(field(5));
  const bool lsbFirst = field(7) == 0;
  const uint32_t bytesPerLine = field(12);
  const size_t start = field(0) + 12 * size_t{field(19)};
  if (xwd.size() < start + size_t{bytesPerLine} * shot.height) return std::nullopt;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(xwd.data()) + start + size_t{bytesPerLine} * y + 4 * x;
      const uint32_t v = lsbFirst ? (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0]
                                  : (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
      shot.pixels.push_back(v & 0xFFFFFF);
    }
  return shot;
}

// How many pixels of each colour the cells of one row show, from column
// first to last (1-based; the window holds 80x25 cells inside its border).
std::map<uint32_t, int> CellColours(const Shot& shot, int row, int first, int last) {
  const int cellW = shot.width / 80, cellH = shot.height / 25;
  const int left = (shot.width - 80 * cellW) / 2, top = (shot.height - 25 * cellH) / 2;
  std::map<uint32_t, int> count;
  for (int y = top + (row - 1) * cellH; y < top + row * cellH; ++y)
    for (int x = left + (first - 1) * cellW; x < left + last * cellW; ++x) ++count[shot.At(x, y)];
  return count;
}

std::string Describe(const std::map<uint32_t, int>& colours) {
  std::string s;
  char buf[32];
  for (const auto& [rgb, n] : colours) {
    snprintf(buf, sizeof buf, "#%06x x%d ", rgb, n);
    s += buf;
  }
  return s;
}

class XtermTest : public TempDirTest {
 protected:
  void TearDown() override {
    Stop(xterm_);
    Stop(xvfb_);
    TempDirTest::TearDown();
  }

  // Waits until the window's cells of one row show what `ok` accepts.
  std::map<uint32_t, int> WaitForCells(int row, int first, int last,
                                       const std::function<bool(const std::map<uint32_t, int>&)>& ok) {
    std::map<uint32_t, int> seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (const std::optional<Shot> shot = Screenshot(display_, window_)) {
        seen = CellColours(*shot, row, first, last);
        if (ok(seen)) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return seen;
  }

  void Key(const std::string& key) {
    RunCommand("DISPLAY=" + display_ + " xdotool mousemove 40 40 key " + key + " 2>&1");
  }

  pid_t xvfb_ = -1, xterm_ = -1;
  std::string display_, window_;
};

// Light grey and white are the PC's (#AAAAAA, #FFFFFF), not xterm's
// (#E5E5E5 and #FFFFFF, 1.26:1): the white text stands out from its
// background. F2 changes dark grey live. After Esc the shell's own
// light grey background is xterm's again.
TEST_F(XtermTest, ShowsTheConfiguredColoursAndGivesThePaletteBack) {
  for (const char* tool : {"Xvfb", "xterm", "xwd", "xdotool"})
    if (!Have(tool)) GTEST_SKIP() << tool << " is not installed (Debian: xvfb xterm x11-apps xdotool)";
  const std::string script = "echo $WINDOWID > window; env -u COLORTERM -u TMUX -u STY TERM=xterm " +
                             ShellQuoted(BARVITKO_BINARY) +
                             "; printf '\\033[47;97m after \\033[0m\\n'; echo done > done; exec sleep 60";
  // An X server of the test's own, then xterm on it. Now and then, while
  // many tests start at once, xterm finds no display on a server that has
  // just said it is ready: then both start again, three times at most.
  std::string why;
  for (int start = 1; start <= 3 && window_.empty(); ++start) {
    Stop(xterm_);
    Stop(xvfb_);
    xterm_ = xvfb_ = -1;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // A display number of this process's own: two test runs at once that
    // let the server pick the first free one met at :0 and lost xterm.
    const std::string display = ":" + std::to_string(100 + (getpid() * 3 + start * 101) % 800);
    xvfb_ = Spawn({"Xvfb", display, "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-nolisten",
                   "tcp"},
                  fds[1], "xvfb.err");
    close(fds[1]);
    char number[16] = {};
    const ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (n <= 0) {
      why += "Xvfb did not start: " + ReadFileBytes("xvfb.err") + "\n";
      continue;
    }
    display_ = ":" + std::string(number, static_cast<size_t>(n - (number[n - 1] == '\n' ? 1 : 0)));
    if (!ServerTakesConnections(display_)) {
      why += "Xvfb on " + display_ + " takes no connection: " + ReadFileBytes("xvfb.err") + "\n";
      continue;
    }
    setenv("LC_ALL", "C.UTF-8", 1);
    xterm_ = Spawn({"xterm", "-display", display_, "-geometry", "80x25+0+0", "-fa", "DejaVu Sans Mono:antialias=false",
                    "-fs", "10", "-u8", "-e", "sh", "-c", script},
                   -1, "xterm.err");
    unsetenv("LC_ALL");
    // Up to 20 s for the window on a loaded machine, unless xterm gives up.
    for (int i = 0; i < 200 && window_.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      window_ = ReadFileBytes("window");
      while (!window_.empty() && window_.back() == '\n') window_.pop_back();
      int status = 0;
      if (window_.empty() && waitpid(xterm_, &status, WNOHANG) == xterm_) {
        xterm_ = -1;
        why += "xterm on " + display_ + " ended: " + ReadFileBytes("xterm.err") + "\n";
        break;
      }
    }
  }
  // An xterm that cannot reach a server which takes connections is the
  // machine's X set-up, not the program under test.
  if (window_.empty() && why.find("Can't open display") != std::string::npos)
    GTEST_SKIP() << "xterm could not open its display:\n" << why;
  ASSERT_FALSE(window_.empty()) << "xterm did not start:\n" << why << ReadFileBytes("xvfb.err");

  // Row 5: "cursor keys change background color!", white with light red
  // initials and a red "!", on light grey.
  const auto row5 = WaitForCells(5, 38, 73, [](const auto& c) { return c.count(0xAAAAAA) && c.count(0xFFFFFF); });
  ASSERT_TRUE(row5.count(0xAAAAAA) && row5.count(0xFFFFFF)) << Describe(row5);
  EXPECT_GT(row5.at(0xAAAAAA), row5.at(0xFFFFFF));
  EXPECT_GT(row5.at(0xFFFFFF), 100);
  EXPECT_GT(row5.count(0xFF5555), 0u) << Describe(row5);
  for (const auto& [rgb, count] : row5)
    EXPECT_TRUE(rgb == 0xAAAAAA || rgb == 0xFFFFFF || rgb == 0xFF5555 || rgb == 0xAA0000) << Describe(row5);

  // F2: dark grey (value 56) becomes value 57, light blue, at once.
  const auto before = CellColours(*Screenshot(display_, window_), 3, 6, 14);
  EXPECT_GT(before.count(0x555555), 0u) << Describe(before);
  Key("F2");
  const auto after = WaitForCells(3, 6, 14, [](const auto& c) { return c.count(0x5555FF) > 0; });
  EXPECT_GT(after.count(0x5555FF), 0u) << Describe(after);
  EXPECT_EQ(after.count(0x555555), 0u) << Describe(after);

  Key("Escape");
  for (int i = 0; i < 100 && !std::filesystem::exists("done"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(std::filesystem::exists("done")) << "barvitko did not end";
  // " after " in colour 7 as background: xterm's own #E5E5E5 again.
  const auto shell = WaitForCells(1, 1, 7, [](const auto& c) { return c.count(0xE5E5E5) > 0; });
  EXPECT_GT(shell.count(0xE5E5E5), 0u) << Describe(shell);
  EXPECT_EQ(shell.count(0xAAAAAA), 0u) << Describe(shell);
}

}  // namespace
#endif
