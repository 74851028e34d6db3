// Output of the line-mode programs (srovnej, vx2patch): lines on stdout,
// no full screen.
//
// The programs' text is CP852. A terminal gets it as UTF-8, each byte drawn
// as the adapter font shows it (so code 240 is a visible dash and stray
// control codes show their IBM pictures instead of steering the terminal);
// only line feed, carriage return and backspace keep their effect. Any
// other output (a pipe, a file) gets the CP852 bytes unchanged, as the DOS
// programs wrote them, with "\n" line ends.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// What a terminal is sent for CP852 text.
std::string TerminalText(std::string_view cp852);

class LineOutput {
 public:
  // Decides by isatty() on the stream's descriptor.
  explicit LineOutput(std::FILE* stream);
  LineOutput(std::FILE* stream, bool terminal);
  ~LineOutput();
  LineOutput(const LineOutput&) = delete;
  LineOutput& operator=(const LineOutput&) = delete;

  void Write(std::string_view cp852);
  void WriteLn(std::string_view cp852 = {});
  // Moves the cursor back n columns (the next text overwrites).
  void Back(int n);
  void Flush();

  bool ToTerminal() const { return terminal_; }
  bool AtLineStart() const { return atLineStart_; }

 private:
  std::FILE* stream_;
  bool terminal_;
  bool atLineStart_ = true;
};

// Runs attempt (a Try operation returning a DOS error number) again while
// it returns kLockedElsewhere: another workstation holds the file for a
// moment. The first time, out gets the line notice (on a line of its own);
// then the tries are kCollisionPauseMs apart, for as long as it takes
// (Ctrl+C ends the program). Returns the last try's result.
inline constexpr int kCollisionPauseMs = 200;
int RetryWhileHeld(LineOutput& out, std::string_view notice, const std::function<int()>& attempt);

// A reader that goes away (a pipe closed early) is then a failed write,
// not the end of the program between two files.
void IgnoreClosedPipe();

// Runs a line-mode program's body: a RunError that no one handled ends it
// with its report on stderr (on a line of its own) and its number as the
// exit code, running out of memory likewise as error 203; otherwise the
// body's exit code.
int RunLineProgram(LineOutput& out, const std::function<int()>& body);

}  // namespace platform
