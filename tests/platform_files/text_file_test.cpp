// Pascal text-file rules: lines, code 26, numbers as tokens; text written whole.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

#include "platform/dos_record_file.h"
#include "platform/dos_text_file.h"
#include "platform/dos_whole_file.h"
#include "tests/support/temp_dir.h"

namespace dos = platform::dos;

namespace {

using TextFileTest = TempDirTest;

// The kinds of call a table row can make on the open file; Perform maps each one to a method of
// TextFile.
enum class Op { kRead, kReadLn, kSkipLn, kEof, kEoln, kChar, kInt, kReal };
// One call and the result it must give. Steps of a case share one file, so each starts where the
// one before it left the read position.
struct Step {
  Op op;
  std::string expect;  // text read, "T"/"F", a code or a number as text
  // Used by kRead and kReadLn only; the other calls take no length.
  size_t maxLen = 255;
};

// Turns every kind of result into text, so that one table can hold strings, flags, codes and
// numbers and one comparison serves them all.
std::string Perform(dos::TextFile& f, const Step& s) {
  switch (s.op) {
    case Op::kRead: return f.Read(s.maxLen);
    case Op::kReadLn: return f.ReadLn(s.maxLen);
    // The call without a length yields nothing to compare, so the row must expect an empty string.
    case Op::kSkipLn: f.ReadLn(); return "";
    case Op::kEof: return f.Eof() ? "T" : "F";
    case Op::kEoln: return f.Eoln() ? "T" : "F";
    // The code goes out in decimal: 'x' is "120", and reading at the end of the text gives "26".
    case Op::kChar: return std::to_string(f.ReadChar());
    case Op::kInt: return std::to_string(f.ReadInt());
    case Op::kReal: {
      char buf[64];
      // %g drops needless digits, so -1e3 is expected as "-1000" and 4E-2 as "0.04"; it also keeps
      // the sign of a negative zero, "-0".
      snprintf(buf, sizeof buf, "%g", f.ReadReal());
      return buf;
    }
  }
  return "?";
}

TEST_F(TextFileTest, ReadingFollowsThePascalRules) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<Step> steps;
  };
  // In "ab\r\ncd" a Read of up to 5 gives "ab" and stays before the CR. A second Read therefore
  // gives "" and only ReadLn moves on to "cd". Code 26 behaves alike: it is never passed, so after
  // it each ReadLn gives "" and Eof stays true, whatever bytes follow.
  const Case cases[] = {
      {"long line cut, rest passed over",
       "abcdefgh\r\nxyz\r\n",
       {{Op::kReadLn, "abc", 3}, {Op::kEof, "F"}, {Op::kReadLn, "xyz"}, {Op::kEof, "T"}}},
      {"read stops before the line end",
       "ab\r\ncd",
       {{Op::kRead, "ab", 5}, {Op::kEoln, "T"}, {Op::kRead, "", 5}, {Op::kSkipLn, ""},
        {Op::kRead, "c", 1}, {Op::kRead, "d", 5}, {Op::kEoln, "T"}, {Op::kEof, "T"}}},
      {"code 26 ends the text",
       "one\r\ntwo\x1Athree\r\nfour\r\n",
       {{Op::kReadLn, "one"}, {Op::kEof, "F"}, {Op::kRead, "two"}, {Op::kEof, "T"},
        {Op::kEoln, "T"}, {Op::kChar, "26"}, {Op::kReadLn, ""}, {Op::kEof, "T"}}},
      {"code 26 right after a line end",
       "one\r\n\x1A\r\nmore",
       {{Op::kReadLn, "one"}, {Op::kEof, "T"}, {Op::kReadLn, ""}, {Op::kEof, "T"}}},
      {"lone LF ends a line", "a\nb\n", {{Op::kReadLn, "a"}, {Op::kReadLn, "b"}, {Op::kEof, "T"}}},
      {"lone CR ends a line", "a\rb", {{Op::kReadLn, "a"}, {Op::kReadLn, "b"}, {Op::kEof, "T"}}},
      {"LF then CR are two line ends",
       "a\n\rb",
       {{Op::kReadLn, "a"}, {Op::kReadLn, ""}, {Op::kReadLn, "b"}, {Op::kEof, "T"}}},
      {"empty lines",
       "\r\n\r\nx",
       {{Op::kEoln, "T"}, {Op::kReadLn, ""}, {Op::kReadLn, ""}, {Op::kEoln, "F"},
        {Op::kReadLn, "x"}}},
      {"last line without a line end",
       "x",
       {{Op::kEof, "F"}, {Op::kEoln, "F"}, {Op::kChar, "120"}, {Op::kEof, "T"},
        {Op::kEoln, "T"}, {Op::kReadLn, ""}, {Op::kChar, "26"}}},
      {"empty file", "", {{Op::kEof, "T"}, {Op::kEoln, "T"}, {Op::kReadLn, ""}, {Op::kInt, "0"}}},
      {"characters of a line end",
       "a\r\nb",
       {{Op::kChar, "97"}, {Op::kChar, "13"}, {Op::kChar, "10"}, {Op::kChar, "98"},
        {Op::kChar, "26"}}},
      {"numbers are tokens across blanks, tabs and line ends",
       "  12\t-7\r\n\r\n  $1F +3\r\n2.5 -1e3 .5\r\n  4E-2\r\n",
       {{Op::kInt, "12"}, {Op::kInt, "-7"}, {Op::kInt, "31"}, {Op::kInt, "3"},
        {Op::kReal, "2.5"}, {Op::kReal, "-1000"}, {Op::kReal, "0.5"}, {Op::kReal, "0.04"},
        {Op::kEof, "F"}, {Op::kInt, "0"}, {Op::kEof, "T"}}},
      {"a number leaves the rest of its line",
       "5 10 rest\r\n7",
       {{Op::kInt, "5"}, {Op::kEoln, "F"}, {Op::kSkipLn, ""}, {Op::kInt, "7"}, {Op::kEof, "T"}}},
      {"reals may be whole numbers",
       "3 -0\r\n",
       {{Op::kReal, "3"}, {Op::kReal, "-0"}, {Op::kEoln, "T"}}},
      {"numbers stop at code 26",
       "42\x1A" "99",
       {{Op::kInt, "42"}, {Op::kInt, "0"}, {Op::kReal, "0"}, {Op::kEof, "T"}}},
      {"extreme whole numbers",
       "-9223372036854775808 9223372036854775807 $FFFFFFFFFFFFFFFF",
       {{Op::kInt, "-9223372036854775808"}, {Op::kInt, "9223372036854775807"}, {Op::kInt, "-1"}}},
      {"CP852 text passes unchanged",
       "\xA7\xD8\x9F\r\n",
       {{Op::kReadLn, "\xA7\xD8\x9F"}, {Op::kEof, "T"}}},
  };
  for (const Case& c : cases) {
    // Written in lower case and opened in upper case, so on a case-sensitive file system every row
    // also needs the name lookup to ignore case.
    WriteRaw("t.txt", c.content);
    dos::TextFile f("T.TXT");
    f.Reset();
    for (size_t i = 0; i < c.steps.size(); ++i)
      EXPECT_EQ(Perform(f, c.steps[i]), c.steps[i].expect) << c.name << ", step " << i;
    f.Close();
  }
}

// Run error 106 covers tokens of the wrong shape and numbers out of range alike.
// 9223372036854775808 is one more than a signed 64-bit number holds, $10000000000000000 needs 65
// bits, and 1e999 is beyond a double. Some tokens fail for one reader only: 1.5 and 1e5 are no
// whole numbers, and $1F is no real.
TEST_F(TextFileTest, NonNumbersAreInvalidNumericFormat) {
  struct Case {
    std::string token;
    bool real;
  };
  const Case cases[] = {
      {"12a", false}, {"abc", false}, {"1.5", false}, {"$", false}, {"-", false},
      {"$G1", false}, {"--1", false}, {"9223372036854775808", false},
      {"$10000000000000000", false}, {"1e5", false}, {"1,5", true}, {"1e", true},
      {"e5", true}, {".", true}, {"-.", true}, {"$1F", true}, {"1.5.2", true}, {"2x", true},
      {"1e999", true},
  };
  for (const Case& c : cases) {
    // The token stands between blanks and a good number follows it, so the error can only come
    // from the token itself.
    WriteRaw("n.txt", " " + c.token + " 8\r\n");
    dos::TextFile f("n.txt");
    f.Reset();
    EXPECT_EQ(RunErrorOf([&] { c.real ? f.ReadReal() : f.ReadInt(); }), 106) << c.token;
  }
}

TEST_F(TextFileTest, LinesAcrossBufferRefillsReadWhole) {
  // A CR at the end of one buffer-full and its LF at the start of the next;
  // and lines long enough to be cut in every position.
  std::string content(65535, 'x');
  // The 65535 letters put the CR at offset 65535 and the LF at 65536, on the two sides of a 64 KiB
  // boundary. Taken as two line ends, they would give an empty line before "short".
  content += "\r\nshort\r\n";
  std::vector<std::string> lines = {std::string(65535, 'x'), "short"};
  // Lengths run from 0 to 300 and start again, so that empty lines and lines over 255 both occur;
  // every third line ends in a lone LF.
  for (int i = 0; i < 3000; ++i) {
    std::string line(static_cast<size_t>(i % 301), static_cast<char>('a' + i % 26));
    content += line + (i % 3 == 0 ? "\n" : "\r\n");
    lines.push_back(line);
  }
  WriteRaw("big.txt", content);

  dos::TextFile whole("big.txt");
  whole.Reset();
  // The limit is above the longest line, 65535, so nothing is cut. ASSERT stops at the first wrong
  // line, since all later ones would be shifted as well.
  for (const std::string& line : lines) ASSERT_EQ(whole.ReadLn(100000), line);
  EXPECT_TRUE(whole.Eof());
  whole.Close();

  dos::TextFile cut("big.txt");
  cut.Reset();
  // Lines over 255 characters lose their tail, and the tail must be passed over too: were it left,
  // it would come back as the next line.
  for (const std::string& line : lines) ASSERT_EQ(cut.ReadLn(255), line.substr(0, 255));
  EXPECT_TRUE(cut.Eof());
}

TEST_F(TextFileTest, TextWrittenWholeReplacesALongerFileByteForByte) {
  // 26 bytes, against 7 in the new text: if the old file were overwritten in place without being
  // cut, its tail would show in the comparison.
  WriteRaw("out.txt", "old content that is longer");
  dos::ReplaceFileContent("OUT.TXT", "out$$$.$$$", "ab\xA7\r\n\r\n");
  EXPECT_EQ(ReadRaw("out.txt"), "ab\xA7\r\n\r\n");

  // More than any buffer: everything arrives, in order.
  std::string big;
  // Running numbers make some 229,000 bytes in which a lost, doubled or swapped piece changes the
  // text, as a repeated letter would not show.
  for (int i = 0; i < 40000; ++i) big += std::to_string(i) + ' ';
  std::string expected = big + "\r\n";
  for (int i = 0; i < 1000; ++i) expected += std::to_string(i);
  dos::ReplaceFileContent("OUT.TXT", "out$$$.$$$", expected);
  EXPECT_EQ(ReadRaw("out.txt"), expected);
}

// Run error 103 is due in both closed states, before the first Reset and after Close; closing a
// file that is not open counts as wrong use too.
TEST_F(TextFileTest, WrongUseOfAFileIsReported) {
  WriteRaw("a.txt", "x\r\n");
  dos::TextFile f("a.txt");
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(RunErrorOf([&] { f.ReadLn(); }), 103);
  EXPECT_EQ(RunErrorOf([&] { f.Eof(); }), 103);
  EXPECT_EQ(RunErrorOf([&] { f.Close(); }), 103);
  f.Reset();
  EXPECT_TRUE(f.IsOpen());
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(RunErrorOf([&] { f.ReadLn(); }), 103);
}

TEST_F(TextFileTest, ReopeningAnOpenFileClosesItFirst) {
  WriteRaw("re.txt", "kept\r\nnext\r\n");
  dos::TextFile f("re.txt");
  f.Reset();
  EXPECT_EQ(f.ReadLn(255), "kept");
  // Reset on the open file reads it again from its start.
  f.Reset();
  // "next" here would mean that the second Reset had kept the old read position.
  EXPECT_EQ(f.ReadLn(255), "kept");
  f.Close();
}

// A disk that fills up: writes beyond a tiny file-size limit fail with
// "no space" as a full disk does (run in a child, which takes the limit).
// A failed replace leaves the old file, or none, and no temporary file.
TEST_F(TextFileTest, FailedWritesAreWriteErrorsAndLeaveNothingHalfWritten) {
  WriteRaw("kept.txt", "ab");
  // The limit holds for a whole process and, its hard part lowered too, cannot be raised again
  // without privileges. The child takes it, so the later tests can still write.
  const pid_t pid = fork();
  if (pid == 0) {
    // By default this signal ends the process at the first write over the limit; ignored, it lets
    // the write return an error instead.
    signal(SIGXFSZ, SIG_IGN);
    // Three bytes hold the old "ab" but neither the 7 bytes of "short\r\n" nor the 10 that grow
    // makes of "ab".
    const rlimit limit{3, 3};
    setrlimit(RLIMIT_FSIZE, &limit);
    int failures = 0;
    // Each check owns one bit, so a single exit status tells which ones failed; all five together
    // give 31, well within the 8 bits a status has.
    if (dos::TryReplaceFileContent("full.txt", "full$$$.$$$", "short\r\n") != 101) failures |= 1;
    if (Exists("full.txt")) failures |= 2;
    if (dos::TryReplaceFileContent("kept.txt", "kept$$$.$$$", std::string(200000, 'x')) != 101) failures |= 4;
    const auto grow = [](const std::string& old) { return old + "12345678"; };
    if (dos::TryChangeFileContent("kept.txt", "kept$$$.$$$", 4096, grow) != 101) failures |= 8;
    if (ReadRaw("kept.txt") != "ab") failures |= 16;
    // Leaves at once, without running the destructors and exit handlers the child has copied from
    // the test program.
    _exit(failures);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status to look at.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "bit mask of the failed checks";
  // The directory holds the old file alone: neither full.txt nor any of the temporary files is
  // left.
  EXPECT_EQ(Names("."), std::vector<std::string>{"kept.txt"});
}

// Devices and FIFOs are not data files: opening one is refused at once
// (a FIFO would otherwise block the program for good).
TEST_F(TextFileTest, OnlyRegularFilesAreOpened) {
  // Nothing has the other end of the FIFO open, so an ordinary open for reading would wait here.
  ASSERT_EQ(mkfifo("Setup.VX2", 0644), 0);
  dos::TextFile fifo("Setup.VX2");
  EXPECT_EQ(fifo.TryReset(), 5);
  EXPECT_EQ(dos::TryReplaceFileContent("Setup.VX2", "vx2$$$.$$$", "x"), 5);
  // The change gives back what it gets, so the refusal cannot hang on the new content.
  EXPECT_EQ(dos::TryChangeFileContent("Setup.VX2", "vx2$$$.$$$", 4096, [](const std::string& old) { return old; }),
            5);
  EXPECT_EQ(dos::RecordFile("C:\\dev\\null", 1).TryResetReadOnly(), 5);
  std::string content;
  // The zero device yields bytes without end, so a reader that went on to its end would not come
  // back.
  EXPECT_EQ(dos::TryReadWholeFile("C:\\dev\\zero", content, 4096), 5);
}

}  // namespace
