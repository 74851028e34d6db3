// The fast exercise-file reader must split lines exactly as the Pascal text
// file does: every case is compared with platform::dos::TextFile.
#include "course_data/exercise_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/dos_text_file.h"
#include "tests/support/temp_dir.h"

namespace {

using course_data::ExerciseLines;

constexpr size_t kBlock = size_t{1} << 18;  // the reader's block size

// The reference the fast reader is held to. ReadLn(255) keeps at most 255 characters of a line, so
// a line of 300 comes back as 255 and must be cut the same way by the other reader. Eof is asked
// before each read, so an empty text gives no lines at all.
std::vector<std::string> PascalLines(const std::string& path) {
  platform::dos::TextFile file(path);
  file.Reset();
  std::vector<std::string> lines;
  while (!file.Eof()) lines.push_back(file.ReadLn(255));
  file.Close();
  return lines;
}

struct Separator {
  std::string line;
  int64_t linesBefore, bytes;
  bool operator==(const Separator&) const = default;
};

void PrintTo(const Separator& s, std::ostream* os) {
  *os << "{\"" << s.line.substr(0, 20) << "\", " << s.linesBefore << ", " << s.bytes << "}";
}

// Derives the expected reports from whole lines. The count of lines before starts again after each
// separator, while bytes runs on from the start of the text and takes one for each line end,
// whatever the ending was. The lines "--- one", "x", "--- two" give {"--- one", 0, 8} and {"---
// two", 1, 18}.
std::vector<Separator> ExpectedSeparators(const std::vector<std::string>& lines) {
  std::vector<Separator> out;
  int64_t before = 0, bytes = 0;
  for (const std::string& l : lines) {
    bytes += static_cast<int64_t>(l.size()) + 1;
    if (l.rfind("---", 0) == 0) {
      out.push_back({l, before, bytes});
      before = 0;
    } else {
      ++before;
    }
  }
  return out;
}

// Lines of random length and ending, some of them separators, some
// beginning with a dash; long enough to cross several blocks.
std::string RandomText(uint32_t seed, size_t size) {
  // The standard fixes the sequence of mt19937 for a given seed, so a text that fails can be made
  // again.
  std::mt19937 rng(seed);
  const char* ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
  std::string text;
  while (text.size() < size) {
    const int kind = static_cast<int>(rng() % 10);
    // Only kind 0 makes a separator. Kinds 1 and 2 put one or two dashes before the letters, near
    // misses that must stay ordinary lines.
    if (kind == 0) text += "--- title " + std::to_string(rng() % 1000);
    if (kind == 1) text += "-";
    if (kind == 2) text += "--";
    // About one line in eight may reach 399 characters, so some pass the 255 at which ReadLn cuts.
    const size_t length = rng() % 8 == 0 ? rng() % 400 : rng() % 80;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + rng() % 26);
    text += ends[rng() % 5];
  }
  return text;
}

class ExerciseLinesTest : public TempDirTest {
 protected:
  // Every way of reading the text gives what the Pascal text file gives.
  void ExpectSameAsPascal(const std::string& text) {
    WriteRaw("text.vx2", text);
    const std::vector<std::string> expected = PascalLines("text.vx2");

    ExerciseLines byLine("text.vx2");
    std::vector<std::string> lines;
    while (!byLine.Eof()) lines.emplace_back(byLine.Next());
    byLine.Close();
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's loop
    // goes on to its next text.
    ASSERT_EQ(lines, expected);

    ExerciseLines scanned("text.vx2");
    std::vector<Separator> separators;
    scanned.ScanSeparators([&](std::string_view line, int64_t before, int64_t bytes) {
      separators.push_back({std::string(line), before, bytes});
      return true;
    });
    EXPECT_TRUE(scanned.Eof());
    scanned.Close();
    const std::vector<Separator> expectedSeparators = ExpectedSeparators(expected);
    EXPECT_EQ(separators.size(), expectedSeparators.size());
    // Stopping at the shorter list lets a wrong count still show the first separator that differs,
    // without reading past either end.
    for (size_t i = 0; i < std::min(separators.size(), expectedSeparators.size()); ++i) {
      ASSERT_EQ(separators[i], expectedSeparators[i]) << "separator " << i;
    }

    const int64_t n = static_cast<int64_t>(expected.size());
    for (int64_t k : {int64_t{0}, int64_t{1}, n / 3, n / 2, n - 1, n, n + 7}) {
      // An empty text has n = 0 and makes n - 1 negative, so that value is left out. With n = 10
      // the skips are 0, 1, 3, 5, 9, 10 and 17, and the last must report 10.
      if (k < 0) continue;
      SCOPED_TRACE("skip " + std::to_string(k));
      ExerciseLines skipping("text.vx2");
      EXPECT_EQ(skipping.Skip(k), std::min(k, n));
      if (k < n) {
        ASSERT_FALSE(skipping.Eof());
        EXPECT_EQ(skipping.Next(), expected[static_cast<size_t>(k)]);
      } else {
        EXPECT_TRUE(skipping.Eof());
      }
      skipping.Close();
    }
  }
};

TEST_F(ExerciseLinesTest, SmallTextsSplitAsPascalDoes) {
  // Code 26 ends a DOS text, so what follows it may show up neither as a line nor as a separator.
  // The last text sets lines of 255, 256 and 304 characters side by side to pin the cut.
  const std::vector<std::string> texts = {
      "",
      "abc",
      "abc\r\n",
      "a\nb\nc\n",
      "a\rb\rc",
      "a\r\r\nb\n\rc\r",
      "\r\n\r\n\n\r",
      "--- one\r\nx\r\n--- two\r\n--- end\r\n",
      "-x\r\n--\r\n---\r\n- --\r\n",
      "a\r\nb\x1A\r\nhidden\r\n--- hidden\r\n",
      "\x1A--- nothing",
      std::string(255, 'x') + "\r\n" + std::string(256, 'y') + "\r\n--- " + std::string(300, 'z') + "\n",
  };
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE("text " + std::to_string(i));
    ExpectSameAsPascal(texts[i]);
  }
}

TEST_F(ExerciseLinesTest, LongTextsAcrossBlocksSplitAsPascalDoes) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectSameAsPascal(RandomText(seed, 3 * kBlock));
  }
}

TEST_F(ExerciseLinesTest, LineEndsAtTheEdgeOfABlock) {
  // The text before the edge, then what straddles it.
  const std::string filler = "--- start\r\n" + std::string(80, 'a') + "\r\n";
  // Gives exactly size bytes ending in an unfinished line, so the tail's first byte lands at
  // offset size. The loop adds 68 bytes only while more than 70 are wanting, which leaves 3 to 70
  // for the run of c's and keeps the subtraction from wrapping. The size must be at least the
  // filler's 93 bytes.
  const auto upTo = [&](size_t size) {
    std::string text = filler;
    while (text.size() + 70 < size) text += std::string(66, 'b') + "\r\n";
    text += std::string(size - text.size(), 'c');
    return text;
  };
  // With size kBlock - 1 the tail's CR is the last byte of the first block, so whether it stands
  // alone is known only from the first byte of the next one.
  const std::vector<std::tuple<const char*, size_t, std::string>> cases = {
      {"CR LF split by the edge", kBlock - 1, "\r\n--- after\r\n"},
      {"lone CR at the end of the block", kBlock - 1, "\r--- after\r\n"},
      {"LF first in the next block", kBlock, "\n--- after\r\n"},
      {"separator across the edge", kBlock - 2, "\r\n--- across\r\nx\r\n"},
      {"long line across the edge", kBlock - 200, "\r\n" + std::string(500, 'd') + "\r\n--- after\r\n"},
      {"code 26 in the next block", kBlock - 1, "\r\nlast\x1A--- hidden\r\n"},
      {"text ends at the edge", kBlock - 2, "\r\n"},
  };
  for (const auto& [name, size, tail] : cases) {
    SCOPED_TRACE(name);
    ExpectSameAsPascal(upTo(size) + tail);
  }
}

TEST_F(ExerciseLinesTest, StopsWhereTheSeparatorCallSaysSo) {
  std::string text;
  for (int k = 1; k <= 30; ++k) text += "--- " + std::to_string(k) + "\r\nline\r\nline\r\n";
  WriteRaw("text.vx2", text);
  ExerciseLines lines("text.vx2");
  int seen = 0;
  // False from the callback ends the scan, so the third call is the last one. That separator is
  // already consumed, and reading goes on with the line below it.
  lines.ScanSeparators([&](std::string_view, int64_t, int64_t) { return ++seen < 3; });
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(lines.Next(), "line");  // right after the third separator
}

TEST(LineEndMaskTest, MarksLfAndLoneCr) {
  std::mt19937 rng(7);
  const char alphabet[] = {'\r', '\n', 'a', '-', '\x1A'};
  for (int round = 0; round < 2000; ++round) {
    // Bit i stands for byte i, and bit 63 depends on the byte after it, hence 65 bytes for a mask
    // of 64. A CR before LF is not marked because the LF marks that end: CR, LF, a, CR, - sets
    // bits 1 and 3.
    char p[65];
    for (char& ch : p) ch = alphabet[rng() % 5];
    uint64_t expected = 0;
    for (int i = 0; i < 64; ++i) {
      if (p[i] == '\n' || (p[i] == '\r' && p[i + 1] != '\n')) expected |= uint64_t{1} << i;
    }
    ASSERT_EQ(course_data::detail::LineEndMask(p), expected) << "round " << round;
  }
}

}  // namespace
