// A program run for real on a pseudo-terminal of 80x25 whose screen
// libvterm keeps, so that a benchmark can read what a person would see.
#pragma once
#include <sys/types.h>
#include <vterm.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;
inline constexpr int kCols = 80, kRows = 25;

double MsSince(Clock::time_point from, Clock::time_point to);

// The environment of every measured program: a colour terminal in UTF-8.
const std::vector<std::string>& TerminalEnvironment();

// The terminal's screen as libvterm parses the bytes it is sent.
class Screen {
 public:
  Screen();
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void Feed(const char* bytes, size_t n);
  VTermScreenCell Cell(int row, int col) const;
  uint32_t Glyph(int row, int col) const { return Cell(row, col).chars[0]; }
  std::string Text() const;
  VTermPos Cursor() const;
  VTermState* State() const { return vterm_obtain_state(vt_); }
  VTermScreen* Raw() const { return screen_; }

  int moves = 0;  // content moved by the terminal rather than drawn

 private:
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

class PtyProgram {
 public:
  // Starts argv[0] in dir with the caller's environment plus env. Nothing
  // is allocated between fork and exec, so threads may start programs.
  PtyProgram(const std::vector<std::string>& argv, const std::filesystem::path& dir,
             const std::vector<std::string>& env = TerminalEnvironment());
  ~PtyProgram();  // kills what still runs
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  int Fd() const { return master_; }
  pid_t Pid() const { return pid_; }
  Clock::time_point Start() const { return start_; }
  const Screen& View() const { return screen_; }
  Screen& View() { return screen_; }

  // One read of what has come (the pseudo-terminal never blocks): the
  // bytes go to the screen (and to record); 0 when nothing was there, -1
  // once the program has closed its side.
  long ReadOnce();
  // Reads until nothing came for quietMs (or maxMs passed); the bytes read.
  size_t Pump(int quietMs, int maxMs = 5000);
  // Reads until the screen shows text (true) or timeoutMs passes.
  bool WaitFor(const std::string& text, int timeoutMs = 10000);
  void Write(const std::string& bytes);
  bool Closed() const { return closed_; }
  // Reads on until the program ends by itself; its exit code, or -1.
  int WaitExit(int timeoutMs);

  // Processor time of all its threads so far, in ms (the scheduler's
  // nanosecond count, finer than the clock ticks of /proc/PID/stat).
  double CpuMs() const;
  long PeakKiB() const;  // VmHWM

  std::optional<Clock::time_point> firstByte;
  Clock::time_point lastByte;
  int bells = 0;
  // When set, every read in order with its time: to replay a start-up.
  std::vector<std::pair<Clock::time_point, std::string>>* record = nullptr;

 private:
  Screen screen_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false, closed_ = false;
  Clock::time_point start_;
};

}  // namespace bench
