#include "platform/line_output.h"

#include <unistd.h>

#include <csignal>
#include <new>

#include "platform/cp852.h"
#include "platform/dos_errors.h"
#include "platform/errors.h"
#include "platform/retry.h"
#include "platform/wall_clock.h"

namespace platform {

std::string TerminalText(std::string_view cp852) {
  std::string out;
  out.reserve(cp852.size());
  for (const char ch : cp852) {
    const auto code = static_cast<uint8_t>(ch);
    if (code == '\n' || code == '\r' || code == '\b')
      out += ch;
    else
      AppendUtf8(out, AdapterGlyph(code));
  }
  return out;
}

LineOutput::LineOutput(std::FILE* stream) : LineOutput(stream, isatty(fileno(stream)) == 1) {}

LineOutput::LineOutput(std::FILE* stream, bool terminal) : stream_(stream), terminal_(terminal) {}

LineOutput::~LineOutput() { Flush(); }

void LineOutput::Write(std::string_view cp852) {
  if (cp852.empty()) return;
  if (terminal_) {
    const std::string text = TerminalText(cp852);
    std::fwrite(text.data(), 1, text.size(), stream_);
    // A terminal shows each piece at once (progress figures, questions).
    std::fflush(stream_);
  } else {
    std::fwrite(cp852.data(), 1, cp852.size(), stream_);
  }
  atLineStart_ = cp852.back() == '\n';
}

void LineOutput::WriteLn(std::string_view cp852) {
  Write(cp852);
  Write("\n");
}

void LineOutput::Back(int n) {
  if (n > 0) Write(std::string(static_cast<size_t>(n), '\b'));
}

void LineOutput::Flush() { std::fflush(stream_); }

int RetryWhileHeld(LineOutput& out, std::string_view notice, const std::function<int()>& attempt) {
  bool told = false;
  return Retry(RetryPlan{kTryUntilDone, kCollisionPauseMs}, attempt, dos::HeldElsewhere, [&](int ms) {
    if (!told) {
      if (!out.AtLineStart()) out.WriteLn();
      out.WriteLn(notice);
      out.Flush();  // seen now, not when the program ends
      told = true;
    }
    SleepMs(ms);
  });
}

void IgnoreClosedPipe() { std::signal(SIGPIPE, SIG_IGN); }

namespace {
int Report(LineOutput& out, const RunError& e) {
  if (out.ToTerminal() && !out.AtLineStart()) out.WriteLn();
  out.Flush();
  std::fprintf(stderr, "%s\n", e.Report().c_str());
  std::fflush(stderr);
  return e.code();
}
}  // namespace

int RunLineProgram(LineOutput& out, const std::function<int()>& body) {
  try {
    const int code = body();
    // DOS put its prompt on a new line; a shell prompt does not.
    if (out.ToTerminal() && !out.AtLineStart()) out.WriteLn();
    out.Flush();
    return code;
  } catch (const RunError& e) {
    return Report(out, e);
  } catch (const std::bad_alloc&) {
    return Report(out, OutOfMemoryError());
  }
}

}  // namespace platform
