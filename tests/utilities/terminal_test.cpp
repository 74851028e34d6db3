// On a terminal the utilities speak UTF-8 and answer to the keyboard.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/utilities/program_runner.h"
#include "tests/utilities/record_texts.h"

namespace utilities_test {
namespace {

size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(UtilityTerminalTest, HelpShowsCode249AsItsGlyph) {
  TempDir dir;
  const RunResult r = RunOnTerminal(SROVNEJ_PROGRAM, {}, dir.path(), "", "", "");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Count(r.out, "\xC2\xA8 "), 4u) << r.out;  // U+00A8 in UTF-8
  EXPECT_NE(r.out.find("\xC2\xA8 rychlost 0 uhozu za minutu\r\n"), std::string::npos);
  EXPECT_EQ(r.out.find('\xF9'), std::string::npos);
}

TEST(UtilityTerminalTest, Vx2patchFrameIsVisible) {
  TempDir dir;
  WriteFile(dir / "Pisar_A.VX2", kHeader);
  const RunResult r = RunOnTerminal(VX2PATCH_PROGRAM, {}, dir.path(), "", "", "");
  EXPECT_EQ(r.exitCode, 0);
  // Code 240 is a soft hyphen, which a terminal would not show: the
  // adapter's dash stands for it.
  EXPECT_EQ(r.out.rfind("--- VX2PATCH BEGIN ---\r\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("Patching...   \b\b\b100%\r\n--- VX2PATCH END ---"), std::string::npos);
  EXPECT_EQ(r.out.find("\xC2\xAD"), std::string::npos);
}

TEST(UtilityTerminalTest, QuestionDropsKeysTypedAheadAndTakesOneKey) {
  const std::string record = kHeader + kBlock1;
  struct Case {
    std::string typedAhead, answer, reply;
    bool aligns;
  };
  // One key answers, without Enter and without its echo; a key that sends
  // several bytes (an arrow) is one key too.
  const std::vector<Case> cases = {
      {"a\n", "n", "- Radsi ne.\r\n- No tak nic.\r\n\r\n", false},
      {"n\n", "y", "- Jasna vec.\r\n- Oukej...100%\b\b\b\b\r\n", true},
      {"", "\x1b[A", "- Radsi ne.\r\n- No tak nic.\r\n\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TempDir dir;
    WriteFile(dir / "Pisar_A.VX2", record);
    const RunResult r = RunOnTerminal(SROVNEJ_PROGRAM, {"0"}, dir.path(), c.typedAhead,
                                      "late? ", c.answer);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("- Pisar_A.vx2: prebyvajici lekce (1)\r\n  Mam to srovnat do late? \r\n" +
                         c.reply),
              std::string::npos)
        << r.out;
    EXPECT_EQ(ReadFile(dir / "Pisar_A.VX2"), c.aligns ? kHeader : record);
    EXPECT_TRUE(r.terminalInLineMode) << "the terminal's line editing and echo are given back";
  }
}

// A signal typed at the question (Ctrl+C, Ctrl+\\) ends the run by that
// signal, the record untouched and the terminal in line mode again.
TEST(UtilityTerminalTest, SignalAtTheQuestionEndsTheRunAndGivesTheTerminalBack) {
  const std::string record = kHeader + kBlock1;
  for (const auto& [key, signal] : std::vector<std::pair<std::string, int>>{{"\x03", SIGINT}, {"\x1c", SIGQUIT}}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    WriteFile(dir / "Pisar_A.VX2", record);
    const RunResult r = RunOnTerminal(SROVNEJ_PROGRAM, {"0"}, dir.path(), "", "late? ", key);
    EXPECT_EQ(r.signal, signal);
    EXPECT_TRUE(r.terminalInLineMode);
    EXPECT_EQ(ReadFile(dir / "Pisar_A.VX2"), record);
  }
}

}  // namespace
}  // namespace utilities_test
