#include "own_texts/own_text_file.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/cp852.h"

namespace {

using own_texts::DecodeOwnText;
using own_texts::OwnText;
using platform::Cp;

struct DecodeCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;  // CP852
};

TEST(DecodeOwnText, LinesAndEncodings) {
  const std::string czech = "Příliš žluťoučký kůň";
  const std::vector<DecodeCase> cases = {
      {"UTF-8 becomes its code page 852 text", czech + "\r\n" + "úpěl", {Cp(czech), Cp("úpěl")}},
      {"a byte order mark is no character", "\xEF\xBB\xBF" + czech, {Cp(czech)}},
      {"code page 852 stays as it is", Cp(czech) + "\r\n", {Cp(czech)}},
      {"plain ASCII", "abc\r\ndef\r\n", {"abc", "def"}},
      {"LF, CR and CR LF all end a line", "a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"an empty line counts, the end after the last does not", "a\r\n\r\n", {"a", ""}},
      {"a tab and other control codes are blanks", "a\tb\x01" "c", {"a b c"}},
      {"code 26 ends the text", "a\r\nb\x1A" "c\r\nd\r\n", {"a", "b"}},
      {"broken UTF-8 is read as code page 852", "\xC5\x99\xFD", {"\xC5\x99\xFD"}},
      {"an overlong form is not UTF-8", "\xC0\xA1", {"\xC0\xA1"}},
      {"an empty file has no line", "", {}},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(DecodeOwnText(c.bytes).lines, c.lines) << c.what;
}

TEST(DecodeOwnText, CharactersOutsideTheCodePageAreListedOnceAndStandInAsQuestionMarks) {
  // Czech quotes and the euro sign have no code in code page 852.
  const OwnText text = DecodeOwnText("„Ahoj“ za 5 €, „ne“");
  EXPECT_TRUE(text.utf8);
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_EQ(text.lines[0], "?Ahoj? za 5 ?, ?ne?");
  EXPECT_EQ(text.foreign, (std::vector<char32_t>{0x201C, 0x201E, 0x20AC}));
  // The stand-ins are not the text's own question marks.
  EXPECT_FALSE(text.present['?']);
  EXPECT_TRUE(text.present['A']);
  EXPECT_TRUE(DecodeOwnText("Co?").present['?']);
}

TEST(IsPlainTextName, OnlyANameInTheTextDirectory) {
  for (const char* good : {"dopis", "A", "moje-1", "x.y"}) EXPECT_TRUE(own_texts::IsPlainTextName(good)) << good;
  for (const char* bad : {"", "..\\x", "..", "a\\b", "a/b", "c:x", "*", "a?", "..x"})
    EXPECT_FALSE(own_texts::IsPlainTextName(bad)) << bad;
}

// What is typed is kept, the rest is only counted and looked at: a line
// beyond the 255th still shows its characters to the check.
TEST(StoreOwnText, KeepsTheFirst255LinesOf67Characters) {
  std::string bytes = std::string(70, 'x') + "\r\n";
  for (int i = 2; i <= 300; ++i) bytes += "radek " + std::to_string(i) + "\r\n";
  bytes += "#\r\n";
  const OwnText text = DecodeOwnText(bytes);
  EXPECT_EQ(text.lineCount, 301);
  EXPECT_EQ(text.lines.size(), 255u);
  EXPECT_TRUE(own_texts::HasTooManyLines(text));
  EXPECT_TRUE(text.present['#']);
  std::array<uint8_t, course_data::LessonLines::kBytes> block{};
  course_data::LessonLines lines(block);
  EXPECT_EQ(own_texts::StoreOwnText(text, lines), 255);
  EXPECT_EQ(lines.Line(1), std::string(67, 'x'));
  EXPECT_EQ(lines.Line(255), "radek 255");

  std::string full;
  for (int i = 1; i <= 255; ++i) full += "a\n";
  EXPECT_FALSE(own_texts::HasTooManyLines(DecodeOwnText(full)));
  EXPECT_TRUE(own_texts::HasTooManyLines(DecodeOwnText(full + "b")));
}

// Read from a file, the text comes in pieces; every piece boundary (inside
// a CR LF, inside a UTF-8 sequence, in the byte order mark) reads as the
// whole does.
TEST(OwnTextDecoder, PiecesOfAnySizeReadAsTheWhole) {
  const std::vector<std::string> texts = {
      "\xEF\xBB\xBF" "Žluťoučký kůň\r\núpěl „ódy“\r\n",
      Cp("Žluťoučký kůň") + "\r\n\r\rx\n\ty",
      "a\r\nb\x1A" "c\r\n",
      "\xC5\x99\xFD\r\n\xE2\x82",  // broken UTF-8: code page 852
      "ok \xF0\x9F\x98\x80 \xE2\x82\xAC",
  };
  for (const std::string& bytes : texts) {
    const OwnText whole = DecodeOwnText(bytes);
    for (size_t size = 1; size <= 4; ++size) {
      own_texts::OwnTextDecoder decoder;
      for (size_t at = 0; at < bytes.size(); at += size) decoder.Feed(std::string_view(bytes).substr(at, size));
      const OwnText pieces = decoder.Finish();
      EXPECT_EQ(pieces.lines, whole.lines) << bytes << " in pieces of " << size;
      EXPECT_EQ(pieces.lineCount, whole.lineCount) << bytes;
      EXPECT_EQ(pieces.present, whole.present) << bytes;
      EXPECT_EQ(pieces.foreign, whole.foreign) << bytes;
      EXPECT_EQ(pieces.utf8, whole.utf8) << bytes;
    }
  }
}

}  // namespace
