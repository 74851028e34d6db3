// One key read by a line-mode program (srovnej's question), without a full
// screen.
#pragma once
#include <cstdio>
#include <optional>

#include "platform/terminal_guard.h"

namespace platform {

// On a terminal, echo and line editing are off from construction until the
// key is read, so an answer typed the moment the question appears is
// neither echoed nor lost; keys typed before that are dropped. Line mode
// comes back when the key has been read and on every way out meanwhile.
// Elsewhere (a pipe, a file) the key is the first byte of the input.
class LineKey {
 public:
  explicit LineKey(std::FILE* in);
  LineKey(const LineKey&) = delete;
  LineKey& operator=(const LineKey&) = delete;

  // The key; none at the end of the input.
  std::optional<char> Read();

 private:
  std::FILE* in_;
  bool terminal_ = false;
  std::optional<TerminalGuard> guard_;
};

}  // namespace platform
