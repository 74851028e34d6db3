// Text files of any content read by any mix of Read, ReadLn, ReadChar,
// Eof, Eoln and the number readers: every call sees what a plain walk
// through the text sees, and a token that is no number is run-time error
// 106, never anything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/dos_text_file.h"
#include "platform/errors.h"
#include "tests/robustness/random_input.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::dos::TextFile;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsGap(char c) { return c == ' ' || c == '\t' || IsLineEnd(c); }

// The text walked by hand: a position in the bytes before the first code 26.
struct Walk {
  std::string text;
  size_t pos = 0;

  bool Eof() const { return pos >= text.size(); }
  bool Eoln() const { return Eof() || IsLineEnd(text[pos]); }
  std::string Read(size_t maxLen) {
    std::string s;
    while (s.size() < maxLen && !Eoln()) s += text[pos++];
    return s;
  }
  void SkipLine() {
    while (!Eoln()) ++pos;
    if (Eof()) return;
    const char end = text[pos++];
    if (end == '\r' && !Eof() && text[pos] == '\n') ++pos;
  }
  uint8_t ReadChar() { return Eof() ? 26 : static_cast<uint8_t>(text[pos++]); }
  std::string Token() {
    while (!Eof() && IsGap(text[pos])) ++pos;
    std::string t;
    while (!Eof() && !IsGap(text[pos])) t += text[pos++];
    return t;
  }
};

bool AllOf(const std::string& s, size_t from, const char* allowed) {
  return from < s.size() && s.find_first_not_of(allowed, from) == std::string::npos;
}
size_t SignLength(const std::string& t) { return !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0; }
// Tokens whose value is beyond doubt, and tokens that cannot be numbers.
bool PlainWhole(const std::string& t) {
  return AllOf(t, SignLength(t), "0123456789") && t.size() - SignLength(t) <= 18;
}
bool NoWhole(const std::string& t) {
  return t.find_first_not_of("+-$0123456789abcdefABCDEF") != std::string::npos;
}
bool PlainReal(const std::string& t) {
  const size_t dot = t.find('.');
  const size_t s = SignLength(t);
  if (dot == std::string::npos) return PlainWhole(t);
  return dot > s && dot - s <= 9 && AllOf(t.substr(0, dot), s, "0123456789") &&
         t.size() - dot - 1 <= 6 && AllOf(t, dot + 1, "0123456789");
}
bool NoReal(const std::string& t) { return t.find_first_not_of("+-.0123456789eE") != std::string::npos; }

std::string RandomText(RandomInput& r) {
  if (r.Chance(6)) {
    // Past the 64 KiB read-ahead, with a line end cut across its edge.
    std::string big = r.TextBytes(static_cast<size_t>(r.Int(65536, 70000)));
    std::replace(big.begin(), big.end(), '\x1a', ' ');
    if (r.Chance(50)) big.replace(65535, 2, "\r\n");
    return big;
  }
  if (r.Chance(15)) return r.Bytes(static_cast<size_t>(r.Int(0, 400)));
  return r.TextBytes(static_cast<size_t>(r.Int(0, 1500)));
}

class TextFileRandom : public TempDirTest {};

TEST_F(TextFileRandom, EveryReadSeesTheTextAsWalked) {
  int numbers = 0, refused = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    RandomInput r(seed);
    const std::string bytes = RandomText(r);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(bytes.size()) + " bytes");
    WriteRaw("t.txt", bytes);
    Walk walk{bytes.substr(0, bytes.find('\x1a'))};
    TextFile file("T.TXT");
    ASSERT_EQ(file.TryReset(), 0);

    bool stopped = false;
    for (int op = 0; op < 4000 && !stopped && (!walk.Eof() || op % 50 != 49); ++op) {
      SCOPED_TRACE("at byte " + std::to_string(walk.pos));
      switch (r.Int(0, 9)) {
        case 0: ASSERT_EQ(file.Eof(), walk.Eof()); break;
        case 1: ASSERT_EQ(file.Eoln(), walk.Eoln()); break;
        case 2: {
          const auto n = static_cast<size_t>(r.Pick({0, 1, 5, 67, 255, 300}));
          ASSERT_EQ(file.Read(n), walk.Read(n));
          break;
        }
        case 3:
        case 4: {
          const auto n = static_cast<size_t>(r.Pick({0, 3, 14, 80, 255}));
          const std::string expected = walk.Read(n);
          walk.SkipLine();
          ASSERT_EQ(file.ReadLn(n), expected);
          break;
        }
        case 5:
          file.ReadLn();
          walk.SkipLine();
          break;
        case 6: ASSERT_EQ(file.ReadChar(), walk.ReadChar()); break;
        case 7:
        case 8: {
          const bool whole = r.Chance(50);
          const std::string token = walk.Token();
          int64_t value = 0;
          double real = 0;
          const int code = RunErrorOf([&] {
            if (whole)
              value = file.ReadInt();
            else
              real = file.ReadReal();
          });
          SCOPED_TRACE("token \"" + token + "\"");
          if (code != -1) {
            ASSERT_EQ(code, 106);
            EXPECT_FALSE(whole ? PlainWhole(token) : PlainReal(token));
            ++refused;
            stopped = true;  // a run-time error ends the program
            break;
          }
          ++numbers;
          EXPECT_FALSE(whole ? NoWhole(token) : NoReal(token));
          if (token.empty()) {
            EXPECT_EQ(whole ? static_cast<double>(value) : real, 0.0);
          } else if (whole && PlainWhole(token)) {
            EXPECT_EQ(value, std::stoll(token));
          } else if (!whole && PlainReal(token)) {
            EXPECT_NEAR(real, std::stod(token), 1e-9 * std::max(1.0, std::fabs(std::stod(token))));
          }
          break;
        }
        default:
          break;
      }
    }
    if (!stopped) {
      // Read to the end by lines: nothing is left over.
      while (!walk.Eof()) {
        ASSERT_FALSE(file.Eof());
        const std::string expected = walk.Read(255);
        walk.SkipLine();
        ASSERT_EQ(file.ReadLn(255), expected);
      }
      EXPECT_TRUE(file.Eof());
      EXPECT_TRUE(file.Eoln());
      EXPECT_EQ(file.ReadChar(), 26);
    }
    file.Close();
  }
  EXPECT_GT(numbers, 200);
  EXPECT_GT(refused, 50);
}

}  // namespace
