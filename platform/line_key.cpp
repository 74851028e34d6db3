#include "platform/line_key.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

LineKey::LineKey(std::FILE* in) : in_(in) {
  const int fd = fileno(in);
  termios lineMode{};
  if (isatty(fd) != 1 || tcgetattr(fd, &lineMode) != 0) return;
  termios keyMode = lineMode;
  keyMode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keyMode.c_cc[VMIN] = 1;
  keyMode.c_cc[VTIME] = 0;
  // A signal (Ctrl+C, any other) gives line mode back and ends at once, so
  // that the shell never gets a terminal without echo.
  guard_.emplace(fd, lineMode, fd, "", EndSignals::Die, false);
  guard_->Enter(keyMode, "");
  terminal_ = true;
  tcflush(fd, TCIFLUSH);
}

std::optional<char> LineKey::Read() {
  if (!terminal_) {
    const int c = std::fgetc(in_);
    if (c == EOF) return std::nullopt;
    return static_cast<char>(c);
  }
  const int fd = fileno(in_);
  unsigned char c = 0;
  ssize_t n;
  while ((n = read(fd, &c, 1)) < 0 && errno == EINTR) {
  }
  // The rest of a key that sends several bytes must not reach the shell.
  tcflush(fd, TCIFLUSH);
  guard_.reset();
  if (n != 1) return std::nullopt;
  return static_cast<char>(c);
}

}  // namespace platform
