// Terminal bytes of any kind, read in chunks of any size: the decoder
// never crashes, gives only well-formed PC key codes, and how the bytes
// were split never changes the keys unless the wait for the rest of a
// sequence ran out in between.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "tests/robustness/random_input.h"

namespace platform::terminal {
namespace {

// The scan codes an extended key may carry (3 is the PC's Ctrl+2).
const std::set<uint8_t>& KnownScanCodes() {
  static const std::set<uint8_t> codes = [] {
    std::set<uint8_t> s = {3,          scan::kShiftTab, scan::kHome, scan::kUp,  scan::kPgUp,
                           scan::kLeft, scan::kRight,   scan::kEnd,  scan::kDown, scan::kPgDn,
                           scan::kIns,  scan::kDel,     scan::kCtrlPgDn, scan::kF11, scan::kF12,
                           scan::kCtrlPgUp};
    for (uint8_t f = scan::kF1; f <= scan::kF10; ++f) s.insert(f);
    return s;
  }();
  return codes;
}

// Empty when every 0 in keys is followed by a known scan code, else where
// and what went wrong.
std::string MalformedAt(const std::string& keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != '\0') continue;
    if (i + 1 == keys.size()) return "a 0 ends the keys at " + std::to_string(i);
    const auto code = static_cast<uint8_t>(keys[i + 1]);
    if (!KnownScanCodes().count(code)) return "scan code " + std::to_string(code) + " at " + std::to_string(i);
    ++i;
  }
  return {};
}

// Bytes as terminals send them, whole and cut short, mixed with noise.
std::string TerminalBytes(RandomInput& r) {
  static const std::string kPieces[] = {
      "\x1b[A", "\x1b[1;5C", "\x1b[5;5~", "\x1b[6~", "\x1b[Z", "\x1b[27;5;97~", "\x1b[27;2;9~",
      "\x1b[97;1:3u", "\x1b[120;4u", "\x1b[57399u", "\x1b[57427u", "\x1b[57420u", "\x1b[64;5u",
      "\x1bOP", "\x1bOM", "\x1bOp", "\x1bOj", "\x1b[[A", "\x1b[[E", "\x1b[[", "\x1b[?1;2c",
      "\x1b[<0;10;5M", "\x1b[200~", "\x1b[I", "\x1b", "\x1b\x1b", "\x1bx", "\x1b\xc5\x99",
      "\xc5\x99", "\xe2\x94\x80", "\xf0\x9f\x98\x80", "\xc5", "\xe2\x94", "\xff", "\x7f", "\x08",
      std::string(1, '\0'), "\r", "\n", "a", "Z", "5", ";", ":", "[", "O", "~", "u",
      "\x1b[" + std::string(70, '1') + "A", "\x1b[" + std::string(62, '2'), "\x1b[1" + std::string(63, ' '),
      "\x1b[;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;~",
      "\x1b[99999999999999999999;99999999999999999999u", "\x1b[1114112u", "\x1b[-1u",
  };
  std::string bytes;
  const int pieces = r.Int(1, 40);
  for (int k = 0; k < pieces; ++k) {
    if (r.Chance(20)) {
      bytes += r.Bytes(static_cast<size_t>(r.Int(1, 6)));
    } else {
      const std::string& piece = r.Pick(kPieces);
      bytes += r.Chance(15) ? piece.substr(0, static_cast<size_t>(r.Int(0, static_cast<int>(piece.size())))) : piece;
    }
  }
  return bytes;
}

// Cut points: each chunk 0..maxChunk bytes (an empty read happens too).
std::vector<std::string> RandomChunks(RandomInput& r, const std::string& bytes) {
  std::vector<std::string> chunks;
  const int maxChunk = r.Pick({1, 2, 3, 8, 80});
  for (size_t at = 0; at < bytes.size();) {
    const auto n = static_cast<size_t>(r.Int(0, maxChunk));
    chunks.push_back(bytes.substr(at, n));
    at += n;
  }
  return chunks;
}

std::string Printable(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

constexpr uint32_t kCases = 400;

// Found by the random streams: a sequence that ran past the length limit
// gave its key when it came in one read and none when it came in pieces.
TEST(KeyDecoderRandom, FixedStreamsGiveTheSameKeysCutAnywhere) {
  struct Row {
    std::string bytes;
    std::string keys;
  };
  const Row rows[] = {
      {"\x1b[" + std::string(70, '1') + "Ax", "x"},
      {"a\x1b[" + std::string(40, '1') + std::string(40, ' ') + "~b", "ab"},
      {"\x1bO" + std::string(66, ';') + "P\x1b[A", std::string(1, '\0') + static_cast<char>(scan::kUp)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Printable(row.bytes));
    for (size_t cut = 0; cut <= row.bytes.size(); ++cut) {
      KeyDecoder d;
      std::string keys;
      d.Feed(std::string_view(row.bytes).substr(0, cut), keys);
      d.Feed(std::string_view(row.bytes).substr(cut), keys);
      ASSERT_EQ(Printable(keys), Printable(row.keys)) << "cut at " << cut;
    }
    KeyDecoder bytewise;
    std::string keys;
    for (char c : row.bytes) bytewise.Feed(std::string_view(&c, 1), keys);
    EXPECT_EQ(Printable(keys), Printable(row.keys));
  }
}

TEST(KeyDecoderRandom, AnySplitGivesTheKeysOfOneRead) {
  for (uint32_t seed = 1; seed <= kCases; ++seed) {
    RandomInput r(seed);
    const std::string bytes = TerminalBytes(r);
    const uint8_t erase = r.Chance(50) ? 0x7F : 0x08;
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + Printable(bytes));

    KeyDecoder whole(erase);
    std::string wholeKeys;
    whole.Feed(bytes, wholeKeys);
    const bool wholePending = whole.Pending();
    whole.Flush(wholeKeys);
    ASSERT_EQ(MalformedAt(wholeKeys), "");

    KeyDecoder split(erase);
    std::string splitKeys;
    for (const std::string& chunk : RandomChunks(r, bytes)) {
      split.Feed(chunk, splitKeys);
      ASSERT_EQ(wholeKeys.compare(0, splitKeys.size(), splitKeys), 0)
          << "keys so far are not where one read starts: " << Printable(splitKeys);
    }
    EXPECT_EQ(split.Pending(), wholePending);
    split.Flush(splitKeys);
    EXPECT_FALSE(split.Pending());
    EXPECT_EQ(Printable(splitKeys), Printable(wholeKeys));
  }
}

// An unfinished sequence wound up by the timeout at any moment still gives
// well-formed keys, and the decoder goes on with what comes next.
TEST(KeyDecoderRandom, TimeoutsAnywhereGiveWellFormedKeys) {
  for (uint32_t seed = 1; seed <= kCases; ++seed) {
    RandomInput r(seed * 7919);
    const std::string bytes = TerminalBytes(r) + TerminalBytes(r);
    SCOPED_TRACE("seed " + std::to_string(seed * 7919) + ": " + Printable(bytes));
    KeyDecoder d(r.Chance(50) ? 0x7F : 0x08);
    std::string keys;
    for (const std::string& chunk : RandomChunks(r, bytes)) {
      d.Feed(chunk, keys);
      if (d.Pending() && r.Chance(40)) {
        d.Flush(keys);
        ASSERT_FALSE(d.Pending());
        ASSERT_EQ(MalformedAt(keys), "");
      }
    }
    d.Flush(keys);
    EXPECT_EQ(MalformedAt(keys), "");

    // Whatever came before, a plain key afterwards is that key.
    std::string after;
    d.Feed("q", after);
    EXPECT_EQ(after, "q");
  }
}

}  // namespace
}  // namespace platform::terminal
