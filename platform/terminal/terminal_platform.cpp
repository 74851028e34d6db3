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
#include "platform/terminal_guard.h"

namespace platform::terminal {
namespace {

int64_t MonotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t MonotonicMs() { return MonotonicUs() / 1000; }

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

// The terminal has gone away: end as a hang-up does.
[[noreturn]] void TerminalLost() {
  throw ProgramExit{128 + SIGHUP, std::string(program_invocation_short_name) + ": the terminal was lost"};
}

int PollMs(int64_t ms) { return ms < 0 ? -1 : static_cast<int>(std::min<int64_t>(ms, 1 << 30)); }

}  // namespace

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
  if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 &&
      (ws.ws_col != term_.cols || ws.ws_row != term_.rows)) {
    term_.cols = ws.ws_col;
    term_.rows = ws.ws_row;
    term_.Forget();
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
      if (poll(&p, 1, 1000) <= 0) {
        term_.Forget();  // what got through is unknown
        return;
      }
    } else {
      TerminalLost();
    }
  }
}

void TerminalPlatform::HandleSignals(bool readable) {
  if (signals_ < 0) return;
  // The handlers mark what they queue: a wait for a key makes no system
  // call for an empty pipe.
  if (!TakeQueuedSignalMark() && !readable) return;
  uint8_t buf[64];
  for (;;) {
    pollfd p{signals_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return;
    const ssize_t n = ::read(signals_, buf, sizeof buf);
    if (n <= 0) return;
    int endWith = 0;
    for (ssize_t i = 0; i < n; ++i) {
      const int sig = buf[i];
      if (sig == SIGWINCH || sig == SIGCONT) {
        // A new size, or a terminal that someone else used meanwhile.
        QuerySize();
        Invalidate();
        noticeShown_ = false;
        resized_ = true;
      } else if (endWith == 0) {
        endWith = sig;  // every other signal in the pipe ends the program
      }
    }
    if (endWith) {
      EndSignalTaken();
      throw ProgramExit{128 + endWith, SignalLine(endWith)};
    }
  }
}

void TerminalPlatform::Queue(std::string_view decoded) {
  for (char ch : decoded) {
    const auto code = static_cast<uint8_t>(ch);
    keys_.push_back(QueuedKey{code, KeyOrigin{burst_, afterLead_}});
    afterLead_ = !afterLead_ && code == 0;
  }
}

void TerminalPlatform::ReadInput(bool drop, bool readable) {
  char buf[4096];
  std::string decoded;
  for (;; readable = false) {
    // After a poll that found input the read needs no poll of its own.
    if (!readable) {
      pollfd p{in_, POLLIN, 0};
      const int r = poll(&p, 1, 0);
      if (r < 0 && errno != EINTR) TerminalLost();
      if (r <= 0) break;
      if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN)) TerminalLost();
    }
    const ssize_t n = ::read(in_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
    // End of input or an error: no key will ever come.
    if (n <= 0) TerminalLost();
    const int64_t now = MonotonicMs();
    if (burst_ == 0 || now - lastInputMs_ > kBurstGapMs) ++burst_;
    decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)), decoded);
    lastInputMs_ = now;
    if (n < static_cast<ssize_t>(sizeof buf)) break;
  }
  if (decoder_.Pending() && (drop || MonotonicMs() - lastInputMs_ >= kEscTimeoutMs)) decoder_.Flush(decoded);
  std::string translated;
  keyTranslator_.Feed(decoded, translated);
  if (!drop) Queue(translated);
}

void TerminalPlatform::FlushLoneEsc(int64_t now) {
  if (!decoder_.Pending() || now - lastInputMs_ < kEscTimeoutMs) return;
  std::string decoded, translated;
  decoder_.Flush(decoded);
  keyTranslator_.Feed(decoded, translated);
  Queue(translated);
}

void TerminalPlatform::ShowNotice() {
  if (noticeShown_) return;
  const std::string line1 = "Zvětšete okno terminálu na 80x25";
  const std::string line2 = "(nyní " + std::to_string(term_.cols) + "x" + std::to_string(term_.rows) + ")";
  std::string out = "\x1b[?25l\x1b[0m\x1b[2J";
  int row = std::max(1, term_.rows / 2);
  for (const std::string& line : {line1, line2}) {
    const int col = std::max(1, (term_.cols - Utf8Width(line)) / 2 + 1);
    out += "\x1b[" + std::to_string(row++) + ";" + std::to_string(col) + "H" + line;
  }
  Write(out);
  noticeShown_ = true;
  term_.Forget();
}

int64_t TerminalPlatform::HoldWhileTooSmall() {
  if (!TooSmall()) return 0;
  const int64_t start = MonotonicMs();
  while (TooSmall()) {
    ShowNotice();
    pollfd fds[2] = {{in_, POLLIN, 0}, {signals_, POLLIN, 0}};
    if (poll(fds, signals_ >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) TerminalLost();
    ReadInput(true);
    HandleSignals(fds[1].revents != 0);
  }
  noticeShown_ = false;
  return MonotonicMs() - start;
}

void TerminalPlatform::Draw() {
  frameDue_ = false;
  const bool held = HoldWhileTooSmall() != 0;
  const bool sameVideo = SameLook(video, drawnVideo_);  // compared once a frame
  if (!held && term_.shown && screen.Revision() == drawnRevision_ && sameVideo) return;
  lastFrameUs_ = MonotonicUs();
  // Only the cells changed since the last frame are composed and compared,
  // unless the adapter changed: then every cell may look different.
  bool sameAdapter = composed_ && sameVideo;
  if (sameAdapter) {
    sameAdapter = UpdateFrame(*composed_, screen, video, mode_, screen.Changes());
  } else {
    composed_ = std::make_unique<TermFrame>(ComposeFrame(screen, video, mode_, palette_));
    drawnVideo_ = video;
  }
  drawnRevision_ = screen.Revision();
  RenderFrameInto(frameBytes_, term_, *composed_, sameAdapter ? &screen.Changes() : nullptr);
  screen.TakeChanges();
  if (!frameBytes_.empty()) Write(frameBytes_);
}

void TerminalPlatform::DrawWhenDue() {
  if (term_.shown && screen.Revision() == drawnRevision_ && SameLook(video, drawnVideo_)) return;
  if (MonotonicUs() - lastFrameUs_ >= kFrameGapUs)
    Draw();
  else
    frameDue_ = true;
}

void TerminalPlatform::WaitUntil(int64_t deadlineMs, bool stopAtKey) {
  // One poll per turn, on the keyboard and the signals together: what it
  // finds is read, nothing is polled again around it.
  for (;;) {
    const int64_t now = MonotonicMs();
    FlushLoneEsc(now);
    if (stopAtKey && !keys_.empty()) return;
    // The frame gap is kept to the microsecond: in whole milliseconds two
    // frames could come 32.1 ms apart, more than 30 a second.
    if (frameDue_ && MonotonicUs() - lastFrameUs_ >= kFrameGapUs) Draw();
    int64_t wait = deadlineMs < 0 ? -1 : std::max<int64_t>(deadlineMs - now, 0);
    auto until = [&wait](int64_t ms) { wait = wait < 0 ? std::max<int64_t>(ms, 0) : std::clamp<int64_t>(ms, 0, wait); };
    if (decoder_.Pending()) until(lastInputMs_ + kEscTimeoutMs - now);
    if (frameDue_) until((lastFrameUs_ + kFrameGapUs - MonotonicUs() + 999) / 1000);
    pollfd fds[2] = {{in_, POLLIN, 0}, {signals_, POLLIN, 0}};
    const int r = poll(fds, signals_ >= 0 ? 2 : 1, PollMs(wait));
    if (r < 0 && errno != EINTR) TerminalLost();
    if (r > 0 && signals_ >= 0 && fds[1].revents) HandleSignals(true);
    if (r > 0 && fds[0].revents) ReadInput(false, true);
    if (resized_) {
      resized_ = false;
      const int64_t held = HoldWhileTooSmall();
      if (deadlineMs >= 0) deadlineMs += held;  // the pause waits behind the notice
      Draw();
    }
    if (stopAtKey && !keys_.empty()) return;
    if (deadlineMs >= 0 && MonotonicMs() >= deadlineMs) {
      FlushLoneEsc(MonotonicMs());
      return;
    }
  }
}

bool TerminalPlatform::KeyPressed() {
  if (!keys_.empty()) return true;
  HandleSignals();
  if (TooSmall()) HoldWhileTooSmall();
  ReadInput();
  return !keys_.empty();
}

void TerminalPlatform::DropKeys() {
  KeyPressed();
  if (!keys_.empty() && keys_.front().origin.scan) keys_.pop_front();
  size_t kept = 0;
  while (kept < keys_.size() && SameBurst(taken_, keys_[kept].origin)) ++kept;
  keys_.resize(kept);
}

bool TerminalPlatform::WaitForKey(int timeoutMs) {
  holdUntilMs_ = -1;
  HandleSignals();
  if (!keys_.empty()) return true;  // no wait: the frame goes out at the next one
  RingBells();
  Draw();
  WaitUntil(timeoutMs < 0 ? -1 : MonotonicMs() + timeoutMs, true);
  return !keys_.empty();
}

uint8_t TerminalPlatform::ReadKey() {
  if (keys_.empty()) WaitForKey(-1);
  const QueuedKey key = keys_.front();
  keys_.pop_front();
  taken_ = key.origin;
  return key.code;
}

void TerminalPlatform::Delay(int ms) {
  holdUntilMs_ = -1;
  HandleSignals();
  RingBells();
  if (TooSmall()) HoldWhileTooSmall();
  DrawWhenDue();
  if (ms > 0) WaitUntil(MonotonicMs() + ms, false);
}

TimeOfDay TerminalPlatform::Time() { return LocalNow().time; }

Date TerminalPlatform::Today() { return LocalNow().date; }

void TerminalPlatform::Ring() {
  const int64_t now = MonotonicMs();
  if (now - lastBellMs_ < kBellGapMs) return;
  lastBellMs_ = now;
  Write("\a");
}

void TerminalPlatform::RingBells() {
  if (screen.bellCount == bellsSeen_) return;
  bellsSeen_ = screen.bellCount;
  Ring();
}

void TerminalPlatform::PrepareSound() {
  if (soundPrepared_) return;
  soundPrepared_ = true;
  const sound::SoundRoute route = sound::ChooseRoute(soundOptions_.wish, sound::CurrentSituation());
  if (route == sound::SoundRoute::Bell) return;
  if (std::unique_ptr<sound::SoundSink> sink = sound::OpenSink(route))
    tones_ = std::make_unique<sound::TonePlayer>(std::move(sink), soundOptions_.volumePercent);
}

void TerminalPlatform::Sound(int hz) {
  PrepareSound();
  if (tones_ && tones_->Failed()) tones_.reset();
  if (tones_) {
    tones_->Tone(hz);
  } else if (hz > 0) {
    Ring();
  }
}

void TerminalPlatform::NoSound() {
  if (tones_) tones_->Tone(0);
}

void TerminalPlatform::Flush() {
  HandleSignals();
  RingBells();
  if (holdUntilMs_ >= 0 && MonotonicMs() < holdUntilMs_) return;
  holdUntilMs_ = -1;
  Draw();
}

void TerminalPlatform::FlushLater() {
  if (holdUntilMs_ < 0) holdUntilMs_ = MonotonicMs() + kFrameGapMs;
}

}  // namespace platform::terminal
