#include "platform/terminal/terminal_platform.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "platform/cp852.h"
#include "platform/errors.h"

namespace platform::terminal {
namespace {

int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

uint8_t EraseCharOf(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return 0x7F;
  return static_cast<uint8_t>(t.c_cc[VERASE]);
}

int Utf8Width(std::string_view s) {
  int n = 0;
  for (char ch : s)
    if ((static_cast<uint8_t>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

ColourMode ColourModeFor(const char* colorterm) {
  const std::string_view v = colorterm ? colorterm : "";
  return v == "truecolor" || v == "24bit" ? ColourMode::Truecolor : ColourMode::Xterm256;
}

std::string ScreenAsText(const TextScreen& screen, const VideoAdapter& video) {
  std::string text;
  size_t lastNonBlank = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string line;
    size_t kept = 0;
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell c = screen.ReadCell(col, row);
      const char32_t g = video.GlyphOf(c.ch, c.attr);
      AppendUtf8(line, g < 0x20 ? U' ' : g);
      if (g != U' ' && g != 0xA0 && g >= 0x20) kept = line.size();
    }
    line.resize(kept);
    text += line;
    text += '\n';
    if (kept > 0) lastNonBlank = text.size();
  }
  text.resize(lastNonBlank);
  return text;
}

TerminalPlatform::TerminalPlatform(int inFd, int outFd, ColourMode mode, int signalFd)
    : in_(inFd), out_(outFd), signals_(signalFd), mode_(mode), decoder_(EraseCharOf(inFd)) {
  tzset();
  QuerySize();
}

void TerminalPlatform::QuerySize() {
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols_ = ws.ws_col;
    rows_ = ws.ws_row;
  }
}

void TerminalPlatform::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(out_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{out_, POLLOUT, 0};
      if (poll(&p, 1, 1000) <= 0) return;
    } else {
      return;  // the terminal is gone; nothing to show it on
    }
  }
}

bool TerminalPlatform::HandleSignals() {
  if (signals_ < 0) return false;
  uint8_t buf[64];
  bool redraw = false;
  for (;;) {
    pollfd p{signals_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return redraw;
    const ssize_t n = ::read(signals_, buf, sizeof buf);
    if (n <= 0) return redraw;
    int endWith = 0;
    for (ssize_t i = 0; i < n; ++i) {
      const int sig = buf[i];
      if (sig == SIGWINCH) {
        QuerySize();
        Invalidate();
        noticeShown_ = false;
        redraw = true;
      } else if (sig == SIGCONT) {
        if (resume_) resume_();
        Invalidate();
        noticeShown_ = false;
        redraw = true;
      } else if (sig == SIGINT || sig == SIGTERM || sig == SIGHUP) {
        if (endWith == 0) endWith = sig;
      }
    }
    if (endWith) throw ProgramExit{128 + endWith};
  }
}

void TerminalPlatform::ReadInput() {
  char buf[4096];
  for (;;) {
    pollfd p{in_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) break;
    const ssize_t n = ::read(in_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
    // End of input or an error: the terminal has hung up, and no key
    // will ever come.
    if (n <= 0) throw ProgramExit{128 + SIGHUP};
    decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)), keys_);
    lastInputMs_ = MonotonicMs();
    if (n < static_cast<ssize_t>(sizeof buf)) break;
  }
  if (decoder_.Pending() && MonotonicMs() - lastInputMs_ >= kEscTimeoutMs) decoder_.Flush(keys_);
}

void TerminalPlatform::WaitUntil(int64_t deadlineMs, bool stopAtKey) {
  for (;;) {
    ReadInput();
    if (stopAtKey && keysRead_ < keys_.size()) return;
    const int64_t now = MonotonicMs();
    if (deadlineMs >= 0 && now >= deadlineMs) return;
    int64_t wait = deadlineMs < 0 ? -1 : deadlineMs - now;
    if (decoder_.Pending()) {
      const int64_t escLeft = lastInputMs_ + kEscTimeoutMs - now;
      wait = wait < 0 ? escLeft : std::min(wait, escLeft);
      if (wait < 0) wait = 0;
    }
    pollfd fds[2] = {{in_, POLLIN, 0}, {signals_, POLLIN, 0}};
    const int r = poll(fds, signals_ >= 0 ? 2 : 1, static_cast<int>(std::min<int64_t>(wait, 1 << 30)));
    if (r < 0 && errno != EINTR) throw ProgramExit{128 + SIGHUP};
    if (HandleSignals()) Flush();  // a new size or a resumed terminal
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[0].revents & POLLIN))
      throw ProgramExit{128 + SIGHUP};
  }
}

bool TerminalPlatform::KeyPressed() {
  ReadInput();
  return keysRead_ < keys_.size();
}

bool TerminalPlatform::WaitForKey(int timeoutMs) {
  HandleSignals();
  Flush();
  WaitUntil(timeoutMs < 0 ? -1 : MonotonicMs() + timeoutMs, true);
  return keysRead_ < keys_.size();
}

uint8_t TerminalPlatform::ReadKey() {
  WaitForKey(-1);
  const auto key = static_cast<uint8_t>(keys_[keysRead_++]);
  if (keysRead_ == keys_.size()) {
    keys_.clear();
    keysRead_ = 0;
  }
  return key;
}

void TerminalPlatform::Delay(int ms) {
  HandleSignals();
  Flush();
  if (ms > 0) WaitUntil(MonotonicMs() + ms, false);
}

TimeOfDay TerminalPlatform::Time() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000)};
}

Date TerminalPlatform::Today() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday};
}

void TerminalPlatform::Ring() {
  const int64_t now = MonotonicMs();
  if (now - lastBellMs_ < kBellGapMs) return;
  lastBellMs_ = now;
  Write("\a");
}

void TerminalPlatform::Sound(int hz) {
  if (hz > 0) Ring();
}

void TerminalPlatform::Flush() {
  if (screen.bellCount != bellsSeen_) {
    bellsSeen_ = screen.bellCount;
    Ring();
  }
  if (cols_ < kScreenCols || rows_ < kScreenRows) {
    if (noticeShown_) return;
    const std::string line1 = "Zvětšete okno terminálu na 80x25";
    const std::string line2 = "(nyní " + std::to_string(cols_) + "x" + std::to_string(rows_) + ")";
    std::string out = "\x1b[?25l\x1b[0m\x1b[2J";
    const int top = std::max(1, rows_ / 2);
    int row = top;
    for (const std::string& line : {line1, line2}) {
      const int col = std::max(1, (cols_ - Utf8Width(line)) / 2 + 1);
      out += "\x1b[" + std::to_string(row++) + ";" + std::to_string(col) + "H" + line;
    }
    Write(out);
    noticeShown_ = true;
    shown_.reset();
    return;
  }
  noticeShown_ = false;
  const TermFrame next = ComposeFrame(screen, video, mode_);
  const std::string bytes = RenderFrame(shown_ ? &*shown_ : nullptr, next);
  if (!bytes.empty()) Write(bytes);
  shown_ = next;
}

}  // namespace platform::terminal
