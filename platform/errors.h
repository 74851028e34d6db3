// The two ways a program ends from deep inside: both unwind to main.
#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// A DOS-style run-time error that no caller handles (2 file not found,
// 3 path not found, 5 access denied, 100 read error, 101 write error,
// 103 file not open, 106 invalid numeric format, ...).
class RunError : public std::runtime_error {
 public:
  RunError(int code, const std::string& what);
  int code() const { return code_; }
  // "Runtime error 2: file not found: .\Setup.VX2" (UTF-8)
  std::string Report() const;

 private:
  int code_;
};

// Thrown by Terminate and by the back end on a signal: the program is over.
struct ProgramExit {
  int exitCode = 0;
  // The lines the terminal is left with instead of the last screen's rows,
  // naming why the program ended (UTF-8); empty: the rows.
  std::string reason;
};

const char* RunErrorName(int code);

// Memory ran out (std::bad_alloc): Pascal's heap overflow, error 203, as
// every program's main reports it.
RunError OutOfMemoryError();

}  // namespace platform
