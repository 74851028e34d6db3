// Bytes typed on a terminal -> the PC's key codes: one byte per key, an
// extended key as 0 and its scan code. Pure: the caller reads the terminal
// and keeps the time.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace platform::terminal {

class KeyDecoder {
 public:
  // eraseChar: what the terminal's Backspace key sends (the tty's erase
  // character, 0x7F nearly everywhere); the other of 0x7F and 0x08 is
  // what Ctrl+Backspace sends.
  explicit KeyDecoder(uint8_t eraseChar = 0x7F) : erase_(eraseChar == 0x08 ? 0x08 : 0x7F) {}

  // Decodes bytes as they were read, in chunks of any size; complete keys
  // are appended to keys. A sequence cut between two chunks waits.
  void Feed(std::string_view bytes, std::string& keys);
  // A sequence has begun and not ended: the caller waits briefly for the
  // rest, then calls Flush.
  bool Pending() const { return !pending_.empty() || skipping_; }
  // No more bytes came: a lone ESC is the Esc key, ESC then '[' or 'O' is
  // Alt with that key; any other unfinished sequence is dropped.
  void Flush(std::string& keys);

 private:
  size_t DecodeOne(std::string_view s, std::string& keys) const;
  size_t DecodePlain(std::string_view s, std::string& keys) const;

  std::string pending_;
  bool skipping_ = false;  // inside an overlong sequence, until its end
  uint8_t erase_;
};

}  // namespace platform::terminal
