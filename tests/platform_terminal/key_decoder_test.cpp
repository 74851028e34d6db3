/*
 * Checks the translation of a terminal's input bytes into PC key bytes, where an ordinary key is
 * one byte and an extended key a zero followed by its scan code. One table serves two tests: each
 * row alone in a new decoder, then the rows without a timeout joined into one stream for a single
 * decoder. A row not marked as a timeout must therefore end with no sequence open, or it would
 * swallow the start of the next. Two further tests cover Pending and the choice of erase
 * character.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::terminal {
namespace {

// An extended key, for instance bytes 0 and 72 for Up. The zero is made by count, since a string
// built from a literal would end at it.
std::string Ext(uint8_t scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }
std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

// One row: input in the pieces in which it is read, and the key bytes that must come out in total.
struct KeyCase {
  const char* what;
  std::vector<std::string> chunks;  // read one after the other
  std::string keys;                 // PC key bytes
  // Has Decode call Flush after the last chunk, which settles whatever is still open.
  bool timeout = false;             // no more bytes follow
};

// Starts a new decoder for each call, so nothing is left over from another row; the keys of all
// chunks are gathered in one string.
std::string Decode(const KeyCase& c, uint8_t erase = 0x7F) {
  KeyDecoder d(erase);
  std::string keys;
  for (const std::string& chunk : c.chunks) d.Feed(chunk, keys);
  // Until this call a lone ESC stays undecided, as it may begin a sequence; the flush turns it
  // into the Esc key, while an unfinished longer sequence yields nothing.
  if (c.timeout) d.Flush(keys);
  return keys;
}

const std::vector<KeyCase>& Cases() {
  // Modifiers are sent as 1 plus a sum of Shift 1, Alt 2 and Ctrl 4. So "99;5u" is Ctrl with 'c',
  // code 99, whose low five bits give 3, and "120;4u" is Shift+Alt with 'x', which gives "X".
  // Where a literal is split, as before the "b" after "\xac", the next letter would otherwise be
  // read as a hex digit of the escape.
  static const std::vector<KeyCase> cases = {
      {"backspace is the erase char", {"\x7f"}, Byte(8)},
      {"ctrl+backspace as ^H", {"\x08"}, Byte(127)},
      {"ctrl+backspace, kitty", {"\x1b[127;5u"}, Byte(127)},
      {"ctrl+backspace, modifyOtherKeys", {"\x1b[27;5;127~"}, Byte(127)},
      {"backspace, kitty", {"\x1b[127u"}, Byte(8)},
      {"enter as CR", {"\r"}, "\r"},
      {"enter as LF", {"\n"}, "\r"},
      {"enter, kitty", {"\x1b[13u"}, "\r"},
      {"esc, kitty", {"\x1b[27u"}, "\x1b"},
      {"tab, kitty", {"\x1b[9u"}, "\t"},
      {"tab", {"\t"}, "\t"},
      {"shift+tab", {"\x1b[Z"}, Ext(15)},
      {"home CSI H", {"\x1b[H"}, Ext(71)},
      {"home SS3 H", {"\x1bOH"}, Ext(71)},
      {"home CSI 1~", {"\x1b[1~"}, Ext(71)},
      {"home CSI 7~", {"\x1b[7~"}, Ext(71)},
      {"end CSI F", {"\x1b[F"}, Ext(79)},
      {"end SS3 F", {"\x1bOF"}, Ext(79)},
      {"end CSI 4~", {"\x1b[4~"}, Ext(79)},
      {"end CSI 8~", {"\x1b[8~"}, Ext(79)},
      {"ins", {"\x1b[2~"}, Ext(82)},
      {"del", {"\x1b[3~"}, Ext(83)},
      {"pgup", {"\x1b[5~"}, Ext(73)},
      {"pgdn", {"\x1b[6~"}, Ext(81)},
      {"ctrl+pgup", {"\x1b[5;5~"}, Ext(132)},
      {"ctrl+pgdn", {"\x1b[6;5~"}, Ext(118)},
      {"up", {"\x1b[A"}, Ext(72)},
      {"down", {"\x1b[B"}, Ext(80)},
      {"right", {"\x1b[C"}, Ext(77)},
      {"left", {"\x1b[D"}, Ext(75)},
      {"up in application mode", {"\x1bOA"}, Ext(72)},
      {"ctrl+right is right", {"\x1b[1;5C"}, Ext(77)},
      {"shift+alt+left is left", {"\x1b[1;4D"}, Ext(75)},
      {"F1-F4 SS3", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, Ext(59) + Ext(60) + Ext(61) + Ext(62)},
      {"F1-F4 CSI ~", {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~"}, Ext(59) + Ext(60) + Ext(61) + Ext(62)},
      {"F1-F5 linux console", {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
       Ext(59) + Ext(60) + Ext(61) + Ext(62) + Ext(63)},
      {"shift+F1 xterm", {"\x1b[1;2P"}, Ext(59)},
      {"F5-F10", {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"},
       Ext(63) + Ext(64) + Ext(65) + Ext(66) + Ext(67) + Ext(68)},
      {"ctrl+letters", {"\x01\x03\x1a"}, "\x01\x03\x1a"},
      {"ctrl+letter, kitty", {"\x1b[99;5u"}, Byte(3)},
      {"ctrl+letter, modifyOtherKeys", {"\x1b[27;5;97~"}, Byte(1)},
      {"ctrl+space", {std::string(1, '\0')}, Ext(3)},
      {"alt+letter", {"\x1bx"}, "x"},
      {"alt+letter, kitty", {"\x1b[120;3u"}, "x"},
      {"alt+shift+letter, kitty", {"\x1b[120;4u"}, "X"},
      {"alt+czech letter", {"\x1b\xc5\x99"}, Byte(0xFD)},
      {"keypad digits and enter, kitty", {"\x1b[57399u\x1b[57408u\x1b[57413u\x1b[57414u"}, "09+\r"},
      {"keypad with num lock off, kitty", {"\x1b[57423u\x1b[57426u\x1b[57427u"}, Ext(71) + Ext(83)},
      {"keypad in application mode", {"\x1bOp\x1bOy\x1bOM"}, "09\r"},
      {"kitty key release ignored", {"\x1b[97;1:3u"}, ""},
      {"czech letters",
       {"ř", "Ů", "ě", "š", "č", "ž", "ý", "á", "í", "é", "ú", "ů", "ň", "ť", "ď", "Ř"},
       "\xfd\xde\xd8\xe7\x9f\xa7\xec\xa0\xa1\x82\xa3\x85\xe5\x9c\xd4\xfc"},
      {"outside the code page is dropped", {"a\xe2\x82\xac" "b\xf0\x9f\x98\x80" "c"}, "abc"},
      {"pound, a UK Shift+3, for the layout translator", {"£", "\x1b[163u"}, Ext(0xFE) + Ext(0xFE)},
      {"malformed UTF-8 is dropped", {"a\xc5z\xffq"}, "azq"},
      {"sequence split over reads", {"\x1b[", "5;5~"}, Ext(132)},
      {"ESC alone, then the rest", {"\x1b", "[6;5~"}, Ext(118)},
      {"UTF-8 split over reads", {"\xc5", "\x99"}, Byte(0xFD)},
      {"three-byte split", {"\xe2", "\x94", "\x80x"}, Byte(0xC4) + "x"},
      {"lone ESC after timeout", {"\x1b"}, "\x1b", true},
      {"ESC twice after timeout", {"\x1b\x1b"}, "\x1b\x1b", true},
      {"ESC [ at timeout is alt+[", {"\x1b["}, "[", true},
      {"unfinished sequence at timeout is dropped", {"\x1b[1;5"}, "", true},
      {"unfinished UTF-8 at timeout is dropped", {"a\xc5"}, "a", true},
      {"terminal reply swallowed", {"\x1b[?1;2cz"}, "z"},
      {"mouse report swallowed", {"\x1b[<0;10;5Mz"}, "z"},
      {"focus report swallowed", {"\x1b[Iz\x1b[O"}, "z"},
      {"unknown tilde key swallowed", {"\x1b[99~z"}, "z"},
      {"unknown SS3 swallowed", {"\x1bO5Xz"}, "z"},
      {"paste markers swallowed", {"\x1b[200~ab\x1b[201~"}, "ab"},
      {"broken sequence gives the next key", {"\x1b[1\x1b[A"}, Ext(72)},
      {"overlong sequence swallowed", {"\x1b[" + std::string(100, '1'), std::string(100, '2') + "~x"}, "x"},
  };
  return cases;
}

TEST(KeyDecoder, TerminalBytesGiveKeyCodes) {
  for (const KeyCase& c : Cases()) EXPECT_EQ(Decode(c), c.keys) << c.what;
}

// The result may not depend on how the input is cut into reads, so the joined rows go in once as a
// whole and once a byte at a time, and both must give the table's keys.
TEST(KeyDecoder, ByteByByteDecodesLikeOneRead) {
  std::string all, expected;
  for (const KeyCase& c : Cases()) {
    // These rows need a Flush; in a joined stream their open ESC would combine with the row that
    // follows.
    if (c.timeout) continue;
    for (const std::string& chunk : c.chunks) all += chunk;
    expected += c.keys;
  }
  // Made without an erase character: the default must be DEL for the table's first row to hold
  // here.
  KeyDecoder whole, bytewise;
  std::string a, b;
  whole.Feed(all, a);
  // The view covers a loop variable that changes with every round, so an open sequence has to live
  // on in the decoder's own storage.
  for (char ch : all) bytewise.Feed(std::string_view(&ch, 1), b);
  EXPECT_EQ(a, expected);
  EXPECT_EQ(b, expected);
  // The last row ends a sequence, so nothing may be left waiting.
  EXPECT_FALSE(bytewise.Pending());
}

TEST(KeyDecoder, PendingOnlyWhileASequenceIsOpen) {
  KeyDecoder d;
  std::string keys;
  d.Feed("\x1b", keys);
  EXPECT_TRUE(d.Pending());
  d.Feed("[A", keys);
  EXPECT_FALSE(d.Pending());
  // The first byte of a two-byte UTF-8 character counts as open too, not only an escape sequence.
  d.Feed("\xc5", keys);
  EXPECT_TRUE(d.Pending());
  // Up alone: the open UTF-8 byte has given no key yet.
  EXPECT_EQ(keys, Ext(72));
}

TEST(KeyDecoder, EraseCharHSwapsTheBackspaces) {
  // A terminal whose Backspace sends ^H (stty erase ^H) sends DEL for
  // Ctrl+Backspace.
  EXPECT_EQ(Decode({"", {"\x08"}, ""}, 0x08), Byte(8));
  EXPECT_EQ(Decode({"", {"\x7f"}, ""}, 0x08), Byte(127));
  // This form names the key and its modifier outright, so the erase character has no say in it:
  // the result is the same as with DEL.
  EXPECT_EQ(Decode({"", {"\x1b[127;5u"}, ""}, 0x08), Byte(127));
}

}  // namespace
}  // namespace platform::terminal
