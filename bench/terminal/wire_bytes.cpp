// What the real tutor sends down the wire: runs it on a pseudo-terminal in
// a copy of the shipped course and counts the bytes and the frames (bursts
// of output separated by a quiet gap) of the splash with its colour fade,
// and of the screens after a few keys.
//
//   wire_bytes TUTOR DATA_DIR [COLORTERM]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Burst {
  size_t bytes = 0;
  int frames = 0;
  double seconds = 0;
  std::string text;
};

// Reads until the output has been quiet for quietMs (the program waits
// for a key). A gap of at least 1 ms separates two frames.
Burst ReadUntilQuiet(int master, int quietMs) {
  Burst b;
  const auto start = Clock::now();
  auto last = start;
  bool any = false;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, quietMs) <= 0) break;
    char buf[65536];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    const auto now = Clock::now();
    if (!any || now - last >= std::chrono::milliseconds(1)) ++b.frames;
    any = true;
    last = now;
    b.bytes += static_cast<size_t>(n);
    b.text.append(buf, static_cast<size_t>(n));
  }
  b.seconds = std::chrono::duration<double>(last - start).count();
  return b;
}

void Print(const char* what, const Burst& b) {
  std::printf("%-34s %9zu bytes %5d frames %7.3f s\n", what, b.bytes, b.frames, b.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TUTOR DATA_DIR [COLORTERM]\n", argv[0]);
    return 2;
  }
  const std::string colorterm = argc > 3 ? argv[3] : "truecolor";
  const std::string tutor = fs::absolute(argv[1]).string();
  const fs::path dir = fs::temp_directory_path() / ("vx-wire-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(argv[2]))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());

  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("COLORTERM", colorterm.c_str(), 1);
    execl(tutor.c_str(), tutor.c_str(), "NOTEST", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::printf("tutor at 80x25, COLORTERM=%s\n", colorterm.c_str());
  const Burst splash = ReadUntilQuiet(master, 400);
  Print("splash with its fade", splash);
  const char* keys[] = {" ", " ", " "};
  const char* names[] = {"key: version screen", "key: requirements screen", "key: next screen"};
  for (int i = 0; i < 3; ++i) {
    if (write(master, keys[i], 1) != 1) break;
    Print(names[i], ReadUntilQuiet(master, 400));
  }
  kill(pid, SIGTERM);
  ReadUntilQuiet(master, 300);
  close(master);
  waitpid(pid, nullptr, 0);
  fs::remove_all(dir);
  return 0;
}
