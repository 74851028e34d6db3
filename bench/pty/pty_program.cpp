/*
 * Runs a program as a child on a pseudo-terminal and feeds its output to an in-memory libvterm
 * screen that can be searched, while noting when bytes arrive. All output passes through ReadOnce,
 * which Pump and WaitFor call after polling the master descriptor, and WaitExit drains through
 * Pump. The closed flag set there ends their loops, and the reaped flag set by WaitExit tells the
 * destructor whether the child still has to be killed and collected. The processor and memory
 * figures come from /proc, so they have to be read before the child is reaped.
 */
#include "bench/pty/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/cp852.h"

extern char** environ;

namespace bench {

namespace fs = std::filesystem;

double MsSince(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

const std::vector<std::string>& TerminalEnvironment() {
  static const std::vector<std::string> env = {"TERM=xterm-256color", "COLORTERM=truecolor", "LANG=C.UTF-8",
                                               "LC_ALL=C.UTF-8"};
  return env;
}

namespace {

// Counts the moves of screen content (scrolls, inserted or deleted lines
// and characters); 0 lets libvterm redraw the moved cells as usual.
int CountMove(VTermRect, VTermRect, void* user) {
  ++*static_cast<int*>(user);
  return 0;
}

// The slots are positional: the second is libvterm's moverect callback, and a null slot is
// skipped.
const VTermScreenCallbacks kCountMoves = {nullptr, CountMove, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

Screen::Screen() {
  vt_ = vterm_new(kRows, kCols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the address of moves, so the object must stay where it is.
  vterm_screen_set_callbacks(screen_, &kCountMoves, &moves);
  vterm_screen_reset(screen_, 1);
}

Screen::~Screen() { vterm_free(vt_); }

void Screen::Feed(const char* bytes, size_t n) { vterm_input_write(vt_, bytes, n); }

VTermScreenCell Screen::Cell(int row, int col) const {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
  return c;
}

std::string Screen::Text() const {
  std::string out;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      // An empty cell holds 0 and becomes a space, which keeps columns aligned. The newline after
      // each row means that a search never matches text wrapped over two rows.
      const uint32_t g = Glyph(r, c);
      platform::AppendUtf8(out, g ? g : ' ');
    }
    out += '\n';
  }
  return out;
}

VTermPos Screen::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(State(), &pos);
  return pos;
}

PtyProgram::PtyProgram(const std::vector<std::string>& argv, const fs::path& dir,
                       const std::vector<std::string>& env) {
  // Everything the child needs is made here, before the fork.
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // Comparing up to and including '=' matches whole names only: an inherited TERM is dropped for
    // "TERM=xterm-256color", while TERMINFO stays.
    const bool overridden = std::any_of(env.begin(), env.end(), [&](const std::string& o) {
      return o.compare(0, name.size() + 1, name + "=") == 0;
    });
    if (!overridden) envStrings.push_back(entry);
  }
  envStrings.insert(envStrings.end(), env.begin(), env.end());
  std::vector<char*> envp, args;
  // These pointers refer into envStrings, which must not grow or change from here until the exec.
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings = argv;
  for (std::string& a : argStrings) args.push_back(a.data());
  args.push_back(nullptr);
  const std::string where = dir.string();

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
    // _exit skips the exit handlers and stdio buffers copied from the parent. The codes 126 and
    // 127 reach the caller through WaitExit.
    if (chdir(where.c_str()) != 0) _exit(126);
    // execve does not search PATH, and a relative argv[0] is resolved after the chdir, so against
    // dir.
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
}

PtyProgram::~PtyProgram() {
  // Once reaped, the pid may belong to another process, so it must not be signalled.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(master_);
}

long PtyProgram::ReadOnce() {
  char buf[65536];
  const ssize_t n = read(master_, buf, sizeof buf);
  if (n < 0 && errno == EAGAIN) return 0;
  if (n <= 0) {
    closed_ = true;  // EIO: the program's side is closed
    return -1;
  }
  lastByte = Clock::now();
  if (!firstByte) firstByte = lastByte;
  screen_.Feed(buf, static_cast<size_t>(n));
  bells += static_cast<int>(std::count(buf, buf + n, '\a'));
  if (record) record->emplace_back(lastByte, std::string(buf, static_cast<size_t>(n)));
  return n;
}

size_t PtyProgram::Pump(int quietMs, int maxMs) {
  size_t total = 0;
  const auto begin = Clock::now();
  while (!closed_) {
    const int left = maxMs - static_cast<int>(MsSince(begin, Clock::now()));
    if (left <= 0) break;
    pollfd p{master_, POLLIN, 0};
    // Each read restarts the quiet period, but the total stays bounded: with quietMs 20 and 4990
    // of 5000 ms gone, the poll waits at most 10.
    if (poll(&p, 1, std::min(quietMs, left)) <= 0) break;
    const long n = ReadOnce();
    if (n < 0) break;
    total += static_cast<size_t>(n);
  }
  return total;
}

bool PtyProgram::WaitFor(const std::string& text, int timeoutMs) {
  const auto begin = Clock::now();
  // Looked at after every read, so that the moment it shows is known.
  while (screen_.Text().find(text) == std::string::npos) {
    const int left = timeoutMs - static_cast<int>(MsSince(begin, Clock::now()));
    // The text is looked for before this test, so a match in the last bytes before closing still
    // counts.
    if (closed_ || left <= 0) return false;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, left) > 0) ReadOnce();
  }
  return true;
}

void PtyProgram::Write(const std::string& bytes) {
  if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::perror("write");
}

int PtyProgram::WaitExit(int timeoutMs) {
  const auto begin = Clock::now();
  while (MsSince(begin, Clock::now()) < timeoutMs) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      // A program ended by a signal gives -1, the same as a timeout.
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A program whose output is not read may never end; once its side is
    // closed only the wait is left.
    if (closed_) poll(nullptr, 0, 20);
    else Pump(20, 50);
  }
  return -1;
}

double PtyProgram::CpuMs() const {
  double ns = 0;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    double run = 0;
    // The first number of schedstat is the thread's time on the processor in nanoseconds; a sum of
    // 2500000 returns 2.5.
    if (in >> run) ns += run;
  }
  return ns / 1e6;
}

long PtyProgram::PeakKiB() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  // For "VmHWM:    5120 kB" the parse starts after the six-character label, skips the blanks and
  // stops at the unit, giving 5120. Without such a line the result is -1.
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

}  // namespace bench
