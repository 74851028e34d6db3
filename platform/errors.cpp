#include "platform/errors.h"

#include "platform/cp852.h"

namespace platform {

RunError::RunError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}

const char* RunErrorName(int code) {
  switch (code) {
    case 2: return "file not found";
    case 3: return "path not found";
    case 4: return "too many open files";
    case 5: return "file access denied";
    case 6: return "invalid file handle";
    case 12: return "invalid file access code";
    case 15: return "invalid drive number";
    case 16: return "cannot remove current directory";
    case 17: return "cannot rename across drives";
    case 100: return "disk read error";
    case 101: return "disk write error";
    case 102: return "file not assigned";
    case 103: return "file not open";
    case 104: return "file not open for input";
    case 105: return "file not open for output";
    case 106: return "invalid numeric format";
    case 200: return "division by zero";
    case 201: return "range check error";
    case 203: return "heap overflow error";
    case 204: return "invalid pointer operation";
    case 205: return "floating point overflow";
    case 207: return "invalid floating point operation";
    default: return "run-time error";
  }
}

RunError OutOfMemoryError() { return RunError(203, "out of memory"); }

std::string RunError::Report() const {
  std::string line = "Runtime error ";
  line.append(std::to_string(code_)).append(" (").append(RunErrorName(code_)).append(")");
  const std::string detail = ToUtf8(what());
  if (!detail.empty()) line.append(": ").append(detail);
  return line;
}

}  // namespace platform
