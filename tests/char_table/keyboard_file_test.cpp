// Reading the keyboard definition file: real files in a fresh directory,
// reached through the configuration file as at start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "course_data/char_table.h"
#include "course_data/configuration.h"
#include "course_data/keyboard_file.h"
#include "platform/cp852.h"
#include "platform/dos_text_file.h"
#include "platform/video.h"
#include "screen_kit/colours.h"
#include "tests/support/temp_dir.h"

namespace {

using course_data::BuiltInCharTable;
using course_data::CharInfo;
using course_data::KeyboardDefinition;
using course_data::KeyPos;

const std::string kEnter = "\x11\xC4\xD9";
const std::string kBackspace = "\x11\xC4";

bool SameEntry(const CharInfo& a, const CharInfo& b) {
  return std::string(reinterpret_cast<const char*>(&a), sizeof a) ==
         std::string(reinterpret_cast<const char*>(&b), sizeof b);
}

// The codes whose entries differ from the built-in table.
std::vector<int> ChangedCodes(const KeyboardDefinition& k) {
  std::vector<int> changed;
  for (int code = 0; code < 256; ++code)
    if (!SameEntry(k.charTable[code], BuiltInCharTable()[code])) changed.push_back(code);
  return changed;
}

class KeyboardFileTest : public TempDirTest {
 protected:
  // A "Setup.VX2" whose line 6 names the keyboard file, opened and read
  // up to line 5 as the configuration reader leaves it; then ReadKeyboard.
  KeyboardDefinition Read(std::string_view nameCp852, std::string_view dataDir = ".\\") {
    WriteRaw("Setup.VX2", CrLf({"{ 1 }", ".", "{ 3 }", "Off", "{ Klavesnice }", nameCp852,
                                "{ 7 }", "No"}));
    platform::dos::TextFile setup("Setup.VX2");
    setup.Reset();
    for (int line = 1; line <= 4; ++line) setup.ReadLn(255);
    KeyboardDefinition keyboard;
    keyboard.keyboardPictureLines = 99;  // must be reset by the reader
    ReadKeyboard(setup, dataDir, keyboard);
    EXPECT_FALSE(setup.IsOpen()) << "the configuration file stays open";
    return keyboard;
  }
};

TEST_F(KeyboardFileTest, MissingFileKeepsTheBuiltInKeyboard) {
  for (std::string_view name : {"klavesy", "", "   "}) {
    const KeyboardDefinition k = Read(name);
    EXPECT_TRUE(ChangedCodes(k).empty()) << "name '" << name << "'";
    EXPECT_EQ(k.keyboardPictureLines, 0);
    EXPECT_EQ(k.enterKeyPos, (KeyPos{61, 13}));
    EXPECT_EQ(k.backspaceKeyPos, (KeyPos{63, 9}));
  }
}

TEST_F(KeyboardFileTest, TheDataDirectoryComesBeforeTheCurrentOne) {
  // Each copy gives 'q' its own lesson, so the result tells which was read.
  const auto keyboardFile = [](int lesson) {
    return CrLf({"title", "{", "113 113 14 11 0 0 0 0 0 0 0 0 0 128 1 " + std::to_string(lesson)});
  };
  struct Case {
    bool inDataDir, inCurrentDir;
    int lesson;
  };
  for (const Case& c : {Case{true, true, 50}, Case{false, true, 60}, Case{true, false, 50},
                        Case{false, false, 13}}) {
    std::filesystem::remove_all("TRIDA");
    std::filesystem::remove("Klav");
    MakeDir("TRIDA");
    if (c.inDataDir) WriteRaw("TRIDA/klav", keyboardFile(50));
    if (c.inCurrentDir) WriteRaw("Klav", keyboardFile(60));
    const KeyboardDefinition k = Read("KLAV", ".\\TRIDA\\");
    EXPECT_EQ(k.charTable['q'].lesson, c.lesson) << c.inDataDir << c.inCurrentDir;
  }
}

// The configuration may be written by anybody in the class: a keyboard file
// outside the data and the current directory (by an absolute path, a way
// up, or a link out) is not read, and the built-in keyboard stands. Inside
// (a subdirectory, the current directory above the class) it is read.
TEST_F(KeyboardFileTest, AFileOutsideTheClassIsRefused) {
  const std::string keyboard = CrLf({"tajny obrazek", "{", "113 113 14 11 0 0 0 0 0 0 0 0 0 128 1 50"});
  MakeDir("skola/TRIDA/klavesy");
  WriteRaw("venku/klav", keyboard);
  WriteRaw("skola/TRIDA/klavesy/klav", keyboard);
  WriteRaw("skola/klav2", keyboard);
  std::filesystem::create_symlink(root_ / "venku", "skola/TRIDA/odkaz");
  std::filesystem::current_path("skola");
  struct Case {
    std::string name;
    bool refused;
  };
  const Case cases[] = {
      {(root_ / "venku/klav").string(), true},
      {"..\\..\\venku\\klav", true},
      {"odkaz\\klav", true},
      {"klavesy\\klav", false},
      {"klav2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KeyboardDefinition k = Read(platform::Cp(c.name), ".\\TRIDA\\");
    EXPECT_EQ(k.outsideRefused, c.refused);
    EXPECT_EQ(k.charTable['q'].lesson, c.refused ? BuiltInCharTable()['q'].lesson : 50);
    EXPECT_EQ(k.keyboardPictureLines, 0);
  }
}

TEST_F(KeyboardFileTest, ARecordForSmallAChangesOnlySmallA) {
  WriteRaw("moje", CrLf({"my keyboard", "{ code marks fingers strokes lesson }",
                         "97 97 15 13 83 8 15 0 0 0 0 0 0 129 2 9"}));
  const KeyboardDefinition k = Read("moje");
  EXPECT_EQ(ChangedCodes(k), std::vector<int>{'a'});
  const CharInfo& a = k.charTable['a'];
  EXPECT_EQ(a.code, 'a');
  EXPECT_EQ(a.marks[1].glyph, 'S');
  EXPECT_EQ(a.marks[1].column, 8);
  EXPECT_EQ(a.fingers, 129);
  EXPECT_EQ(a.strokes, 2);
  EXPECT_EQ(a.lesson, 9);
}

TEST_F(KeyboardFileTest, ValuesCountByTheirLowBitsAndSmallCodesAreSingleNumbers) {
  // 353 is 'a' + 256; the 5 and the 31 before a record are passed over as
  // single numbers, even on the record's own line.
  WriteRaw("moje", CrLf({"t", "{", "353 321 271 269 0 0 0 0 0 0 0 0 0 384 257 300",
                         "5", "31 98 98 33 15 0 0 0 0 0 0 0 0 0 16 1 7"}));
  const KeyboardDefinition k = Read("moje");
  EXPECT_EQ(ChangedCodes(k), (std::vector<int>{'a', 'b'}));
  const CharInfo& a = k.charTable['a'];
  EXPECT_EQ(a.code, 'a');
  EXPECT_EQ(a.marks[0].glyph, 'A');
  EXPECT_EQ(a.marks[0].column, 15);
  EXPECT_EQ(a.marks[0].row, 13);
  EXPECT_EQ(a.fingers, 128);
  EXPECT_EQ(a.strokes, 1);
  EXPECT_EQ(a.lesson, 44);
  EXPECT_EQ(k.charTable['b'].marks[0].column, 33);
  EXPECT_EQ(k.charTable['b'].lesson, 7);
}

TEST_F(KeyboardFileTest, WhatFollowsTheSixteenNumbersOfARecordIsPassedOver) {
  // Read on, the 98 would start a record for 'b' and the note stop the
  // program; blank lines at the end are no records either.
  WriteRaw("moje", CrLf({"t", "{", "97 97 15 13 0 0 0 0 0 0 0 0 0 128 1 9 98 note",
                         "100 100 23 13 0 0 0 0 0 0 0 0 0 32 1 8", "", "  "}));
  const KeyboardDefinition k = Read("moje");
  EXPECT_EQ(ChangedCodes(k), (std::vector<int>{'a', 'd'}));
  EXPECT_EQ(k.charTable['a'].lesson, 9);
  EXPECT_EQ(k.charTable['d'].lesson, 8);
}

TEST_F(KeyboardFileTest, ASecondLineStartingWithABraceMeansNoPictureButRecordsApply) {
  WriteRaw("moje", CrLf({"title", "{ no picture here", "122 122 34 11 0 0 0 0 0 0 0 0 0 8 1 30"}));
  const KeyboardDefinition k = Read("moje");
  EXPECT_EQ(k.keyboardPictureLines, 0);
  EXPECT_EQ(k.charTable['z'].lesson, 30);
  EXPECT_EQ(k.enterKeyPos, (KeyPos{61, 13}));
  EXPECT_EQ(k.backspaceKeyPos, (KeyPos{63, 9}));
}

TEST_F(KeyboardFileTest, ThirteenLinePictureKeepsElevenYetMarksInTheDroppedLinesCount) {
  std::vector<std::string> lines = {"title"};
  lines.push_back(std::string(70, 'x'));  // wider than the picture may be
  for (int k = 2; k <= 11; ++k) lines.push_back("line " + std::to_string(k));
  lines.push_back("   " + kEnter);        // line 12: arrow at character 4
  lines.push_back(kBackspace + "\xC4\xC4");  // line 13: arrow at character 1
  lines.push_back("{");
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  WriteRaw("moje", text);

  const KeyboardDefinition k = Read("moje");
  ASSERT_EQ(k.keyboardPictureLines, 11);
  EXPECT_EQ(k.keyboardPicture[0], std::string(62, 'x'));
  EXPECT_EQ(k.keyboardPicture[1], "line 2");
  EXPECT_EQ(k.keyboardPicture[10], "line 11");
  EXPECT_EQ(k.enterKeyPos, (KeyPos{9, 19}));
  EXPECT_EQ(k.backspaceKeyPos, (KeyPos{6, 20}));
}

TEST_F(KeyboardFileTest, PictureWithoutTheEnterKeyLeavesEnterAtItsDefault) {
  WriteRaw("moje", CrLf({"title", "row one", "         " + kBackspace + " ", "row three", "{"}));
  const KeyboardDefinition k = Read("moje");
  EXPECT_EQ(k.keyboardPictureLines, 3);
  EXPECT_EQ(k.enterKeyPos, (KeyPos{61, 13}));
  EXPECT_EQ(k.backspaceKeyPos, (KeyPos{15, 9}));
}

TEST_F(KeyboardFileTest, EnterAndBackspaceAreToldApartWithinALine) {
  const KeyPos noEnter = {61, 13}, noBackspace = {63, 9};
  struct Case {
    std::string line;
    KeyPos enter, backspace;
  };
  const std::vector<Case> cases = {
      {"ab" + kBackspace + "\xC4" + "cd", noEnter, {8, 8}},  // an arrow with two dashes
      {kEnter, {6, 8}, noBackspace},                          // Enter is never Backspace
      {"x" + kEnter + " " + kBackspace + " ", {7, 8}, {11, 8}},
      {kBackspace + " " + kBackspace + " ", noEnter, {9, 8}},  // the later hit wins
      {kEnter + kEnter, {9, 8}, noBackspace},
      {"abc" + kBackspace, noEnter, {9, 8}},  // a Backspace key at the line's end
      {"\x11\xD9\xC4 \xC4\x11", noEnter, noBackspace},
  };
  for (const Case& c : cases) {
    WriteRaw("moje", CrLf({"title", c.line, "{"}));
    const KeyboardDefinition k = Read("moje");
    EXPECT_EQ(k.enterKeyPos, c.enter) << platform::ToUtf8(c.line);
    EXPECT_EQ(k.backspaceKeyPos, c.backspace) << platform::ToUtf8(c.line);
  }
}

TEST_F(KeyboardFileTest, SearchStopsAfterTheLineThatCompletesBothKeys) {
  // Line 1 has only Enter, so line 2 may move it; line 3 completes both;
  // line 4 is not looked at.
  WriteRaw("moje", CrLf({"title", kEnter, "  " + kEnter, "    " + kBackspace + " ",
                         kEnter + " " + kBackspace + " ", "{"}));
  const KeyboardDefinition k = Read("moje");
  EXPECT_EQ(k.enterKeyPos, (KeyPos{8, 9}));
  EXPECT_EQ(k.backspaceKeyPos, (KeyPos{10, 10}));
}

TEST_F(KeyboardFileTest, ANonNumericRecordValueIsRunError106) {
  for (std::string_view bad : {"97 97 15 x3 0 0 0 0 0 0 0 0 0 128 1 3", "{ a second comment"}) {
    WriteRaw("moje", CrLf({"title", "{", "98 98 33 15 0 0 0 0 0 0 0 0 0 16 1 23", bad}));
    EXPECT_EQ(RunErrorOf([&] { Read("moje"); }), 106) << bad;
  }
}

TEST_F(KeyboardFileTest, BlanksAfterTheNameAreIgnoredAsDosDid) {
  WriteRaw("moje", CrLf({"title", "{", "99 99 25 15 0 0 0 0 0 0 0 0 0 32 1 77"}));
  EXPECT_EQ(Read("moje  ").charTable['c'].lesson, 77);
}

TEST_F(KeyboardFileTest, ShippedKeyboardFileChangesNothing) {
  const std::string shipped = std::string(VX_SOURCE_DIR) + "/data/standardní";
  const std::string bytes = ReadRaw(shipped);
  ASSERT_FALSE(bytes.empty()) << shipped;
  WriteRaw("standardní", bytes);

  const KeyboardDefinition k = Read(platform::Cp("standardní"));
  EXPECT_TRUE(ChangedCodes(k).empty());
  EXPECT_EQ(k.enterKeyPos, course_data::kDefaultEnterKeyPos);
  EXPECT_EQ(k.backspaceKeyPos, course_data::kDefaultBackspaceKeyPos);
  ASSERT_EQ(k.keyboardPictureLines, 11);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(k.keyboardPicture[i].size(), 61u) << "line " << i + 1;

  // As an example for teachers it lists every character, in code order.
  const size_t records = bytes.find("\r\n{");
  ASSERT_NE(records, std::string::npos);
  std::vector<int> codes;
  size_t at = bytes.find("\r\n", records + 2);
  while (at + 2 < bytes.size()) {
    codes.push_back(std::stoi(bytes.substr(at + 2, 4)));
    at = bytes.find("\r\n", at + 2);
  }
  ASSERT_EQ(codes.size(), 224u);
  for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i], static_cast<int>(32 + i));
}

TEST_F(KeyboardFileTest, ContinuesTheConfigurationFileAsStartUpLeavesIt) {
  // No "Setup.VX2": the configuration is created with its defaults, which
  // name the keyboard file "standardní".
  WriteRaw("standardní", CrLf({"title", "{", "120 120 21 15 0 0 0 0 0 0 0 0 0 64 1 33"}));
  course_data::Configuration config;
  course_data::ReadConfiguration(config, ".\\");
  ASSERT_TRUE(config.setupFile);
  KeyboardDefinition k;
  ReadKeyboard(*config.setupFile, ".\\", k);
  EXPECT_FALSE(config.setupFile->IsOpen());
  EXPECT_EQ(ChangedCodes(k), std::vector<int>{'x'});
  EXPECT_EQ(k.charTable['x'].lesson, 33);
}

}  // namespace
