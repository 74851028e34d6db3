#include "screen_kit/pictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <ostream>
#include <string>

#include "platform/cp852.h"
#include "platform/headless/headless.h"
#include "screen_kit/screen_kit.h"
#include "tools/cruncher/crunch.h"
#include "tools/cruncher/picture_source.h"

namespace {

using cruncher::ScreenImage;
using platform::Cell;

std::string ReadSource(const std::string& name) {
  std::ifstream in(std::string(SCREEN_KIT_PICTURE_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ScreenImage Decoded(std::span<const uint8_t> bytes) {
  platform::HeadlessPlatform p;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) p.screen.WriteCell(col, row, {'#', 0x1E});
  kit::Uncrunch(p, bytes.data(), bytes.size());
  return p.screen.Cells();
}

Cell At(const ScreenImage& image, int col, int row) { return image[(row - 1) * 80 + (col - 1)]; }

std::string TextOf(const ScreenImage& image, int col, int row, int length) {
  std::string text;
  for (int c = col; c < col + length; ++c) platform::AppendUtf8(text, platform::Cp852ToUnicode(At(image, c, row).ch));
  return text;
}

struct Picture {
  const char* source;
  std::span<const uint8_t> (*bytes)();
  friend void PrintTo(const Picture& c, std::ostream* os) { *os << c.source; }
};

class BuiltInPictureTest : public ::testing::TestWithParam<Picture> {};

// The embedded bytes redraw every cell of the picture's source, whatever
// the screen held before.
TEST_P(BuiltInPictureTest, DecodesToItsSource) {
  const ScreenImage source = cruncher::ParseScreenSource(ReadSource(GetParam().source));
  const ScreenImage shown = Decoded(GetParam().bytes());
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(shown[i], source[i]) << "column " << i % 80 + 1 << ", row " << i / 80 + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, BuiltInPictureTest,
                         ::testing::Values(Picture{"splash.txt", kit::SplashPicture},
                                           Picture{"progress.txt", kit::ProgressPicture},
                                           Picture{"hardware_test.txt", kit::HardwareTestPicture}),
                         [](const auto& test) {
                           std::string name = test.param.source;
                           return name.substr(0, name.find('.'));
                         });

TEST(PictureGlyphs, AreTheGlyphSource) {
  const std::vector<uint8_t> source = cruncher::ParseGlyphSource(ReadSource("picture_glyphs.txt"));
  const auto glyphs = kit::PictureGlyphs();
  ASSERT_EQ(glyphs.size(), 176u * 14);
  EXPECT_TRUE(std::equal(glyphs.begin(), glyphs.end(), source.begin(), source.end()));
}

// The splash fades in through the six configured colours only; a cell in
// any other colour would stand there before the fade.
TEST(SplashPicture, UsesOnlyTheSixConfiguredColours) {
  const ScreenImage splash = Decoded(kit::SplashPicture());
  auto role = [](int c) { return c == 0 || c == 4 || c == 7 || c == 8 || c == 12 || c == 15; };
  for (int i = 0; i < 2000; ++i) {
    EXPECT_TRUE(role(splash[i].attr & 0x0F) && role((splash[i].attr >> 4) & 7) && !(splash[i].attr & 0x80))
        << "column " << i % 80 + 1 << ", row " << i / 80 + 1 << " attribute " << int(splash[i].attr);
  }
}

// The places other code writes into must be free in the pictures.
TEST(SplashPicture, LeavesTheClockAndTheBestTypistFree) {
  const ScreenImage splash = Decoded(kit::SplashPicture());
  EXPECT_EQ(TextOf(splash, 6, 21, 14), std::string(14, ' '));
  EXPECT_EQ(At(splash, 6, 21).attr & 0x70, 0x70);
  EXPECT_EQ(TextOf(splash, 62, 22, 14), std::string(14, ' '));
  EXPECT_EQ(TextOf(splash, 79, 19, 2), "  ");
}

TEST(ProgressPicture, HasTheEmptyBarWhereTheBarGrows) {
  const ScreenImage progress = Decoded(kit::ProgressPicture());
  for (int col = 3; col <= 78; ++col) {
    EXPECT_EQ(At(progress, col, 13), At(progress, 3, 13)) << col;
    EXPECT_EQ(At(progress, col, 14), At(progress, 3, 14)) << col;
  }
  EXPECT_NE(At(progress, 3, 13).ch, ' ');
}

TEST(HardwareTestPicture, TableAndVerdictWhereTheTestWrites) {
  const ScreenImage test = Decoded(kit::HardwareTestPicture());
  EXPECT_EQ(TextOf(test, 35, 9, 19), "│ Passed │ Failed │");
  EXPECT_EQ(TextOf(test, 9, 11, 22), "1) Screen Colorfulness");
  EXPECT_EQ(TextOf(test, 9, 13, 25), "2) Hard Disk Gracefulness");
  EXPECT_EQ(TextOf(test, 9, 15, 21), "3) Hard Disk Hardness");
  EXPECT_EQ(TextOf(test, 9, 17, 16), "4) CPU Brutality");
  for (int row : {11, 13, 15, 17}) {
    EXPECT_EQ(TextOf(test, 39, row, 2), "  ") << row;
    EXPECT_EQ(TextOf(test, 48, row, 2), "  ") << row;
  }
  EXPECT_EQ(TextOf(test, 14, 22, 33), "FINAL Q7'S HTEST RESULT: *      *");
  EXPECT_EQ(TextOf(test, 63, 4, 10), std::string(10, ' '));
  EXPECT_EQ(TextOf(test, 52, 20, 21), std::string(21, ' '));
}

// Random screens with runs of blanks and repeated characters in every
// attribute survive the round trip through the cruncher.
TEST(Crunch, RoundTripsAnyScreen) {
  std::mt19937 random(852);
  for (int trial = 0; trial < 20; ++trial) {
    ScreenImage image{};
    int i = 0;
    while (i < 2000) {
      const int run = 1 + static_cast<int>(random() % (trial < 10 ? 6 : 120));
      const uint8_t ch = random() % 3 == 0 ? ' ' : static_cast<uint8_t>(32 + random() % 224);
      const uint8_t attr = static_cast<uint8_t>(random() % 256);
      for (int k = 0; k < run && i < 2000; ++k) image[i++] = {ch, attr};
    }
    const std::vector<uint8_t> bytes = cruncher::Crunch(image);
    ASSERT_EQ(Decoded(bytes), image) << "trial " << trial;
  }
}

TEST(Crunch, RunsAreShorterThanTheirCells) {
  ScreenImage image{};
  image.fill({' ', 0x70});
  const std::vector<uint8_t> bytes = cruncher::Crunch(image);
  EXPECT_LT(bytes.size(), 25u * 4);
  EXPECT_EQ(Decoded(bytes), image);
}

std::string Rows(int count, const std::string& row) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "|" + row + "|\n";
  return text;
}

struct BadSource {
  const char* name;
  std::string text;
  int line;
  friend void PrintTo(const BadSource& c, std::ostream* os) { *os << c.name; }
};

class BadScreenSourceTest : public ::testing::TestWithParam<BadSource> {};

TEST_P(BadScreenSourceTest, NamesTheLine) {
  try {
    cruncher::ParseScreenSource(GetParam().text);
    FAIL() << "accepted";
  } catch (const cruncher::SourceError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(GetParam().line) + ":", 0), 0u) << e.what();
  }
}

const std::string kRow(80, ' ');
const std::string kKeys(80, '.');

INSTANTIATE_TEST_SUITE_P(
    Sources, BadScreenSourceTest,
    ::testing::Values(
        BadSource{"ShortRow", "colour . 7 0\ntext\n|  |\n" + Rows(24, kRow) + "colours\n" + Rows(25, kKeys), 3},
        BadSource{"UndefinedColourKey",
                  "colour . 7 0\ntext\n" + Rows(25, kRow) + "colours\n" + Rows(1, "x" + kKeys.substr(1)) +
                      Rows(24, kKeys),
                  29},
        BadSource{"ControlCharacter",
                  "colour . 7 0\ntext\n" + Rows(1, "\t" + kRow.substr(1)) + Rows(24, kRow) + "colours\n" +
                      Rows(25, kKeys),
                  3},
        BadSource{"BackgroundOutOfRange", "colour . 7 8\n", 1},
        BadSource{"TooFewRows", "colour . 7 0\ntext\n" + Rows(3, kRow), 5},
        BadSource{"MissingBar", "colour . 7 0\ntext\n" + kRow + "\n" + Rows(24, kRow) + "colours\n" + Rows(25, kKeys), 3}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(GlyphSource, RejectsOtherPixels) {
  std::string text;
  for (int y = 0; y < 154; ++y) text += "|" + std::string(128, y == 10 ? 'o' : '.') + "|\n";
  EXPECT_THROW(cruncher::ParseGlyphSource(text), cruncher::SourceError);
}

TEST(GlyphSource, CellsAreGlyphsInRowOrder) {
  std::string text;
  for (int y = 0; y < 154; ++y) {
    std::string row(128, '.');
    if (y == 14 + 3) row[8 * 2 + 0] = '#';  // glyph 16 + 2, pixel row 3, leftmost
    text += "|" + row + "|\n";
  }
  const std::vector<uint8_t> glyphs = cruncher::ParseGlyphSource(text);
  EXPECT_EQ(glyphs[18 * 14 + 3], 0x80);
  EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), 0), 176 * 14 - 1);
}

}  // namespace
