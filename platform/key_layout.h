// The workstation's keyboard layout: keys typed on a US, UK or Czech
// QWERTY layout become the characters that the same keys give on the
// course's Czech QWERTZ keyboard, its dead keys composed as the Czech
// layout composes them. Pure: the back ends feed every decoded key
// through one translator before any screen reads it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class KeyLayout : uint8_t { kQwertz, kQwerty, kUs, kUk };

// "qwertz", "qwerty", "us", "uk" in any letter case.
std::optional<KeyLayout> KeyLayoutByName(std::string_view name);
const char* KeyLayoutName(KeyLayout layout);
// The letter that the typing screen shows while keys are translated
// (' ' for the Czech QWERTZ layout, which is not translated).
char KeyLayoutMark(KeyLayout layout);

// The Czech dead keys in code page 852: acute, caron, ring above.
constexpr uint8_t kDeadAcute = 0xEF, kDeadCaron = 0xF3, kDeadRing = 0xF8;

// The character at the same key on the Czech QWERTZ keyboard; a key the
// layout does not move comes back unchanged. Knows nothing of dead keys.
uint8_t CzechKeyOf(KeyLayout layout, uint8_t key);
// The letter that a dead key and a character give, or 0 when they do not
// combine.
uint8_t ComposeDead(uint8_t dead, uint8_t ch);

class KeyTranslator {
 public:
  explicit KeyTranslator(KeyLayout layout = KeyLayout::kQwertz) : layout_(layout) {}
  KeyLayout Layout() const { return layout_; }

  // Appends what one key from the key decoder gives: nothing (a dead key
  // waiting for its letter), one key, or two (a dead key that the next
  // character cannot take, then that character). Extended keys (0 and a
  // scan code) pass through; a pending accent is then dropped, and
  // Backspace cancels it without going further.
  void Feed(uint8_t key, std::string& out);
  void Feed(std::string_view keys, std::string& out) {
    for (char k : keys) Feed(static_cast<uint8_t>(k), out);
  }

 private:
  KeyLayout layout_;
  uint8_t dead_ = 0;        // the accent waiting for its letter
  bool scanNext_ = false;   // the previous key was the 0 of an extended key
};

}  // namespace platform
